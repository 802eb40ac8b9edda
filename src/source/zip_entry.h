// ZipEntry: one member of a zip archive as its headers tell it (the local
// header before its data, or its entry in the directory at the archive's
// end): name, flags, method, CRC-32 and sizes. nodrix reads members that
// are stored or deflated and not encrypted, zip64 ones too (their sizes and
// offset in the zip64 extra field); the reasons for refusing one, and for
// finding one damaged, are made here.

#ifndef NODRIX_SOURCE_ZIP_ENTRY_H_
#define NODRIX_SOURCE_ZIP_ENTRY_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "system/status.h"

namespace nodrix {

// The records' signatures, as their first four bytes read little-endian.
inline constexpr std::uint32_t kLocalHeaderSignature = 0x04034B50;    // PK\3\4
inline constexpr std::uint32_t kDescriptorSignature = 0x08074B50;     // PK\7\8
inline constexpr std::uint32_t kCentralHeaderSignature = 0x02014B50;  // PK\1\2
inline constexpr std::uint32_t kEndRecordSignature = 0x06054B50;      // PK\5\6
inline constexpr std::uint32_t kZip64LocatorSignature = 0x07064B50;   // PK\6\7
inline constexpr std::uint32_t kZip64EndRecordSignature = 0x06064B50; // PK\6\6

// The fixed parts of the records, in bytes.
inline constexpr std::size_t kLocalHeaderSize = 30;
inline constexpr std::size_t kCentralHeaderSize = 46;
inline constexpr std::size_t kEndRecordSize = 22;
inline constexpr std::size_t kZip64LocatorSize = 20;
inline constexpr std::size_t kZip64EndRecordSize = 56;

inline constexpr std::uint16_t kStored = 0;
inline constexpr std::uint16_t kDeflated = 8;

// Little-endian numbers of a record.
inline std::uint16_t Load16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
inline std::uint32_t Load32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
inline std::uint64_t Load64(const unsigned char* p) {
  return Load32(p) | static_cast<std::uint64_t>(Load32(p + 4)) << 32;
}

struct ZipEntry {
  std::string name;
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint32_t crc = 0;
  std::uint64_t packed_size = 0;
  std::uint64_t size = 0;
  std::uint64_t local_offset = 0;  // from the directory: where its local header is
  bool zip64_field = false;        // a zip64 extra field

  bool encrypted() const { return (flags & 0x0001) != 0; }
  // The CRC-32 and sizes follow the data (a data descriptor), as a writer
  // that cannot go back to the header puts them.
  bool sizes_follow() const { return (flags & 0x0008) != 0; }
  // The sizes that follow the data are 8 bytes each: the local header holds
  // a zip64 field (as a zipper writing to a pipe puts it, in case the data
  // grows past 4 GiB), whatever its own size fields say.
  bool wide_sizes_follow() const { return sizes_follow() && zip64_field; }
  bool is_folder() const { return name.ends_with('/'); }
};

// Lengths of the parts of a header that follow its fixed part.
struct TrailingParts {
  std::size_t name = 0;
  std::size_t extra = 0;
  std::size_t comment = 0;  // the directory's entries only
};

// The entry a local header's fixed part `p` (kLocalHeaderSize bytes, its
// signature checked by the caller) tells, without name; the lengths of
// what follows it in *parts.
ZipEntry ParseLocalHeader(const unsigned char* p, TrailingParts* parts);
// The same for an entry of the directory (kCentralHeaderSize bytes).
ZipEntry ParseCentralHeader(const unsigned char* p, TrailingParts* parts);
// Reads the zip64 record of the header's extra field `extra`, where there
// is one: notes it in `entry`, and takes from it, in their order, the
// size, packed size and offset that the header gives as 0xFFFFFFFF. A
// record too short for them leaves them so (a damaged archive is then
// found out by its sizes).
void ReadExtraField(std::string_view extra, ZipEntry* entry);

// Ok when nodrix can read the member; else why not: encrypted, or packed
// by another method than stored or deflated.
Status CheckReadable(const ZipEntry& entry);

// The refusal for an archive whose data or headers end too soon.
Status CutShort();
// The refusal for `entry` found damaged: "<name> in the archive is
// damaged: <how>".
Status Damaged(const ZipEntry& entry, std::string_view how);
// The refusal for an archive whose headers do not fit together: "the
// archive is damaged: <how>".
Status ArchiveDamaged(std::string_view how);
// How a member's name stands in a reason: shown, or "the list" where a
// writer from a pipe named it "-".
std::string MemberInReason(const ZipEntry& entry);

}  // namespace nodrix

#endif  // NODRIX_SOURCE_ZIP_ENTRY_H_
