#include "source/zip_directory.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "source/member_names.h"

namespace nodrix {

namespace {

// The end record comes last, after a comment of at most 65 535 bytes.
constexpr std::size_t kEndSearchSize = kEndRecordSize + 0xFFFF;
// Bytes of a reason given to the names it lists.
constexpr std::size_t kNamesInReason = 100;

// Reads exactly `count` bytes at `offset`: false when the file ends first
// or a read fails (then kept as the file's status).
bool ReadExactlyAt(RandomAccessSource* file, unsigned char* buffer, std::size_t count,
                   FileOffset offset) {
  while (count > 0) {
    const std::size_t n = file->ReadAt(buffer, count, offset);
    if (n == 0) return false;
    buffer += n;
    count -= n;
    offset += static_cast<FileOffset>(n);
  }
  return true;
}

// The failure of a read that gave too little: the file's own, or the
// archive cut short.
Status ShortRead(RandomAccessSource* file) {
  return file->status().ok() ? CutShort() : file->status();
}

// What the end record tells.
struct EndRecord {
  FileOffset at = 0;  // where it starts in the file
  std::uint16_t disk = 0;
  std::uint16_t directory_disk = 0;
  std::uint16_t entries_on_disk = 0;
  std::uint16_t entries = 0;
  std::uint32_t directory_size = 0;
  std::uint32_t directory_offset = 0;
};

// Finds the end record in the last bytes of the file, the last one whose
// comment fits in the file.
Status FindEndRecord(RandomAccessSource* file, EndRecord* end) {
  const FileOffset size = file->Size();
  if (size < 0) return file->status();
  const auto tail_size = static_cast<std::size_t>(std::min<FileOffset>(size, kEndSearchSize));
  const FileOffset tail_at = size - static_cast<FileOffset>(tail_size);
  std::vector<unsigned char> tail(tail_size);
  if (!ReadExactlyAt(file, tail.data(), tail_size, tail_at)) return ShortRead(file);
  for (std::size_t i = tail_size < kEndRecordSize ? 0 : tail_size - kEndRecordSize + 1; i-- > 0;) {
    const unsigned char* p = tail.data() + i;
    if (Load32(p) != kEndRecordSignature || i + kEndRecordSize + Load16(p + 20) > tail_size)
      continue;
    end->at = tail_at + static_cast<FileOffset>(i);
    end->disk = Load16(p + 4);
    end->directory_disk = Load16(p + 6);
    end->entries_on_disk = Load16(p + 8);
    end->entries = Load16(p + 10);
    end->directory_size = Load32(p + 12);
    end->directory_offset = Load32(p + 16);
    return Status::Ok();
  }
  return Status::Refused("the archive is cut short: its directory is missing");
}

// Refuses the formats nodrix does not read: zip64 (its own end record
// before the usual one, or counts too large for it) and split archives.
Status CheckEndRecord(RandomAccessSource* file, const EndRecord& end) {
  bool zip64 = end.entries == 0xFFFF || end.directory_size == 0xFFFFFFFF ||
               end.directory_offset == 0xFFFFFFFF;
  if (!zip64 && end.at >= static_cast<FileOffset>(kZip64LocatorSize)) {
    unsigned char locator[4];
    if (!ReadExactlyAt(file, locator, sizeof locator,
                       end.at - static_cast<FileOffset>(kZip64LocatorSize)))
      return ShortRead(file);
    zip64 = Load32(locator) == kZip64LocatorSignature;
  }
  if (zip64) return Status::Refused("a zip64 archive: unpack the list first");
  if (end.disk != 0 || end.directory_disk != 0 || end.entries_on_disk != end.entries)
    return Status::Refused("an archive split into parts: unpack the list first");
  if (static_cast<FileOffset>(end.directory_offset) + end.directory_size > end.at)
    return ArchiveDamaged("its directory is broken");
  return Status::Ok();
}

// Reads the directory's entry at *offset, name and extra field included,
// and moves *offset past it; `limit` is where the directory ends.
Status ReadCentralEntry(RandomAccessSource* file, FileOffset* offset, FileOffset limit,
                        ZipEntry* entry) {
  unsigned char header[kCentralHeaderSize];
  if (*offset + static_cast<FileOffset>(kCentralHeaderSize) > limit)
    return ArchiveDamaged("its directory is broken");
  if (!ReadExactlyAt(file, header, kCentralHeaderSize, *offset)) return ShortRead(file);
  if (Load32(header) != kCentralHeaderSignature) return ArchiveDamaged("its directory is broken");
  TrailingParts parts;
  *entry = ParseCentralHeader(header, &parts);
  const FileOffset next = *offset + static_cast<FileOffset>(kCentralHeaderSize + parts.name +
                                                            parts.extra + parts.comment);
  if (next > limit) return ArchiveDamaged("its directory is broken");
  std::string name_and_extra(parts.name + parts.extra, '\0');
  if (!ReadExactlyAt(file, reinterpret_cast<unsigned char*>(name_and_extra.data()),
                     name_and_extra.size(), *offset + static_cast<FileOffset>(kCentralHeaderSize)))
    return ShortRead(file);
  entry->name = name_and_extra.substr(0, parts.name);
  NoteExtraField(std::string_view(name_and_extra).substr(parts.name), entry);
  *offset = next;
  return Status::Ok();
}

// The files of the directory, as far as the choice of the list needs them.
struct Candidates {
  explicit Candidates(std::string_view archive_name)
      : stem(ArchiveStem(archive_name)), all(kNamesInReason), named(kNamesInReason) {}

  void Add(ZipEntry entry) {
    ++files;
    all.Add(entry.name);
    if (!SameStem(MemberStem(entry.name), stem)) {
      if (files == 1) first = std::move(entry);
      return;
    }
    named.Add(entry.name);
    if (++named_count == 1) {
      list = std::move(entry);
    }
  }

  std::string_view stem;
  std::size_t files = 0;
  std::optional<ZipEntry> first;  // the first file, when not named as the archive
  std::size_t named_count = 0;
  std::optional<ZipEntry> list;  // the first file named as the archive
  ShownNames all;
  ShownNames named;
};

Status ChooseList(Candidates* candidates, ZipEntry* list) {
  if (candidates->files == 0) return Status::Refused("the archive holds no file");
  const std::string pattern = ShownName(candidates->stem) + ".*";
  if (candidates->files == 1) {
    *list = std::move(candidates->list ? *candidates->list : *candidates->first);
  } else if (candidates->named_count == 1) {
    *list = std::move(*candidates->list);
  } else if (candidates->named_count == 0) {
    return Status::Refused("the archive holds " + candidates->all.text() + ": none is named " +
                           pattern);
  } else {
    return Status::Refused("the archive holds several files named " + pattern + ": " +
                           candidates->named.text());
  }
  return Status::Ok();
}

}  // namespace

Status FindListInDirectory(RandomAccessSource* file, std::string_view archive_name,
                           ZipEntry* list) {
  EndRecord end;
  Status status = FindEndRecord(file, &end);
  if (status.ok()) status = CheckEndRecord(file, end);
  if (!status.ok()) return status;
  Candidates candidates(archive_name);
  const FileOffset directory_at = end.directory_offset;
  const FileOffset limit = directory_at + end.directory_size;
  FileOffset offset = directory_at;
  for (std::size_t i = 0; i < end.entries; ++i) {
    ZipEntry entry;
    status = ReadCentralEntry(file, &offset, limit, &entry);
    if (!status.ok()) return status;
    // Every member comes before the directory.
    if (FileOffset{entry.local_offset} + FileOffset{kLocalHeaderSize} > directory_at)
      return ArchiveDamaged("its directory is broken");
    if (!entry.is_folder()) candidates.Add(std::move(entry));
  }
  status = ChooseList(&candidates, list);
  return status.ok() ? CheckReadable(*list) : status;
}

}  // namespace nodrix
