// TeeSource: the bytes of a source passed on as they are read, and
// written as they pass into an open file, so that a list read once is kept
// too (the list nodediffs made, written beside them). What was written,
// its first line and the CRC of the rest (as a list's first line states
// it), are noted where the caller keeps them: the source goes with the
// reader that reads it.

#ifndef NODRIX_SOURCE_TEE_SOURCE_H_
#define NODRIX_SOURCE_TEE_SOURCE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "source/byte_source.h"
#include "system/file_ops.h"
#include "system/status.h"

namespace nodrix {

// What a TeeSource wrote.
struct TeeRecord {
  Status written;          // ok, or the first failure to write the file
  bool ended = false;      // the source's data came to its end, none failing
  std::string first_line;  // the first line, without its line end (at most kFirstLineRoom)
  // The CRC-16 (crc16.h) of the bytes after the first line's end, up to a
  // Ctrl-Z: the one a list of CR LF lines states in its first line.
  std::uint16_t rest_crc = 0;

  static constexpr std::size_t kFirstLineRoom = 1024;
};

class TeeSource : public ByteSource {
 public:
  // Passes on the bytes of `list` (which it owns) and writes them through
  // `files` into `file`, noting what it did in *record, which must outlive
  // it. A failure to write fails no read: it is noted, and writing stops.
  TeeSource(std::unique_ptr<ByteSource> list, const FileOps& files, FileHandle file,
            TeeRecord* record)
      : list_(std::move(list)), files_(files), file_(file), record_(record) {}

  // The list's bytes as they are; its failure is passed on.
  std::size_t Read(unsigned char* buffer, std::size_t count) override;
  // Closes the list; its failure to close is kept.
  Status Close() override { return CloseStacked(list_->Close()); }
  bool ChecksAtEnd() const override { return list_->ChecksAtEnd(); }

 private:
  enum class Phase {
    kFirstLine,  // within the first line
    kLineEnd,    // the first line ended with a CR: an LF may follow
    kRest,       // summing the rest, up to a Ctrl-Z
    kEnded,      // past the Ctrl-Z
  };

  // Writes the `n` bytes at `p` into the file, while no write failed.
  void Write(const unsigned char* p, std::size_t n);
  // Notes the `n` bytes at `p`: into the first line, or the CRC of the rest.
  void Note(const unsigned char* p, std::size_t n);
  // Notes bytes of the first line; returns how many it took.
  std::size_t NoteFirstLine(const unsigned char* p, std::size_t n);

  std::unique_ptr<ByteSource> list_;
  const FileOps& files_;
  FileHandle file_;
  TeeRecord* record_;
  Phase phase_ = Phase::kFirstLine;
};

}  // namespace nodrix

#endif  // NODRIX_SOURCE_TEE_SOURCE_H_
