#include "source/inflater.h"

#include <algorithm>

namespace nodrix {

Inflated Inflater::Inflate(BufferedInput* input, std::uint64_t limit, unsigned char* out,
                           std::size_t count) {
  using End = Inflated::End;
  std::uint64_t used_in_all = 0;
  for (;;) {
    // Inflate gets no byte past the packed data, where its end is known.
    const std::size_t fed = static_cast<std::size_t>(
        std::min<std::uint64_t>(input->size(), limit - used_in_all));
    const auto [result, used, made] = Step(input->data(), fed, out, count);
    input->Consume(used);
    used_in_all += used;
    if (result == Z_STREAM_END) return {End::kStreamEnd, made, used_in_all};
    if (result == Z_MEM_ERROR) return {End::kOutOfMemory, made, used_in_all};
    if (result != Z_OK && result != Z_BUF_ERROR) return {End::kDamaged, made, used_in_all};
    if (made > 0) return {End::kMade, made, used_in_all};
    if (used > 0) continue;
    // Inflate wants more than it had: the packed data ends before its stream.
    if (fed > 0 || used_in_all == limit) return {End::kDamaged, 0, used_in_all};
    if (!input->Refill()) return {End::kInputEnded, 0, used_in_all};
  }
}

}  // namespace nodrix
