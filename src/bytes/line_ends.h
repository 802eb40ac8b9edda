// Line ends that are not CR LF pairs, and the Ctrl-Z that ends a list's
// data. A list is checked as if each of its line ends were CR LF, whichever
// it has (CR LF, a lone CR, a lone LF), up to its Ctrl-Z: the bytes of a
// list in CR LF are taken as they are, and only the line ends that are no
// pair need a byte put in. FindUnpairedLineEndOrCtrlZ finds them 64 bytes at
// a time; its scalar twin a byte at a time, and the tests and a fuzz target
// hold every vector path (vector_path.h) against it.
//
// CountLineEnds counts the lines of bytes passed over unread, so that a
// line read later is known by its number; 16 or 32 bytes at a time, with
// its scalar twin.

#ifndef NODRIX_BYTES_LINE_ENDS_H_
#define NODRIX_BYTES_LINE_ENDS_H_

#include <cstddef>

namespace nodrix {

// Offset of the first Ctrl-Z among the `n` bytes at `p`, or of the first
// line end before it that is not half of a CR LF pair: an LF not right after
// a CR (`after_cr`: the byte before `p` was a CR), or a CR not right before
// an LF. A CR that is the last of the bytes counts as paired: its LF may
// come next. `n` when there is none.
inline std::size_t FindUnpairedLineEndOrCtrlZScalar(const unsigned char* p, std::size_t n,
                                                    bool after_cr) {
  for (std::size_t i = 0; i < n; ++i) {
    if (p[i] == 0x1A) return i;
    const bool cr_before = i > 0 ? p[i - 1] == '\r' : after_cr;
    if (p[i] == '\n' && !cr_before) return i;
    if (p[i] == '\r' && i + 1 < n && p[i + 1] != '\n') return i;
  }
  return n;
}

// How many lines end among the `n` bytes at `p`, which open a line: every
// CR, and every LF not right after a CR, ends one. The scalar twin of
// CountLineEnds.
inline std::size_t CountLineEndsScalar(const unsigned char* p, std::size_t n) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < n; ++i)
    count += p[i] == '\r' || (p[i] == '\n' && (i == 0 || p[i - 1] != '\r'));
  return count;
}

// FindUnpairedLineEndOrCtrlZScalar on the vector path in use, 64 bytes at a
// time: the same offset.
std::size_t FindUnpairedLineEndOrCtrlZ(const unsigned char* p, std::size_t n, bool after_cr);

// CountLineEndsScalar on the vector path in use: the same count.
std::size_t CountLineEnds(const unsigned char* p, std::size_t n);

}  // namespace nodrix

#endif  // NODRIX_BYTES_LINE_ENDS_H_
