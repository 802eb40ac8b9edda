/*
 * Peeks at a file's first bytes, picks a reader from them and hands back one source that owns the
 * whole chain. The bytes peeked at go back in front through a ReplaySource, on which the gzip or
 * zip reader is stacked.
 */
#include "source/packed_list.h"

#include <optional>
#include <utility>

#include "source/gzip_source.h"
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

Status OpenZipList(std::unique_ptr<ByteSource> archive, RandomAccessSource* random,
                   std::string_view name, std::unique_ptr<ByteSource>* list) {
  // Stays empty for a pipe, whose directory cannot be read ahead of the data.
  std::optional<ZipEntry> listed;
  if (random != nullptr) {
    ZipEntry entry;
    const Status found = FindListInDirectory(random, name, &entry);
    if (!found.ok()) return found;
    listed = std::move(entry);
  }
  auto zip = std::make_unique<ZipListSource>(std::move(archive), std::move(listed));
  const Status opened = zip->Open();
  // Handed over only once opened, so a refusal leaves the caller's list empty.
  if (opened.ok()) *list = std::move(zip);
  return opened;
}

}  // namespace

Status OpenPackedList(std::unique_ptr<RandomAccessSource> file, std::string_view name,
                      std::unique_ptr<ByteSource>* list) {
  list->reset();
  unsigned char first[kSniffBytes];
  const std::size_t got = ReadUpTo(file.get(), first, sizeof first);
  // Checked before sniffing, as a read that failed after two bytes would otherwise pass for a
  // short list.
  if (!file->status().ok()) return file->status();
  const Packing packing = SniffPacking({first, got});
  // Taken before the move below; it stays valid because the ReplaySource then owns the file.
  RandomAccessSource* random = file->seekable() ? file.get() : nullptr;
  auto bytes =
      std::make_unique<ReplaySource>(std::span<const unsigned char>(first, got), std::move(file));
  switch (packing.as) {
    case PackedAs::kNothing:
      *list = std::move(bytes);
      return Status::Ok();
    case PackedAs::kGzip:
      *list = std::make_unique<GzipSource>(std::move(bytes));
      return Status::Ok();
    case PackedAs::kZip:
      return OpenZipList(std::move(bytes), random, name, list);
    case PackedAs::kRefused:
      break;
  }
  return Status::Refused(packing.refusal);
}

}  // namespace nodrix
