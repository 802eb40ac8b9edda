// TeeSource: the bytes of a source passed on as they are read, and
// written as they pass into an open file, so that a list read once is kept
// too (the list nodediffs made, written beside them). What was written,
// and the first line among it, are noted where the caller keeps them: the
// source goes with the reader that reads it.

#ifndef NODRIX_SOURCE_TEE_SOURCE_H_
#define NODRIX_SOURCE_TEE_SOURCE_H_

#include <cstddef>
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
  // Writes the `n` bytes at `p` into the file, while no write failed.
  void Write(const unsigned char* p, std::size_t n);
  // Notes the bytes of the first line among the `n` at `p`.
  void NoteFirstLine(const unsigned char* p, std::size_t n);

  std::unique_ptr<ByteSource> list_;
  const FileOps& files_;
  FileHandle file_;
  TeeRecord* record_;
  bool in_first_line_ = true;
};

}  // namespace nodrix

#endif  // NODRIX_SOURCE_TEE_SOURCE_H_
