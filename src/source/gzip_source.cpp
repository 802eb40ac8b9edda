/*
 * Inflates gzip members one after another into the caller's buffer. Read starts inside the first
 * member; a stream's end sets between_members_, and the next turn of the loop, in this call or a
 * later one, has NextMember look for another before inflating goes on. Once ended_ is set or the
 * status has failed, Read gives 0 bytes.
 */
#include "source/gzip_source.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <utility>

namespace nodrix {

namespace {

// The most bytes one Read gives: zlib counts in unsigned ints.
constexpr std::size_t kMostPerRead = std::size_t{1} << 30;

Status GzipDamaged(std::string_view how) {
  return Status::Refused("the gzip file is damaged: " + std::string(how));
}

// Why inflate found a member damaged, in a sysop's words; zlib's own
// message tells which check failed.
Status DamageOf(const z_stream& stream) {
  const std::string_view message = stream.msg != nullptr ? stream.msg : "";
  // These texts must equal zlib's own messages exactly; any other message, or none, counts as
  // invalid packed data.
  if (message == "incorrect data check") return GzipDamaged("its CRC-32 does not match");
  if (message == "incorrect length check") return GzipDamaged("its size does not match");
  return GzipDamaged("its packed data is invalid");
}

}  // namespace

GzipSource::GzipSource(std::unique_ptr<ByteSource> file) : input_(std::move(file)) {}

std::size_t GzipSource::Read(unsigned char* buffer, std::size_t count) {
  if (!status().ok() || ended_) return 0;
  if (!inflater_.ready()) return Fail(Status::Failed("inflate", ENOMEM));
  count = std::min(count, kMostPerRead);
  for (;;) {
    if (between_members_ && !NextMember()) return 0;
    const Inflated got = inflater_.Inflate(&input_, Inflater::kNoLimit, buffer, count);
    switch (got.end) {
      case Inflated::End::kMade:
        return got.made;
      case Inflated::End::kStreamEnd:
        between_members_ = true;
        // A member may end without new bytes, as an empty one does; returning 0 then would look
        // like the end of the data, so the loop goes on.
        if (got.made > 0) return got.made;
        continue;
      case Inflated::End::kDamaged:
        return Fail(DamageOf(inflater_.stream()));
      case Inflated::End::kOutOfMemory:
        return Fail(Status::Failed("inflate", ENOMEM));
      case Inflated::End::kInputEnded:
        return Fail(input_.status().ok() ? Status::Refused("the gzip file is cut short")
                                         : input_.status());
    }
  }
}

bool GzipSource::NextMember() {
  bool padded = false;
  for (;;) {
    if (!input_.Refill()) {
      if (!input_.status().ok()) Fail(input_.status());
      ended_ = true;
      return false;
    }
    const unsigned char* bytes = input_.data();
    const std::size_t zeros = static_cast<std::size_t>(
        std::find_if(bytes, bytes + input_.size(), [](unsigned char b) { return b != 0; }) - bytes);
    if (zeros == 0) break;
    input_.Consume(zeros);
    padded = true;
  }
  // A member must follow the last one directly and open with 0x1F, gzip's first byte. After zeros
  // even 0x1F is damage; a wrong second byte is left for inflate to find.
  if (padded || input_.data()[0] != 0x1F) {
    ended_ = true;
    Fail(GzipDamaged("other bytes follow its data"));
    return false;
  }
  between_members_ = false;
  inflater_.Reset();
  return true;
}

Status GzipSource::Close() { return CloseStacked(input_.Close()); }

}  // namespace nodrix
