// Packing: what the first bytes of a file show it to be: a list as it is,
// a zip archive, a gzip file, or the work of a packer nodrix does not
// unpack (ARJ, RAR, 7-Zip, LZH, ARC, bzip2, xz, Zstandard), which is
// refused with its name. The file's name is never looked at. A file too
// short to be an archive is a list: the empty one, or one that is a lone
// Ctrl-Z.

#ifndef NODRIX_SOURCE_PACKING_H_
#define NODRIX_SOURCE_PACKING_H_

#include <cstddef>
#include <span>
#include <string_view>

namespace nodrix {

enum class PackedAs { kNothing, kZip, kGzip, kRefused };

struct Packing {
  PackedAs as = PackedAs::kNothing;
  std::string_view refusal;  // kRefused: why, e.g. "an ARJ archive: unpack the list first"
  std::string_view what;     // but kNothing: what it is, e.g. "an ARJ archive", "a gzip file"
};

// How many first bytes SniffPacking needs to tell every kind apart.
inline constexpr std::size_t kSniffBytes = 16;

// What a file is that begins with `first`: its first kSniffBytes bytes, or
// all of them when it is shorter.
Packing SniffPacking(std::span<const unsigned char> first);

}  // namespace nodrix

#endif  // NODRIX_SOURCE_PACKING_H_
