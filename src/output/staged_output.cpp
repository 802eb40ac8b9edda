#include "output/staged_output.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "system/file_ops.h"
#include "system/file_system.h"
#include "textfile/pending_error.h"

namespace nodrix {

namespace {

constexpr unsigned char kCtrlZ = 0x1A;
constexpr FileOffset kCtrlZWindow = 128;  // the last bytes searched for a Ctrl-Z when appending

// Removes the temporary file `temp` and forgets it. False, errno set, when
// the file could not be removed.
bool RemoveTemp(std::string* temp) {
  InterruptHold hold;
  const bool removed = file_ops.remove(temp->c_str()) == 0;
  temp->clear();
  SetInterruptTemp({});
  return removed;
}

// Creates the temporary file beside `target`, to be appended to, and
// records it in `temp` and for the interrupt handler. Returns its
// handle, or kNoFile with errno set.
FileHandle CreateTemp(const std::string& target, std::string* temp) {
  std::string pattern = DirectoryOf(target) + "/.nodrix-XXXXXX";
  InterruptHold hold;
  const FileHandle fd = file_ops.create_temp(pattern.data());
  if (fd == kNoFile) return kNoFile;
  *temp = pattern;
  SetInterruptTemp(pattern);
  return fd;
}

bool CopyFileTo(const std::string& source, FileHandle out) {
  const FileHandle in = file_ops.open(source.c_str(), OpenFor::kRead);
  if (in == kNoFile) return false;
  static unsigned char block[64 * 1024];
  bool ok = true;
  for (;;) {
    const ssize_t n = file_ops.read(in, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    ssize_t done = 0;
    while (ok && done < n) {
      const ssize_t w = file_ops.write(out, block + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) ok = false;
      else done += w;
    }
    if (!ok) break;
  }
  // A copy read whole is good whatever closing its source says: nothing
  // was written through that descriptor.
  const int saved = errno;
  file_ops.close(in);
  errno = saved;
  return ok;
}

// Puts the data of `path` on the disk. False, errno set, on a failure.
bool SyncToDisk(const std::string& path, OpenFor how) {
  const FileHandle fd = file_ops.open(path.c_str(), how);
  if (fd == kNoFile) return false;
  const bool synced = file_ops.sync(fd) == 0;
  // Closing a descriptor opened only to read loses nothing, whatever it says.
  const int saved = errno;
  file_ops.close(fd);
  errno = saved;
  return synced;
}

// Gives the temporary file the old output's owner (where the process may:
// as root, or as its owner; otherwise the run goes on without) and its
// permission bits, or the usual bits of a new file. False, errno set, when
// the bits cannot be set.
bool TakeOverAttributes(FileHandle fd, const PathInfo& old) {
  if (old.kind != PathKind::kMissing) file_ops.take_owner(fd, old);
  // After the owner: a change of owner may clear the set-id bits.
  return file_ops.take_mode(fd, old) == 0;
}

}  // namespace

StagedOutput::~StagedOutput() {
  if (!temp_.empty()) RemoveTemp(&temp_);
}

// A failure while staging: the error recorded on `file` (with what was
// being done to `about`, when `doing` is set), the descriptor `fd` (if any)
// closed and the temporary file removed.
void StagedOutput::Fail(TextFile* file, FileHandle fd, const char* doing, std::string about) {
  const int saved = errno;
  if (fd != kNoFile) file_ops.close(fd);
  if (!temp_.empty()) RemoveTemp(&temp_);
  if (doing != nullptr) {
    RecordError(saved, file, doing, about);
  } else {
    RecordError(saved, file);
  }
}

bool CutAtTrailingCtrlZ(FileHandle fd) {
  FileOffset size = 0;
  if (file_ops.size(fd, &size) != 0) return false;
  const FileOffset window = std::min(size, kCtrlZWindow);
  const FileOffset start = size - window;
  unsigned char tail[kCtrlZWindow];
  FileOffset got = 0;
  while (got < window) {
    const ssize_t n =
        file_ops.pread(fd, tail + got, static_cast<std::size_t>(window - got), start + got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += n;
  }
  const void* eof = std::memchr(tail, kCtrlZ, static_cast<std::size_t>(got));
  if (eof == nullptr) return true;
  const FileOffset cut = start + (static_cast<const unsigned char*>(eof) - tail);
  return file_ops.truncate(fd, cut) == 0;
}

void StagedOutput::Open(std::string_view name, bool replace, TextFile* file) {
  Bind(file, name);
  appending_ = false;
  if (name.empty()) {
    errno = ENOENT;
    Fail(file, kNoFile);
    return;
  }
  // A standard stream is written where it stands: a file the shell opened
  // for appending keeps its bytes, and the console lines already in it stay.
  FileHandle held = kNoFile;
  if (NamesHeldDescriptor(name, &held)) {
    if (held == kNoFile) {
      Fail(file, kNoFile);
      return;
    }
    appending_ = !replace;
    AttachHeldWrite(file, held);
    return;
  }
  // What the name leads to decides, asked through the name itself: the
  // links of /dev/stdout into a pipe lead to no path that could be followed.
  const std::string path(name);
  const PathInfo old = QueryPath(path);
  if (old.kind == PathKind::kDirectory) {
    errno = EISDIR;
    Fail(file, kNoFile);
    return;
  }
  // A file made read-only is kept from being replaced, as from `>`.
  if (old.kind == PathKind::kRegular && file_ops.may_write(path.c_str()) != 0) {
    Fail(file, kNoFile);
    return;
  }
  if (old.kind == PathKind::kOther) {
    const FileHandle fd = file_ops.open(path.c_str(), replace ? OpenFor::kWrite : OpenFor::kAppend);
    if (fd == kNoFile) {
      Fail(file, kNoFile);
      return;
    }
    appending_ = !replace;
    AttachWrite(file, fd);
    return;
  }
  target_ = FollowLinks(name);
  if (target_.empty()) {
    Fail(file, kNoFile);
    return;
  }
  const FileHandle fd = CreateTemp(target_, &temp_);
  if (fd == kNoFile) {
    Fail(file, kNoFile, "creating a temporary file in", DirectoryOf(target_));
    return;
  }
  appending_ = old.kind == PathKind::kRegular && !replace;
  if (!TakeOverAttributes(fd, old)) {
    Fail(file, fd, "setting the permissions of", temp_);
    return;
  }
  if (appending_ && (!CopyFileTo(target_, fd) || !CutAtTrailingCtrlZ(fd))) {
    Fail(file, fd, "copying the old output into", temp_);
    return;
  }
  AttachWrite(file, fd);
}

bool StagedOutput::RenameTempOverTarget() {
  InterruptHold hold;
  if (file_ops.rename(temp_.c_str(), target_.c_str()) != 0) return false;
  temp_.clear();
  SetInterruptTemp({});
  return true;
}

void StagedOutput::Commit(TextFile* file) {
  if (temp_.empty()) return;
  if (!SyncToDisk(temp_, OpenFor::kSync)) {
    Fail(file, kNoFile, "writing to the disk", temp_);
    return;
  }
  const std::string temp = temp_;
  if (!RenameTempOverTarget()) {
    // Outside the hold: removing the temporary file takes one of its own.
    Fail(file, kNoFile, "replacing the output with", temp);
    return;
  }
  // The new output is in place; a failure here means that a power loss
  // could still bring back the old one, so it is reported all the same.
  const std::string directory = DirectoryOf(target_);
  if (!SyncToDisk(directory, OpenFor::kDirectory))
    RecordError(errno, file, "writing to the disk the directory", directory);
}

void StagedOutput::Discard(TextFile* file) {
  const std::string temp = temp_;
  if (!temp_.empty() && !RemoveTemp(&temp_)) RecordError(errno, file, "removing", temp);
}

}  // namespace nodrix
