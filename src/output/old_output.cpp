#include "output/old_output.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "bytes/text_bytes.h"

namespace nodrix {

namespace {

constexpr FileOffset kCtrlZWindow = 128;  // the last bytes searched for a Ctrl-Z when appending

// Writes all `n` bytes of `data` to `out` (see WriteWhole).
Status WriteAll(const FileOps& files, FileHandle out, const unsigned char* data, std::size_t n) {
  if (const ErrorCode code = WriteWhole(files, out, data, n); code != 0)
    return Status::Failed("write", code);
  return Status::Ok();
}

// Appends the whole of the file `source` to `out`.
Status CopyFileTo(const FileOps& files, const std::string& source, FileHandle out) {
  FileHandle in = kNoFile;
  if (const ErrorCode code = files.open(source.c_str(), OpenFor::kRead, &in); code != 0)
    return Status::Failed("open", code);
  // A block of its own for each copy: runs in other threads copy too.
  constexpr std::size_t kBlock = 64 * 1024;
  const std::unique_ptr<unsigned char[]> block(new unsigned char[kBlock]);
  Status status;
  for (;;) {
    std::size_t got = 0;
    const ErrorCode code =
        RetryInterrupted([&] { return files.read(in, block.get(), kBlock, &got); });
    if (code != 0) status = Status::Failed("read", code);
    if (code != 0 || got == 0) break;
    status = WriteAll(files, out, block.get(), got);
    if (!status.ok()) break;
  }
  // A copy read whole is good whatever closing its source says: nothing
  // was written through that descriptor.
  files.close(in);
  return status;
}

// Ends the last line of the open file `fd` with CR LF when the file has
// bytes and the last of them is no line end (a CR, as a line read ends
// there too, or an LF), so that the lines appended start lines of their
// own.
Status EndLastLine(const FileOps& files, FileHandle fd) {
  FileOffset size = 0;
  if (const ErrorCode code = files.size(fd, &size); code != 0)
    return Status::Failed("stat", code);
  if (size == 0) return Status::Ok();
  unsigned char last = 0;
  std::size_t got = 0;
  const ErrorCode code =
      RetryInterrupted([&] { return files.pread(fd, &last, 1, size - 1, &got); });
  if (code != 0) return Status::Failed("read", code);
  if (got == 0 || last == kCr || last == kLf) return Status::Ok();
  static const unsigned char kCrLf[] = {kCr, kLf};
  return WriteAll(files, fd, kCrLf, sizeof kCrLf);
}

// Gives the file `fd` the owner of `old`, where the process may, and its
// permission bits, or the usual bits of a new file. Fails when the bits
// cannot be set.
Status TakeOverAttributes(const FileOps& files, FileHandle fd, const PathInfo& old) {
  if (old.kind != PathKind::kMissing) files.take_owner(fd, old);
  // After the owner: a change of owner may clear the set-id bits.
  if (const ErrorCode code = files.take_mode(fd, old); code != 0)
    return Status::Failed("chmod", code);
  return Status::Ok();
}

// The old output `path` copied into the file `fd`, to be appended to: cut
// by the Ctrl-Z rule, its last line ended.
Status CopyOldOutput(const FileOps& files, const std::string& path, FileHandle fd) {
  Status status = CopyFileTo(files, path, fd);
  if (status.ok()) status = CutAtTrailingCtrlZ(files, fd);
  if (status.ok()) status = EndLastLine(files, fd);
  return status;
}

}  // namespace

Status KeepOldOutput(const FileOps& files, const std::string& path, const PathInfo& old,
                     bool append, const TempFile& temp) {
  Status status = TakeOverAttributes(files, temp.handle(), old);
  if (!status.ok()) return std::move(status).While("setting the permissions of", temp.path());
  if (append) status = CopyOldOutput(files, path, temp.handle());
  if (!status.ok()) return std::move(status).While("copying the old output into", temp.path());
  return Status::Ok();
}

Status CutAtTrailingCtrlZ(const FileOps& files, FileHandle fd) {
  FileOffset size = 0;
  if (const ErrorCode code = files.size(fd, &size); code != 0)
    return Status::Failed("stat", code);
  const FileOffset window = std::min(size, kCtrlZWindow);
  const FileOffset start = size - window;
  unsigned char tail[kCtrlZWindow];
  FileOffset got = 0;
  while (got < window) {
    std::size_t n = 0;
    const ErrorCode code = RetryInterrupted([&] {
      return files.pread(fd, tail + got, static_cast<std::size_t>(window - got), start + got,
                            &n);
    });
    if (code != 0) return Status::Failed("read", code);
    if (n == 0) break;
    got += static_cast<FileOffset>(n);
  }
  const void* eof = std::memchr(tail, kCtrlZ, static_cast<std::size_t>(got));
  if (eof == nullptr) return Status::Ok();
  const FileOffset cut = start + (static_cast<const unsigned char*>(eof) - tail);
  if (const ErrorCode code = files.truncate(fd, cut); code != 0)
    return Status::Failed("truncate", code);
  return Status::Ok();
}

}  // namespace nodrix
