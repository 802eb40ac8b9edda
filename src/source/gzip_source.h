// GzipSource: the bytes of a gzip file inflated as it is read: one member
// or several one after another, as gzip writes them and as `cat` joins
// them, each checked by its CRC-32 and size at its end. Zero bytes after
// the last member (padding) are passed over; other bytes there are damage.

#ifndef NODRIX_SOURCE_GZIP_SOURCE_H_
#define NODRIX_SOURCE_GZIP_SOURCE_H_

#include <cstddef>
#include <memory>

#include "source/buffered_input.h"
#include "source/byte_source.h"
#include "source/inflater.h"
#include "system/status.h"

namespace nodrix {

class GzipSource : public ByteSource {
 public:
  // Inflates the gzip file whose bytes `file` (which it owns) gives.
  explicit GzipSource(std::unique_ptr<ByteSource> file);

  // The inflated bytes. Fails with the file's failure, or is refused when
  // the file is cut short, a member does not inflate or its CRC-32 or size
  // does not match, or other bytes than zeros follow the last member.
  std::size_t Read(unsigned char* buffer, std::size_t count) override;
  // Closes the file; its failure to close is kept.
  Status Close() override;
  // The CRC-32 and size are checked once the data is read to its end.
  bool ChecksAtEnd() const override { return true; }

 private:
  // Between members: true when another one starts, false at the end (or
  // on failure).
  bool NextMember();

  BufferedInput input_;
  Inflater inflater_{Inflater::kGzip};
  bool between_members_ = false;
  bool ended_ = false;
};

}  // namespace nodrix

#endif  // NODRIX_SOURCE_GZIP_SOURCE_H_
