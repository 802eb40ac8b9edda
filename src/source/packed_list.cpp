#include "source/packed_list.h"

#include <optional>
#include <utility>

#include "source/gzip_source.h"
#include "source/list_content.h"
#include "source/member_names.h"
#include "source/packing.h"
#include "source/replay_source.h"
#include "source/zip_directory.h"
#include "source/zip_list_source.h"

namespace nodrix {

namespace {

// Reads up to `count` bytes, fewer only at the end of the data or on
// failure (the source's status).
std::size_t ReadUpTo(ByteSource* source, unsigned char* buffer, std::size_t count) {
  std::size_t got = 0;
  while (got < count) {
    const std::size_t n = source->Read(buffer + got, count - got);
    if (n == 0) break;
    got += n;
  }
  return got;
}

// Reads the first kSniffBytes of *source and puts them back before the
// rest: what they show the bytes to be. Bytes that failed to be read show
// nothing: their failure comes as they are read.
Packing PeekPacking(std::unique_ptr<ByteSource>* source) {
  unsigned char first[kSniffBytes];
  const std::size_t got = ReadUpTo(source->get(), first, sizeof first);
  const bool failed = !(*source)->status().ok();
  *source = std::make_unique<ReplaySource>(std::span<const unsigned char>(first, got),
                                           std::move(*source));
  return failed ? Packing{} : SniffPacking({first, got});
}

// The refusal of a zip member `entry` whose bytes are `inner`'s work.
Status ArchiveInArchive(const ZipEntry& entry, const Packing& inner) {
  const std::string member = MemberInReason(entry);
  const std::string named = member == "the list" ? "" : " (" + member + ")";
  return Status::Refused("the archive holds " + std::string(inner.what) + named +
                         ": unpack the list first");
}

Status OpenZipList(std::unique_ptr<ByteSource> archive, RandomAccessSource* random,
                   std::string_view name, std::unique_ptr<ByteSource>* list) {
  std::optional<ZipEntry> listed;
  if (random != nullptr) {
    ZipEntry entry;
    const Status found = FindListInDirectory(random, name, &entry);
    if (!found.ok()) return found;
    listed = std::move(entry);
  }
  auto zip = std::make_unique<ZipListSource>(std::move(archive), std::move(listed));
  const Status opened = zip->Open();
  if (!opened.ok()) return opened;
  const ZipEntry member = zip->member();
  std::unique_ptr<ByteSource> bytes = std::move(zip);
  if (const Packing inner = PeekPacking(&bytes); inner.as != PackedAs::kNothing)
    return ArchiveInArchive(member, inner);
  *list = std::move(bytes);
  return Status::Ok();
}

// A gzip file's inflated bytes: the list, or a zip archive of it, read as
// from a pipe (NODELIST.Z36.gz); the work of another packer is refused.
Status OpenGzipList(std::unique_ptr<ByteSource> file, std::string_view name,
                    std::unique_ptr<ByteSource>* list) {
  std::unique_ptr<ByteSource> inflated = std::make_unique<GzipSource>(std::move(file));
  const Packing inner = PeekPacking(&inflated);
  if (inner.as == PackedAs::kZip) return OpenZipList(std::move(inflated), nullptr, name, list);
  if (inner.as != PackedAs::kNothing) {
    return Status::Refused("the gzip file holds " + std::string(inner.what) +
                           ": unpack the list first");
  }
  *list = std::move(inflated);
  return Status::Ok();
}

// The list's bytes in `file`, as `packing` shows them packed.
Status OpenUnpacked(std::unique_ptr<ByteSource> file, const Packing& packing,
                    RandomAccessSource* random, std::string_view name,
                    std::unique_ptr<ByteSource>* list) {
  switch (packing.as) {
    case PackedAs::kNothing:
      *list = std::move(file);
      return Status::Ok();
    case PackedAs::kGzip:
      return OpenGzipList(std::move(file), name, list);
    case PackedAs::kZip:
      return OpenZipList(std::move(file), random, name, list);
    case PackedAs::kRefused:
      break;
  }
  return Status::Refused(packing.refusal);
}

}  // namespace

Status OpenPackedList(std::unique_ptr<RandomAccessSource> file, std::string_view name,
                      std::unique_ptr<ByteSource>* list) {
  list->reset();
  unsigned char first[kSniffBytes];
  const std::size_t got = ReadUpTo(file.get(), first, sizeof first);
  if (!file->status().ok()) return file->status();
  const Packing packing = SniffPacking({first, got});
  RandomAccessSource* random = file->seekable() ? file.get() : nullptr;
  auto bytes =
      std::make_unique<ReplaySource>(std::span<const unsigned char>(first, got), std::move(file));
  std::unique_ptr<ByteSource> unpacked;
  const Status opened = OpenUnpacked(std::move(bytes), packing, random, name, &unpacked);
  if (!opened.ok()) return opened;
  *list = std::make_unique<ListContentSource>(std::move(unpacked));
  return Status::Ok();
}

}  // namespace nodrix
