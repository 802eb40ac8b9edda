/*
 * Turns the raw bytes of a member's local or directory header into a ZipEntry, and words the
 * refusals for what cannot be read. The parse functions read only the fixed part and tell in
 * TrailingParts how many bytes follow it; the caller then sets the name and hands the extra field
 * to ReadExtraField. That call must come after the parse, since it replaces only sizes and offset
 * that already hold 0xFFFFFFFF.
 */
#include "source/zip_entry.h"

#include "source/member_names.h"

namespace nodrix {

namespace {

// A header's number that stands for the zip64 record's.
constexpr std::uint64_t kInZip64Field = 0xFFFFFFFF;
constexpr std::uint16_t kZip64ExtraId = 0x0001;

// Sets *value from the next 8 bytes of the zip64 record `field` at *at,
// where the header gave it as kInZip64Field and the record holds them.
void TakeZip64Value(std::string_view field, std::size_t* at, std::uint64_t* value) {
  // A value the header gave in full takes no bytes here: with a real packed size between a size
  // and an offset of 0xFFFFFFFF, the size comes from bytes 0 to 7 and the offset from bytes 8 to
  // 15.
  if (*value != kInZip64Field || *at + 8 > field.size()) return;
  *value = Load64(reinterpret_cast<const unsigned char*>(field.data()) + *at);
  *at += 8;
}

// The names of the methods other zippers use, for the reason.
std::string MethodName(std::uint16_t method) {
  switch (method) {
    case 9:
      return "Deflate64";
    case 12:
      return "bzip2";
    case 14:
      return "LZMA";
    case 93:
      return "Zstandard";
    case 95:
      return "XZ";
    case 98:
      return "PPMd";
    default:
      return "method " + std::to_string(method);
  }
}

}  // namespace

ZipEntry ParseLocalHeader(const unsigned char* p, TrailingParts* parts) {
  ZipEntry entry;
  entry.flags = Load16(p + 6);
  entry.method = Load16(p + 8);
  entry.crc = Load32(p + 14);
  entry.packed_size = Load32(p + 18);
  entry.size = Load32(p + 22);
  parts->name = Load16(p + 26);
  parts->extra = Load16(p + 28);
  parts->comment = 0;
  return entry;
}

ZipEntry ParseCentralHeader(const unsigned char* p, TrailingParts* parts) {
  ZipEntry entry;
  entry.flags = Load16(p + 8);
  entry.method = Load16(p + 10);
  entry.crc = Load32(p + 16);
  entry.packed_size = Load32(p + 20);
  entry.size = Load32(p + 24);
  entry.local_offset = Load32(p + 42);
  parts->name = Load16(p + 28);
  parts->extra = Load16(p + 30);
  parts->comment = Load16(p + 32);
  return entry;
}

void ReadExtraField(std::string_view extra, ZipEntry* entry) {
  // Records of an id, a length and that many bytes.
  const auto* p = reinterpret_cast<const unsigned char*>(extra.data());
  for (std::size_t at = 0; at + 4 <= extra.size(); at += 4 + Load16(p + at + 2)) {
    if (Load16(p + at) != kZip64ExtraId || entry->zip64_field) continue;
    // Set even when the record holds no values, because wide_sizes_follow() goes by its presence
    // alone; it also makes the loop pass over a second zip64 record.
    entry->zip64_field = true;
    const std::string_view field = extra.substr(at + 4, Load16(p + at + 2));
    std::size_t taken = 0;
    TakeZip64Value(field, &taken, &entry->size);
    TakeZip64Value(field, &taken, &entry->packed_size);
    // After ParseLocalHeader the offset is still 0, so this takes nothing for a local header.
    TakeZip64Value(field, &taken, &entry->local_offset);
  }
}

Status CheckReadable(const ZipEntry& entry) {
  if (entry.encrypted())
    return Status::Refused(MemberInReason(entry) + " in the archive is encrypted");
  if (entry.method != kStored && entry.method != kDeflated) {
    return Status::Refused(MemberInReason(entry) + " in the archive is packed with " +
                           MethodName(entry.method) + ": unpack the list first");
  }
  return Status::Ok();
}

Status CutShort() { return Status::Refused("the archive is cut short"); }

Status Damaged(const ZipEntry& entry, std::string_view how) {
  return Status::Refused(MemberInReason(entry) + " in the archive is damaged: " + std::string(how));
}

Status ArchiveDamaged(std::string_view how) {
  return Status::Refused("the archive is damaged: " + std::string(how));
}

std::string MemberInReason(const ZipEntry& entry) {
  if (entry.name.empty() || entry.name == "-") return "the list";
  return ShownName(entry.name);
}

}  // namespace nodrix
