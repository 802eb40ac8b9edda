// The bytes that have a meaning in a list's text, which is otherwise bytes
// as they are: CR and LF end a line (alone or as CR LF), Ctrl-Z ends the
// data, as DOS wrote it, and a UTF-8 byte-order mark may open it.

#ifndef NODRIX_BYTES_TEXT_BYTES_H_
#define NODRIX_BYTES_TEXT_BYTES_H_

#include <cstddef>
#include <cstring>

#include "bytes/byte_view.h"

namespace nodrix {

inline constexpr unsigned char kCr = 0x0D;
inline constexpr unsigned char kLf = 0x0A;
inline constexpr unsigned char kCtrlZ = 0x1A;
inline constexpr unsigned char kByteOrderMark[3] = {0xEF, 0xBB, 0xBF};

// True when the `n` bytes at `p` open with the byte-order mark.
inline bool OpensWithByteOrderMark(const unsigned char* p, std::size_t n) {
  return n >= sizeof kByteOrderMark && std::memcmp(p, kByteOrderMark, sizeof kByteOrderMark) == 0;
}

// `bytes` without the byte-order mark that opens them, if they open so.
inline ByteView WithoutByteOrderMark(ByteView bytes) {
  return OpensWithByteOrderMark(bytes.data, bytes.size) ? bytes.From(sizeof kByteOrderMark)
                                                        : bytes;
}

}  // namespace nodrix

#endif  // NODRIX_BYTES_TEXT_BYTES_H_
