// Line-end scan: the line ends among some bytes, counted, or searched for
// the first that is no CR LF pair.
//
// A list is checked as if each of its line ends were CR LF, whichever it
// has (CR LF, a lone CR, a lone LF), up to the Ctrl-Z that ends its data:
// the bytes of a list in CR LF are taken as they are, and only the line
// ends that are no pair need a byte put in. FindUnpairedLineEndOrCtrlZ
// finds them, and the Ctrl-Z. CountLineEnds counts the lines of bytes
// passed over unread, so that a line read later is known by its number.
//
// Both are one routine of the vector path in use (vector_path.h),
// ScanLineEnds, told which by its LineEndScan; its scalar twin takes a byte
// at a time, and the tests and a fuzz target hold every path against it.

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

// What ScanLineEnds looks for among some bytes: the line ends it counts,
// or the first that is no CR LF pair (or Ctrl-Z), with or without a CR
// right before the bytes.
enum class LineEndScan { kCount, kFirstUnpaired, kFirstUnpairedAfterCr };

// The scalar twin of ScanLineEnds: CountLineEndsScalar or
// FindUnpairedLineEndOrCtrlZScalar, as `scan` asks.
inline std::size_t ScanLineEndsScalar(const unsigned char* p, std::size_t n, LineEndScan scan) {
  if (scan == LineEndScan::kCount) return CountLineEndsScalar(p, n);
  return FindUnpairedLineEndOrCtrlZScalar(p, n, scan == LineEndScan::kFirstUnpairedAfterCr);
}

// ScanLineEndsScalar on the vector path in use, 16 to 64 bytes at a time:
// the same count or offset. Reads nothing outside the `n` bytes.
std::size_t ScanLineEnds(const unsigned char* p, std::size_t n, LineEndScan scan);

// FindUnpairedLineEndOrCtrlZScalar on the vector path in use.
inline std::size_t FindUnpairedLineEndOrCtrlZ(const unsigned char* p, std::size_t n,
                                              bool after_cr) {
  return ScanLineEnds(p, n, after_cr ? LineEndScan::kFirstUnpairedAfterCr
                                     : LineEndScan::kFirstUnpaired);
}

// CountLineEndsScalar on the vector path in use.
inline std::size_t CountLineEnds(const unsigned char* p, std::size_t n) {
  return ScanLineEnds(p, n, LineEndScan::kCount);
}

}  // namespace nodrix

#endif  // NODRIX_BYTES_LINE_ENDS_H_
