#include "source/packing.h"

#include <cstring>

namespace nodrix {

namespace {

bool StartsWith(std::span<const unsigned char> bytes, std::string_view magic) {
  return bytes.size() >= magic.size() && std::memcmp(bytes.data(), magic.data(), magic.size()) == 0;
}

// LZH: "-lh?-" or "-lz?-" after the header's size and checksum bytes.
bool IsLzh(std::span<const unsigned char> first) {
  return first.size() >= 7 && first[2] == '-' && first[3] == 'l' &&
         (first[4] == 'h' || first[4] == 'z') && first[6] == '-';
}

// ARC: Ctrl-Z, a method of 1 to 9, then a file name of printable bytes
// ended by a 0 within the next 13 bytes. A list that opens with Ctrl-Z
// (empty, as the reader stops there) has no such name after it.
bool IsArc(std::span<const unsigned char> first) {
  if (first.size() < 4 || first[0] != 0x1A || first[1] < 1 || first[1] > 9) return false;
  for (std::size_t i = 2; i < first.size() && i < 2 + 13; ++i) {
    if (first[i] == 0) return i > 2;
    if (first[i] <= 0x20 || first[i] >= 0x7F) return false;
  }
  return false;
}

}  // namespace

Packing SniffPacking(std::span<const unsigned char> first) {
  using std::string_view_literals::operator""sv;
  if (StartsWith(first, "PK\3\4"sv)) return {PackedAs::kZip, {}};
  // A zip that holds nothing is its end record alone.
  if (StartsWith(first, "PK\5\6"sv)) return {PackedAs::kRefused, "the archive holds no file"};
  if (StartsWith(first, "\x1F\x8B"sv)) return {PackedAs::kGzip, {}};
  if (StartsWith(first, "\x60\xEA"sv))
    return {PackedAs::kRefused, "an ARJ archive: unpack the list first"};
  if (StartsWith(first, "Rar!\x1A\x07"sv))
    return {PackedAs::kRefused, "a RAR archive: unpack the list first"};
  if (StartsWith(first, "7z\xBC\xAF\x27\x1C"sv))
    return {PackedAs::kRefused, "a 7-Zip archive: unpack the list first"};
  if (IsLzh(first)) return {PackedAs::kRefused, "an LZH archive: unpack the list first"};
  if (IsArc(first)) return {PackedAs::kRefused, "an ARC archive: unpack the list first"};
  return {PackedAs::kNothing, {}};
}

}  // namespace nodrix
