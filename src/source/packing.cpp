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

// bzip2: "BZh" and the block size, '1' to '9'.
bool IsBzip2(std::span<const unsigned char> first) {
  return first.size() >= 4 && first[0] == 'B' && first[1] == 'Z' && first[2] == 'h' &&
         first[3] >= '1' && first[3] <= '9';
}

// A packer's work that nodrix does not unpack.
Packing Refused(std::string_view refusal, std::string_view what) {
  return {PackedAs::kRefused, refusal, what};
}

}  // namespace

Packing SniffPacking(std::span<const unsigned char> first) {
  using std::string_view_literals::operator""sv;
  if (StartsWith(first, "PK\3\4"sv)) return {PackedAs::kZip, {}, "a zip archive"};
  // A zip that holds nothing is its end record alone.
  if (StartsWith(first, "PK\5\6"sv)) return Refused("the archive holds no file", "a zip archive");
  if (StartsWith(first, "\x1F\x8B"sv)) return {PackedAs::kGzip, {}, "a gzip file"};
  if (StartsWith(first, "\x60\xEA"sv))
    return Refused("an ARJ archive: unpack the list first", "an ARJ archive");
  if (StartsWith(first, "Rar!\x1A\x07"sv))
    return Refused("a RAR archive: unpack the list first", "a RAR archive");
  if (StartsWith(first, "7z\xBC\xAF\x27\x1C"sv))
    return Refused("a 7-Zip archive: unpack the list first", "a 7-Zip archive");
  if (IsLzh(first)) return Refused("an LZH archive: unpack the list first", "an LZH archive");
  if (IsArc(first)) return Refused("an ARC archive: unpack the list first", "an ARC archive");
  if (IsBzip2(first)) return Refused("a bzip2 file: unpack the list first", "a bzip2 file");
  if (StartsWith(first, "\xFD" "7zXZ\0"sv))
    return Refused("an xz file: unpack the list first", "an xz file");
  if (StartsWith(first, "\x28\xB5\x2F\xFD"sv))
    return Refused("a Zstandard file: unpack the list first", "a Zstandard file");
  return {PackedAs::kNothing, {}, {}};
}

}  // namespace nodrix
