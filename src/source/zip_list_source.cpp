#include "source/zip_list_source.h"

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

namespace nodrix {

namespace {

// The most bytes one Read gives: zlib counts in unsigned ints.
constexpr std::size_t kMostPerRead = std::size_t{1} << 30;

}  // namespace

ZipListSource::ZipListSource(std::unique_ptr<ByteSource> archive, std::optional<ZipEntry> listed)
    : input_(std::move(archive)), listed_(std::move(listed)) {}

Status ZipListSource::Open() {
  if (listed_) {
    // The bytes before the list's local header are passed over as read.
    if (!input_.Skip(listed_->local_offset)) return Stop(InputEnded());
    // The directory's entry was checked, and tells the CRC-32 and sizes;
    // the local header needs only be there.
    ZipEntry local;
    Status opened = ReadLocalHeader(&local);
    if (opened.ok()) opened = StartMember(*listed_);
    return opened.ok() ? status() : Stop(std::move(opened));
  }
  // From a pipe: the first member that is no folder; a folder's data (none,
  // or an empty stream) is read through.
  for (;;) {
    ZipEntry local;
    Status opened = ReadLocalHeader(&local);
    wide_descriptor_ = local.wide_sizes_follow();
    if (opened.ok()) opened = CheckReadable(local);
    // A folder stored has no data, whatever its sizes.
    if (opened.ok() && local.sizes_follow() && local.method == kStored && !local.is_folder()) {
      opened = Status::Refused(MemberInReason(local) +
                               " in the archive is stored without its size: "
                               "read the archive from a file, not a pipe");
    }
    if (opened.ok()) opened = StartMember(local);
    if (!opened.ok()) return Stop(std::move(opened));
    if (!member_.is_folder()) return status();
    unsigned char scratch[4096];
    while (Read(scratch, sizeof scratch) > 0) {
    }
    if (!status().ok()) return status();
  }
}

Status ZipListSource::ReadLocalHeader(ZipEntry* local) {
  unsigned char header[kLocalHeaderSize];
  if (!input_.Take(header, sizeof header)) return InputEnded();
  const std::uint32_t signature = Load32(header);
  if (signature != kLocalHeaderSignature) {
    if (listed_) return ArchiveDamaged("no file header where its directory says");
    // The directory comes after the last member.
    if (signature == kCentralHeaderSignature || signature == kEndRecordSignature)
      return Status::Refused("the archive holds no file");
    return ArchiveDamaged("a file header is broken");
  }
  TrailingParts parts;
  *local = ParseLocalHeader(header, &parts);
  std::string name_and_extra(parts.name + parts.extra, '\0');
  if (!input_.Take(reinterpret_cast<unsigned char*>(name_and_extra.data()), name_and_extra.size()))
    return InputEnded();
  local->name = name_and_extra.substr(0, parts.name);
  ReadExtraField(std::string_view(name_and_extra).substr(parts.name), local);
  return Status::Ok();
}

Status ZipListSource::StartMember(const ZipEntry& member) {
  member_ = member;
  descriptor_follows_ = !listed_ && member_.sizes_follow();
  // Stored with a descriptor, from a pipe, is only taken for a folder.
  packed_size_known_ = !descriptor_follows_ || member_.method == kStored;
  packed_left_ = descriptor_follows_ ? 0 : member_.packed_size;
  packed_read_ = 0;
  produced_ = 0;
  crc_ = 0;
  ended_ = false;
  if (member_.method != kDeflated) return Status::Ok();
  if (inflater_) {
    inflater_->Reset();
  } else {
    inflater_ = std::make_unique<Inflater>(Inflater::kRawDeflate);
  }
  return inflater_->ready() ? Status::Ok() : Status::Failed("inflate", ENOMEM);
}

std::size_t ZipListSource::Read(unsigned char* buffer, std::size_t count) {
  if (!status().ok() || ended_) return 0;
  count = std::min(count, kMostPerRead);
  return member_.method == kStored ? ReadStored(buffer, count) : ReadDeflated(buffer, count);
}

std::size_t ZipListSource::ReadStored(unsigned char* buffer, std::size_t count) {
  if (packed_left_ == 0) {
    FinishMember();
    return 0;
  }
  if (!input_.Refill()) return Fail(InputEnded());
  const std::size_t n = static_cast<std::size_t>(
      std::min<std::uint64_t>(std::min(count, input_.size()), packed_left_));
  std::memcpy(buffer, input_.data(), n);
  input_.Consume(n);
  packed_left_ -= n;
  packed_read_ += n;
  Count(buffer, n);
  if (packed_left_ == 0 && !FinishMember()) return 0;
  return n;
}

std::size_t ZipListSource::ReadDeflated(unsigned char* buffer, std::size_t count) {
  const Inflated got = inflater_->Inflate(
      &input_, packed_size_known_ ? packed_left_ : Inflater::kNoLimit, buffer, count);
  packed_read_ += got.used;
  if (packed_size_known_) packed_left_ -= got.used;
  Count(buffer, got.made);
  switch (got.end) {
    case Inflated::End::kMade:
      return got.made;
    case Inflated::End::kStreamEnd:
      return FinishMember() ? got.made : 0;
    case Inflated::End::kDamaged:
      return Fail(Damaged(member_, "its packed data is invalid"));
    case Inflated::End::kOutOfMemory:
      return Fail(Status::Failed("inflate", ENOMEM));
    case Inflated::End::kInputEnded:
      return Fail(InputEnded());
  }
  return 0;
}

void ZipListSource::Count(const unsigned char* bytes, std::size_t n) {
  crc_ = static_cast<std::uint32_t>(crc32(crc_, bytes, static_cast<uInt>(n)));
  produced_ += n;
}

bool ZipListSource::FinishMember() {
  ended_ = true;
  std::uint64_t crc = member_.crc;
  std::uint64_t packed_size = member_.packed_size;
  std::uint64_t size = member_.size;
  if (descriptor_follows_) {
    const Status read = ReadDescriptor(&crc, &packed_size, &size);
    if (!read.ok()) {
      Fail(read);
      return false;
    }
  }
  if (crc_ != crc) {
    Fail(Damaged(member_, "its CRC-32 does not match"));
  } else if (packed_read_ != packed_size || produced_ != size) {
    Fail(Damaged(member_, "its size does not match"));
  }
  return status().ok();
}

// The data descriptor: the CRC-32, the packed size and the size, after the
// signature PK\7\8 that most writers put first and some leave out. A
// CRC-32 that equals the signature is told apart by the word after it.
Status ZipListSource::ReadDescriptor(std::uint64_t* crc, std::uint64_t* packed_size,
                                     std::uint64_t* size) {
  const std::size_t size_bytes = wide_descriptor_ ? 8 : 4;
  const std::size_t length = 4 + 2 * size_bytes;  // without the signature
  unsigned char words[4 + 4 + 2 * 8];
  if (!input_.Take(words, length)) return InputEnded();
  const unsigned char* fields = words;
  if (Load32(words) == kDescriptorSignature &&
      (crc_ != kDescriptorSignature || Load32(words + 4) == kDescriptorSignature)) {
    if (!input_.Take(words + length, 4)) return InputEnded();
    fields = words + 4;
  }
  *crc = Load32(fields);
  *packed_size = wide_descriptor_ ? Load64(fields + 4) : Load32(fields + 4);
  *size = wide_descriptor_ ? Load64(fields + 12) : Load32(fields + 8);
  return Status::Ok();
}

Status ZipListSource::InputEnded() const {
  return input_.status().ok() ? CutShort() : input_.status();
}

Status ZipListSource::Stop(Status failure) {
  Fail(std::move(failure));
  return status();
}

Status ZipListSource::Close() { return CloseStacked(input_.Close()); }

}  // namespace nodrix
