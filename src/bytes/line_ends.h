// Line ends that are not CR LF pairs. A list is checked as if each of its
// line ends were CR LF, whichever it has (CR LF, a lone CR, a lone LF): the
// bytes of a list in CR LF are taken as they are, and only the line ends
// that are no pair need a byte put in. FindUnpairedLineEnd finds them 16
// bytes at a time; its scalar twin a byte at a time, and the tests and a
// fuzz target hold the two against each other.

#ifndef NODRIX_BYTES_LINE_ENDS_H_
#define NODRIX_BYTES_LINE_ENDS_H_

#include <bit>
#include <cstddef>

#include "bytes/byte_masks.h"

namespace nodrix {

// Offset of the first line end among the `n` bytes at `p` that is not half
// of a CR LF pair: an LF not right after a CR (`after_cr`: the byte before
// `p` was a CR), or a CR not right before an LF. A CR that is the last of
// the bytes counts as paired: its LF may come next. `n` when there is none.
inline std::size_t FindUnpairedLineEndScalar(const unsigned char* p, std::size_t n,
                                             bool after_cr) {
  for (std::size_t i = 0; i < n; ++i) {
    const bool cr_before = i > 0 ? p[i - 1] == '\r' : after_cr;
    if (p[i] == '\n' && !cr_before) return i;
    if (p[i] == '\r' && i + 1 < n && p[i + 1] != '\n') return i;
  }
  return n;
}

// FindUnpairedLineEndScalar, 16 bytes at a time: most blocks hold no line
// end and cost two comparisons.
inline std::size_t FindUnpairedLineEnd(const unsigned char* p, std::size_t n, bool after_cr) {
  std::size_t i = 0;
  unsigned cr_carry = after_cr ? 1 : 0;  // the byte before the block is a CR
  for (; i + 16 <= n; i += 16) {
    const unsigned cr = MatchBits16<'\r'>(p + i);
    const unsigned lf = MatchBits16<'\n'>(p + i);
    if ((cr | lf) == 0) {
      cr_carry = 0;
      continue;
    }
    const unsigned after_crs = ((cr << 1) | cr_carry) & 0xFFFFu;
    // An LF follows the byte of each bit; the last byte's follower is the
    // next block's first, and past the end a CR counts as paired.
    const bool lf_next = i + 16 == n || p[i + 16] == '\n';
    const unsigned before_lfs = (lf >> 1) | (lf_next ? 0x8000u : 0u);
    const unsigned unpaired = (lf & ~after_crs) | (cr & ~before_lfs);
    if (unpaired != 0) return i + static_cast<std::size_t>(std::countr_zero(unpaired));
    cr_carry = cr >> 15;
  }
  return i + FindUnpairedLineEndScalar(p + i, n - i, i > 0 ? p[i - 1] == '\r' : after_cr);
}

}  // namespace nodrix

#endif  // NODRIX_BYTES_LINE_ENDS_H_
