// ZipListSource: the list inside a zip archive, read as the archive
// streams by: the member's local header, its data, stored or inflated as
// it is read, and at its end the check of its CRC-32 and sizes. Nothing is
// held but a read buffer and zlib's state, whatever the list's size.
//
// From a file on a disk the list is the member the archive's directory
// names (see zip_directory.h), and its CRC-32 and sizes are the
// directory's. From a pipe the archive is read in one pass: the list is its
// first file, its CRC-32 and sizes those of its local header, or of the
// data descriptor after its data where the writer could not go back (a
// zipper writing to a pipe). A stored member without its size cannot be
// read so: where its data ends is not known (a folder has none).

#ifndef NODRIX_SOURCE_ZIP_LIST_SOURCE_H_
#define NODRIX_SOURCE_ZIP_LIST_SOURCE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "source/buffered_input.h"
#include "source/byte_source.h"
#include "source/inflater.h"
#include "source/zip_entry.h"
#include "system/status.h"

namespace nodrix {

class ZipListSource : public ByteSource {
 public:
  // Reads the list from the zip archive whose bytes `archive` (which it
  // owns) gives from its start: the member of `listed`, the list's entry
  // in the directory, or without one the archive's first file.
  ZipListSource(std::unique_ptr<ByteSource> archive, std::optional<ZipEntry> listed);

  // Reads up to the list's data, and returns the status: the archive's
  // failure to be read, or its refusal when it is cut short or damaged
  // before the data, holds no file (from a pipe), or when the list cannot be
  // read (see CheckReadable), or is stored without its size, from a pipe.
  Status Open();
  // The list's bytes. At the end of its data its CRC-32 and sizes are
  // checked: a mismatch fails the source, as does an archive cut short or
  // data that does not inflate.
  std::size_t Read(unsigned char* buffer, std::size_t count) override;
  // Closes the archive's source; its failure to close is kept.
  Status Close() override;
  // The CRC-32 and size are checked once the data is read to its end.
  bool ChecksAtEnd() const override { return true; }
  // The member being read, once Open succeeded: the list's.
  const ZipEntry& member() const { return member_; }

 private:
  Status ReadLocalHeader(ZipEntry* local);
  Status StartMember(const ZipEntry& member);
  std::size_t ReadStored(unsigned char* buffer, std::size_t count);
  std::size_t ReadDeflated(unsigned char* buffer, std::size_t count);
  void Count(const unsigned char* bytes, std::size_t n);
  bool FinishMember();
  Status ReadDescriptor(std::uint64_t* crc, std::uint64_t* packed_size, std::uint64_t* size);
  Status InputEnded() const;
  // Keeps `failure` as the status (unless one came first) and returns it.
  Status Stop(Status failure);

  BufferedInput input_;
  std::optional<ZipEntry> listed_;
  ZipEntry member_;  // the member being read
  // Its CRC-32 and sizes are read from the data descriptor after its data.
  bool descriptor_follows_ = false;
  // Where its packed data ends is known (not only where its stream ends).
  bool packed_size_known_ = false;
  // The data descriptor gives its sizes in 8 bytes each.
  bool wide_descriptor_ = false;
  std::uint64_t packed_left_ = 0;  // packed bytes still to read, where known
  std::uint64_t packed_read_ = 0;
  std::uint64_t produced_ = 0;
  std::uint32_t crc_ = 0;
  bool ended_ = false;
  std::unique_ptr<Inflater> inflater_;  // made for the first deflated member
};

}  // namespace nodrix

#endif  // NODRIX_SOURCE_ZIP_LIST_SOURCE_H_
