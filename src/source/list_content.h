// ListContent: whether the first bytes of a list, as they stream past after
// any unpacking, can be a list's at all. A download that failed leaves an
// HTML or XML page under the list's name; a file of binary data holds a
// NUL byte, which no list does. Either is refused with what it is, before
// the reader gets a byte of it. Bytes after a Ctrl-Z are none of the list
// (the reader stops there) and are not looked at.

#ifndef NODRIX_SOURCE_LIST_CONTENT_H_
#define NODRIX_SOURCE_LIST_CONTENT_H_

#include <array>
#include <cstddef>
#include <memory>
#include <span>

#include "source/byte_source.h"
#include "system/status.h"

namespace nodrix {

// How many first bytes of a list CheckListContent looks at.
inline constexpr std::size_t kContentBytes = 4096;

// Ok when `first`, a list's first kContentBytes bytes (all of them when it
// is shorter), can open a list; else the refusal saying what they are: an
// HTML or XML page (its first bytes after a byte-order mark and blanks are
// "<!DOCTYPE html", "<html", "<head", "<body" or "<?xml", in any ASCII
// case), or binary data (a NUL byte before any Ctrl-Z, its offset named).
Status CheckListContent(std::span<const unsigned char> first);

class ListContentSource : public ByteSource {
 public:
  // Passes on the bytes of `list` (which it owns) once its first bytes
  // passed CheckListContent.
  explicit ListContentSource(std::unique_ptr<ByteSource> list) : list_(std::move(list)) {}

  // The list's bytes as they are. The first call reads the first
  // kContentBytes ahead and checks them: bytes that are no list fail the
  // source before any is given. A failure of the list is passed on after
  // the bytes it gave, unchecked.
  std::size_t Read(unsigned char* buffer, std::size_t count) override;
  // Closes the list; its failure to close is kept.
  Status Close() override { return CloseStacked(list_->Close()); }
  // Until the first bytes are checked they must be read.
  bool ChecksAtEnd() const override { return !checked_ || list_->ChecksAtEnd(); }

 private:
  // Reads the first bytes ahead and checks them; false when the source
  // failed for them.
  bool ReadAhead();

  std::unique_ptr<ByteSource> list_;
  bool checked_ = false;
  std::array<unsigned char, kContentBytes> ahead_;
  std::size_t ahead_size_ = 0;  // bytes read ahead
  std::size_t given_ = 0;       // of them, given on
};

}  // namespace nodrix

#endif  // NODRIX_SOURCE_LIST_CONTENT_H_
