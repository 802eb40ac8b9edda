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

// What the end record tells, or the zip64 end record where there is one.
struct EndRecord {
  FileOffset at = 0;  // where it starts in the file: the directory ends by there
  std::uint32_t disk = 0;
  std::uint32_t directory_disk = 0;
  std::uint64_t entries_on_disk = 0;
  std::uint64_t entries = 0;
  std::uint64_t directory_size = 0;
  std::uint64_t directory_offset = 0;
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

// Where the zip64 locator stands right before the end record (as zip
// writes it for a member whose size it did not know, or for an archive too
// large for the end record's numbers), takes the numbers of the zip64 end
// record it points to in place of the end record's.
Status ReadZip64EndRecord(RandomAccessSource* file, EndRecord* end) {
  constexpr auto kLocatorSize = static_cast<FileOffset>(kZip64LocatorSize);
  if (end->at < kLocatorSize) return Status::Ok();
  const FileOffset locator_at = end->at - kLocatorSize;
  unsigned char locator[kZip64LocatorSize];
  if (!ReadExactlyAt(file, locator, sizeof locator, locator_at)) return ShortRead(file);
  if (Load32(locator) != kZip64LocatorSignature) return Status::Ok();
  if (Load32(locator + 4) != 0 || Load32(locator + 16) > 1)
    return Status::Refused("an archive split into parts: unpack the list first");
  const std::uint64_t record_at = Load64(locator + 8);
  if (locator_at < static_cast<FileOffset>(kZip64EndRecordSize) ||
      record_at > static_cast<std::uint64_t>(locator_at) - kZip64EndRecordSize)
    return ArchiveDamaged("its directory is broken");
  unsigned char record[kZip64EndRecordSize];
  if (!ReadExactlyAt(file, record, sizeof record, static_cast<FileOffset>(record_at)))
    return ShortRead(file);
  if (Load32(record) != kZip64EndRecordSignature) return ArchiveDamaged("its directory is broken");
  end->at = static_cast<FileOffset>(record_at);
  end->disk = Load32(record + 16);
  end->directory_disk = Load32(record + 20);
  end->entries_on_disk = Load64(record + 24);
  end->entries = Load64(record + 32);
  end->directory_size = Load64(record + 40);
  end->directory_offset = Load64(record + 48);
  return Status::Ok();
}

// Refuses split archives, which nodrix does not read, and a directory that
// does not end before its end record.
Status CheckEndRecord(const EndRecord& end) {
  if (end.disk != 0 || end.directory_disk != 0 || end.entries_on_disk != end.entries)
    return Status::Refused("an archive split into parts: unpack the list first");
  const auto directory_end = static_cast<std::uint64_t>(end.at);
  if (end.directory_offset > directory_end ||
      end.directory_size > directory_end - end.directory_offset)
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
  ReadExtraField(std::string_view(name_and_extra).substr(parts.name), entry);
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
  if (status.ok()) status = ReadZip64EndRecord(file, &end);
  if (status.ok()) status = CheckEndRecord(end);
  if (!status.ok()) return status;
  Candidates candidates(archive_name);
  // Both fit in a FileOffset: the directory ends before the end record.
  const auto directory_at = static_cast<FileOffset>(end.directory_offset);
  const FileOffset limit = directory_at + static_cast<FileOffset>(end.directory_size);
  FileOffset offset = directory_at;
  for (std::uint64_t i = 0; i < end.entries; ++i) {
    ZipEntry entry;
    status = ReadCentralEntry(file, &offset, limit, &entry);
    if (!status.ok()) return status;
    // Every member comes before the directory.
    if (entry.local_offset > end.directory_offset ||
        end.directory_offset - entry.local_offset < kLocalHeaderSize)
      return ArchiveDamaged("its directory is broken");
    if (!entry.is_folder()) candidates.Add(std::move(entry));
  }
  status = ChooseList(&candidates, list);
  return status.ok() ? CheckReadable(*list) : status;
}

}  // namespace nodrix
