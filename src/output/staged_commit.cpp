#include "output/staged_commit.h"

#include <cstring>
#include <memory>
#include <utility>

#include "system/file_ops.h"
#include "system/names.h"

namespace nodrix {

namespace {

// Puts the entries of the directory `path` on the disk.
Status SyncDirectory(const FileOps& files, const std::string& path) {
  FileHandle fd = kNoFile;
  if (const ErrorCode code = files.open(path.c_str(), OpenFor::kDirectory, &fd); code != 0)
    return Status::Failed("open", code);
  const ErrorCode code = files.sync(fd);
  // Closing a descriptor opened only to read loses nothing, whatever it says.
  files.close(fd);
  return code == 0 ? Status::Ok() : Status::Failed("sync", code);
}

// True when the `size` bytes of the open file `ours` are the bytes that
// the open file `theirs` holds from where it is read on, to its end.
bool SameBytes(const FileOps& files, FileHandle theirs, FileHandle ours, FileOffset size) {
  // Blocks of its own for each comparison: runs in other threads compare
  // too.
  constexpr std::size_t kBlock = 64 * 1024;
  const std::unique_ptr<unsigned char[]> their_block(new unsigned char[kBlock]);
  const std::unique_ptr<unsigned char[]> our_block(new unsigned char[kBlock]);
  FileOffset at = 0;
  for (;;) {
    std::size_t got = 0;
    if (RetryInterrupted([&] {
          return files.read(theirs, their_block.get(), kBlock, &got);
        }) != 0)
      return false;
    if (got == 0) return at == size;
    if (static_cast<FileOffset>(got) > size - at) return false;
    for (std::size_t have = 0; have < got;) {
      std::size_t n = 0;
      if (RetryInterrupted([&] {
            return files.pread(ours, our_block.get() + have, got - have,
                                  at + static_cast<FileOffset>(have), &n);
          }) != 0 ||
          n == 0)
        return false;
      have += n;
    }
    if (std::memcmp(their_block.get(), our_block.get(), got) != 0) return false;
    at += static_cast<FileOffset>(got);
  }
}

// True when the file `path` holds the bytes of the open file `ours`. Read
// only when both have one size, so that a table that changed costs no
// reading. A failure to tell counts as a difference: the output is then
// replaced, as it would be.
bool HoldsTheSameBytes(const FileOps& files, const std::string& path, FileHandle ours) {
  FileOffset size = 0;
  if (files.size(ours, &size) != 0) return false;
  FileHandle theirs = kNoFile;
  if (files.open(path.c_str(), OpenFor::kRead, &theirs) != 0) return false;
  FileOffset their_size = 0;
  const bool same = files.size(theirs, &their_size) == 0 && their_size == size &&
                    SameBytes(files, theirs, ours, size);
  // Only read: closing it loses nothing, whatever close says.
  files.close(theirs);
  return same;
}

// Puts `temp` in place of `target`, its data on the disk first; a failure
// removes it.
Status PutInPlace(TempFile* temp, const std::string& target) {
  Status status = temp->Sync();
  if (status.ok()) status = temp->Close();
  if (status.ok()) status = temp->PutInPlaceOf(target);
  if (!status.ok()) temp->Remove();
  return status;
}

}  // namespace

Status CommitStaged(const FileOps& files, TempFile* temp, const std::string& target,
                    bool keep_if_same, Committed* committed) {
  if (keep_if_same && HoldsTheSameBytes(files, target, temp->handle())) {
    *committed = Committed::kLeftAsItWas;
    return temp->Discard();
  }
  *committed = Committed::kReplaced;
  Status status = PutInPlace(temp, target);
  if (!status.ok()) return status;
  // The new output is in place; a failure here means that a power loss
  // could still bring back the old one, so it is reported all the same.
  const std::string directory = DirectoryOf(target);
  status = SyncDirectory(files, directory);
  if (!status.ok()) return std::move(status).While("writing to the disk the directory", directory);
  return Status::Ok();
}

}  // namespace nodrix
