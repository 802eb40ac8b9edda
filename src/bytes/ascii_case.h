// ASCII letters in either case: the one case folding the program makes,
// for names a user types (formats, code pages, file stems), for the order
// of a user list and for the macros of names. No other byte has a case.

#ifndef NODRIX_BYTES_ASCII_CASE_H_
#define NODRIX_BYTES_ASCII_CASE_H_

#include <cstddef>
#include <string_view>

namespace nodrix {

// `b` with an ASCII capital made small; any other byte as it is.
constexpr unsigned char AsciiLower(unsigned char b) {
  return b >= 'A' && b <= 'Z' ? static_cast<unsigned char>(b - 'A' + 'a') : b;
}

// True when `a` and `b` are the same bytes but for the case of their ASCII
// letters.
constexpr bool SameInAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(static_cast<unsigned char>(a[i])) != AsciiLower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace nodrix

#endif  // NODRIX_BYTES_ASCII_CASE_H_
