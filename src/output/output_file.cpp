#include "output/output_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "bytes/text_bytes.h"
#include "system/file_ops.h"
#include "system/names.h"
#include "system/standard_streams.h"

namespace nodrix {

namespace {

constexpr FileOffset kCtrlZWindow = 128;  // the last bytes searched for a Ctrl-Z when appending

// Writes all `n` bytes of `data` to `out` (see WriteWhole).
Status WriteAll(FileHandle out, const unsigned char* data, std::size_t n) {
  if (const ErrorCode code = WriteWhole(out, data, n); code != 0)
    return Status::Failed("write", code);
  return Status::Ok();
}

// Appends the whole of the file `source` to `out`.
Status CopyFileTo(const std::string& source, FileHandle out) {
  FileHandle in = kNoFile;
  if (const ErrorCode code = file_ops.open(source.c_str(), OpenFor::kRead, &in); code != 0)
    return Status::Failed("open", code);
  static unsigned char block[64 * 1024];
  Status status;
  for (;;) {
    std::size_t got = 0;
    const ErrorCode code =
        RetryInterrupted([&] { return file_ops.read(in, block, sizeof block, &got); });
    if (code != 0) status = Status::Failed("read", code);
    if (code != 0 || got == 0) break;
    status = WriteAll(out, block, got);
    if (!status.ok()) break;
  }
  // A copy read whole is good whatever closing its source says: nothing
  // was written through that descriptor.
  file_ops.close(in);
  return status;
}

// Ends the last line of the open file `fd` with CR LF when the file has
// bytes and the last of them is no line end (a CR, as a line read ends
// there too, or an LF), so that the lines appended start lines of their
// own.
Status EndLastLine(FileHandle fd) {
  FileOffset size = 0;
  if (const ErrorCode code = file_ops.size(fd, &size); code != 0)
    return Status::Failed("stat", code);
  if (size == 0) return Status::Ok();
  unsigned char last = 0;
  std::size_t got = 0;
  const ErrorCode code =
      RetryInterrupted([&] { return file_ops.pread(fd, &last, 1, size - 1, &got); });
  if (code != 0) return Status::Failed("read", code);
  if (got == 0 || last == kCr || last == kLf) return Status::Ok();
  static const unsigned char kCrLf[] = {kCr, kLf};
  return WriteAll(fd, kCrLf, sizeof kCrLf);
}

// Puts the entries of the directory `path` on the disk.
Status SyncDirectory(const std::string& path) {
  FileHandle fd = kNoFile;
  if (const ErrorCode code = file_ops.open(path.c_str(), OpenFor::kDirectory, &fd); code != 0)
    return Status::Failed("open", code);
  const ErrorCode code = file_ops.sync(fd);
  // Closing a descriptor opened only to read loses nothing, whatever it says.
  file_ops.close(fd);
  return code == 0 ? Status::Ok() : Status::Failed("sync", code);
}

// Gives the temporary file the old output's owner (where the process may:
// as root, or as its owner; otherwise the run goes on without) and its
// permission bits, or the usual bits of a new file. Fails when the bits
// cannot be set.
Status TakeOverAttributes(FileHandle fd, const PathInfo& old) {
  if (old.kind != PathKind::kMissing) file_ops.take_owner(fd, old);
  // After the owner: a change of owner may clear the set-id bits.
  if (const ErrorCode code = file_ops.take_mode(fd, old); code != 0)
    return Status::Failed("chmod", code);
  return Status::Ok();
}

// The old output copied into the temporary file `fd` to be appended to:
// cut by the Ctrl-Z rule, its last line ended.
Status CopyOldOutput(const std::string& target, FileHandle fd) {
  Status status = CopyFileTo(target, fd);
  if (status.ok()) status = CutAtTrailingCtrlZ(fd);
  if (status.ok()) status = EndLastLine(fd);
  return status;
}

// True when the `size` bytes of the open file `ours` are the bytes that
// the open file `theirs` holds from where it is read on, to its end.
bool SameBytes(FileHandle theirs, FileHandle ours, FileOffset size) {
  static unsigned char their_block[64 * 1024];
  static unsigned char our_block[sizeof their_block];
  FileOffset at = 0;
  for (;;) {
    std::size_t got = 0;
    if (RetryInterrupted([&] {
          return file_ops.read(theirs, their_block, sizeof their_block, &got);
        }) != 0)
      return false;
    if (got == 0) return at == size;
    if (static_cast<FileOffset>(got) > size - at) return false;
    for (std::size_t have = 0; have < got;) {
      std::size_t n = 0;
      if (RetryInterrupted([&] {
            return file_ops.pread(ours, our_block + have, got - have,
                                  at + static_cast<FileOffset>(have), &n);
          }) != 0 ||
          n == 0)
        return false;
      have += n;
    }
    if (std::memcmp(their_block, our_block, got) != 0) return false;
    at += static_cast<FileOffset>(got);
  }
}

// True when the file `path` holds the bytes of the open file `ours`. Read
// only when both have one size, so that a table that changed costs no
// reading. A failure to tell counts as a difference: the output is then
// replaced, as it would be.
bool HoldsTheSameBytes(const std::string& path, FileHandle ours) {
  FileOffset size = 0;
  if (file_ops.size(ours, &size) != 0) return false;
  FileHandle theirs = kNoFile;
  if (file_ops.open(path.c_str(), OpenFor::kRead, &theirs) != 0) return false;
  FileOffset their_size = 0;
  const bool same = file_ops.size(theirs, &their_size) == 0 && their_size == size &&
                    SameBytes(theirs, ours, size);
  // Only read: closing it loses nothing, whatever close says.
  file_ops.close(theirs);
  return same;
}

}  // namespace

OutputFile::~OutputFile() { file_.Drop(); }

Status OutputFile::Abandon(Status failure) {
  file_.Drop();
  if (temp_.exists()) temp_.Remove();
  turn_.Release();
  return failure;
}

Status CutAtTrailingCtrlZ(FileHandle fd) {
  FileOffset size = 0;
  if (const ErrorCode code = file_ops.size(fd, &size); code != 0)
    return Status::Failed("stat", code);
  const FileOffset window = std::min(size, kCtrlZWindow);
  const FileOffset start = size - window;
  unsigned char tail[kCtrlZWindow];
  FileOffset got = 0;
  while (got < window) {
    std::size_t n = 0;
    const ErrorCode code = RetryInterrupted([&] {
      return file_ops.pread(fd, tail + got, static_cast<std::size_t>(window - got), start + got,
                            &n);
    });
    if (code != 0) return Status::Failed("read", code);
    if (n == 0) break;
    got += static_cast<FileOffset>(n);
  }
  const void* eof = std::memchr(tail, kCtrlZ, static_cast<std::size_t>(got));
  if (eof == nullptr) return Status::Ok();
  const FileOffset cut = start + (static_cast<const unsigned char*>(eof) - tail);
  if (const ErrorCode code = file_ops.truncate(fd, cut); code != 0)
    return Status::Failed("truncate", code);
  return Status::Ok();
}

OutputFile::OutputFile(std::string_view name) : name_(name) {
  if (name_ == kStandardOutputName) {
    found_ = LookUpStandardOutput();
  } else if (!name_.empty()) {
    found_ = LookUpName(name_);
  }
}

bool OutputFile::to_standard_output() const {
  if (name_ == kStandardOutputName) return true;
  return found_.names_held && found_.held != kNoFile && found_.held == StandardOutput();
}

Status OutputFile::Refusal() const {
  // An output that may exist cannot be replaced keeping what it had.
  if (found_.error != 0) return Status::Failed("stat", found_.error);
  const PathInfo& old = found_.info;
  if (old.kind == PathKind::kDirectory) return Status::Failed("open", EISDIR);
  // A file made read-only is kept from being replaced, as from `>`.
  if (old.kind == PathKind::kRegular) {
    if (const ErrorCode code = file_ops.may_write(name_.c_str()); code != 0)
      return Status::Failed("open", code);
  }
  return Status::Ok();
}

Status OutputFile::TakeTurn(const std::function<void()>& before_waiting, bool* settled) {
  *settled = false;
  const std::string target = found_.path;
  Status status = temp_.Create(target);
  if (!status.ok()) return status;
  status = turn_.Take(DirectoryOf(target), before_waiting);
  if (!status.ok()) return Abandon(std::move(status));
  // While this run waited, another may have made, replaced or removed the
  // output, or given it another mode; links may lead elsewhere now.
  found_ = LookUpName(name_);
  const PathKind kind = found_.info.kind;
  if (found_.names_held || found_.error != 0 || found_.path != target ||
      (kind != PathKind::kRegular && kind != PathKind::kMissing)) {
    // Decided again from the start, out of turn.
    file_.Drop();
    status = temp_.Remove();
    turn_.Release();
    return status;
  }
  *settled = true;
  status = Refusal();
  return status.ok() ? status : Abandon(std::move(status));
}

Status OutputFile::Open(bool replace, const std::function<void()>& before_waiting) {
  file_.Drop();  // whatever was open before is given up
  appending_ = false;
  unchanged_ = false;
  if (name_.empty()) return Status::Failed("open", ENOENT);
  // A run that decides again waits again, but says so once.
  bool said = false;
  const std::function<void()> say_once = [&] {
    if (!said && before_waiting) before_waiting();
    said = true;
  };
  for (;;) {
    // A standard stream is written where it stands: a file the shell
    // opened for appending keeps its bytes, and the console lines already
    // in it stay.
    if (found_.names_held) {
      if (found_.held == kNoFile) return Status::Failed("open", EBADF);
      appending_ = !replace;
      file_.AttachHeld(name_, found_.held);
      return Status::Ok();
    }
    Status status = Refusal();
    if (!status.ok()) return status;
    if (found_.info.kind == PathKind::kOther) {
      FileHandle fd = kNoFile;
      const OpenFor how = replace ? OpenFor::kWrite : OpenFor::kAppend;
      if (const ErrorCode code = file_ops.open(name_.c_str(), how, &fd); code != 0)
        return Status::Failed("open", code);
      appending_ = !replace;
      file_.Attach(name_, fd);
      return Status::Ok();
    }
    if (found_.path.empty()) return Status::Failed("open", ELOOP);
    bool settled = false;
    status = TakeTurn(say_once, &settled);
    if (!status.ok()) return status;
    if (settled) break;
  }
  // In its turn: the output is as the run that had the turn before left it.
  const PathInfo& old = found_.info;
  const FileHandle fd = temp_.handle();
  appending_ = old.kind == PathKind::kRegular && !replace;
  Status status = TakeOverAttributes(fd, old);
  if (!status.ok())
    return Abandon(std::move(status).While("setting the permissions of", temp_.path()));
  if (appending_) status = CopyOldOutput(found_.path, fd);
  if (!status.ok())
    return Abandon(std::move(status).While("copying the old output into", temp_.path()));
  // The lines go through the temporary file's handle, which it keeps.
  file_.AttachHeld(name_, fd);
  return Status::Ok();
}

Status OutputFile::Commit() {
  unchanged_ = false;
  if (!temp_.exists()) return file_.Close();
  // The lines are written out and put on the disk through the handle
  // they were written through, before it is closed.
  Status status = file_.WriteOut();
  if (!status.ok()) return Abandon(status);
  // A table that would get the bytes it has keeps its time, its file and
  // its links: programs that watch it have nothing to do.
  if (!appending_ && found_.info.kind == PathKind::kRegular &&
      HoldsTheSameBytes(found_.path, temp_.handle())) {
    unchanged_ = true;
    return Discard();
  }
  status = temp_.Sync();
  if (status.ok()) status = file_.Close();
  if (status.ok()) status = temp_.Close();
  if (status.ok()) status = temp_.PutInPlaceOf(found_.path);
  if (!status.ok()) return Abandon(status);
  // The new output is in place; a failure here means that a power loss
  // could still bring back the old one, so it is reported all the same.
  const std::string directory = DirectoryOf(found_.path);
  status = SyncDirectory(directory);
  turn_.Release();
  if (!status.ok()) return std::move(status).While("writing to the disk the directory", directory);
  return Status::Ok();
}

Status OutputFile::Discard() {
  Status status = file_.Close();
  if (status.ok() && temp_.exists()) status = temp_.Close();
  if (!status.ok()) return Abandon(status);
  if (temp_.exists()) status = temp_.Remove();
  turn_.Release();
  return status;
}

}  // namespace nodrix
