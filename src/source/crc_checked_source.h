// CrcCheckedSource: a list read through the check of the CRC that its first
// line states. A nodelist (and some point lists) opens with a line such as
// ";A FidoNet Nodelist for Friday, May 2, 2014 -- Day number 122 : 22374":
// the five digits after its last ':' are the CRC-16 (polynomial 0x1021,
// start 0) of the rest of the list, from the byte after the first line's end
// up to the Ctrl-Z that ends the data or the end of the bytes, each line end
// counted as CR LF whatever it is. A list cut short or damaged anywhere is
// found out at its end, whichever part of it was converted.

#ifndef NODRIX_SOURCE_CRC_CHECKED_SOURCE_H_
#define NODRIX_SOURCE_CRC_CHECKED_SOURCE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "bytes/byte_view.h"
#include "source/byte_source.h"

namespace nodrix {

// The CRC that a list's first line states, without its line end and after
// any byte-order mark: the line opens with ";A" and, after its last ':',
// holds exactly five digits with blanks or tabs around them. Nothing for
// any other line.
std::optional<std::uint32_t> StatedCrc(ByteView first_line);

class CrcCheckedSource : public ByteSource {
 public:
  // Reads the list in `list`, checked against the CRC its first line
  // states; a list that states none is passed on as it is.
  explicit CrcCheckedSource(std::unique_ptr<ByteSource> list) : list_(std::move(list)) {}

  // Passes on the list's bytes. At the end of its data, a CRC that does not
  // match fails the source, with both numbers in the reason; the bytes of
  // that last read are then withheld.
  std::size_t Read(unsigned char* buffer, std::size_t count) override;
  // Closes the list; its failure to close is kept.
  Status Close() override;
  bool ChecksAtEnd() const override { return phase_ != Phase::kPassing || list_->ChecksAtEnd(); }

 private:
  enum class Phase {
    kFirstLine,  // gathering the first line
    kLineEnd,    // the first line ended with a CR: an LF may follow
    kSumming,    // the CRC of the rest, up to the end of the data
    kPassing,    // no CRC stated, or checked: bytes pass as they are
  };

  // Takes the `n` bytes of one read; false once the check has failed.
  bool Take(const unsigned char* p, std::size_t n);
  // Takes bytes of the first line, up to its end (a Ctrl-Z stays
  // untaken); returns how many.
  std::size_t TakeFirstLine(const unsigned char* p, std::size_t n);
  // Adds the `n` bytes at `p` to the CRC, each line end as CR LF, up to a
  // Ctrl-Z; returns how many it took.
  std::size_t Sum(const unsigned char* p, std::size_t n);
  // Ends the data: false when the CRC does not match.
  bool Finish();

  std::unique_ptr<ByteSource> list_;
  Phase phase_ = Phase::kFirstLine;
  std::uint32_t stated_ = 0;
  std::uint16_t crc_ = 0;
  bool after_cr_ = false;  // summing: the last byte summed is a CR
  // The first line, as far as it is kept (a longer one states no CRC).
  static constexpr std::size_t kFirstLineRoom = 1024;
  unsigned char first_[kFirstLineRoom];
  std::size_t first_size_ = 0;
  bool first_too_long_ = false;
};

}  // namespace nodrix

#endif  // NODRIX_SOURCE_CRC_CHECKED_SOURCE_H_
