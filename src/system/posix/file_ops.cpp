// The file operations of file_ops.h on POSIX.

#include "system/file_ops.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

namespace nodrix {

namespace {

int Flags(OpenFor how) {
  switch (how) {
    case OpenFor::kRead: return O_RDONLY;
    // Without O_NONBLOCK a pipe's open would wait for its writer.
    case OpenFor::kProbe: return O_RDONLY | O_NONBLOCK;
    case OpenFor::kCreate: return O_WRONLY | O_CREAT | O_TRUNC;
    case OpenFor::kWrite: return O_WRONLY;
    case OpenFor::kAppend: return O_WRONLY | O_APPEND;
    case OpenFor::kDirectory: return O_RDONLY | O_DIRECTORY;
  }
  return O_RDONLY;
}

FileHandle Open(const char* path, OpenFor how) {
  return ::open(path, Flags(how) | O_CLOEXEC, 0666);
}

ssize_t Read(FileHandle file, void* buffer, std::size_t count) {
  return ::read(static_cast<int>(file), buffer, count);
}

ssize_t Pread(FileHandle file, void* buffer, std::size_t count, FileOffset offset) {
  return ::pread(static_cast<int>(file), buffer, count, static_cast<off_t>(offset));
}

ssize_t Write(FileHandle file, const void* buffer, std::size_t count) {
  return ::write(static_cast<int>(file), buffer, count);
}

int Close(FileHandle file) { return ::close(static_cast<int>(file)); }

FileHandle CreateTemp(char* pattern) { return ::mkostemp(pattern, O_APPEND | O_CLOEXEC); }

int Size(FileHandle file, FileOffset* size) {
  struct stat st;
  if (::fstat(static_cast<int>(file), &st) != 0) return -1;
  *size = st.st_size;
  return 0;
}

int TakeOwner(FileHandle file, const PathInfo& old) {
  return ::fchown(static_cast<int>(file), old.owner, old.group);
}

mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

int TakeMode(FileHandle file, const PathInfo& old) {
  const mode_t mode = old.kind == PathKind::kMissing ? NewFileMode() : old.mode & 07777;
  return ::fchmod(static_cast<int>(file), mode);
}

int Sync(FileHandle file) { return ::fsync(static_cast<int>(file)); }

int SyncData(FileHandle file) {
#if defined(_POSIX_SYNCHRONIZED_IO) && _POSIX_SYNCHRONIZED_IO > 0
  return ::fdatasync(static_cast<int>(file));
#else
  return ::fsync(static_cast<int>(file));
#endif
}

int Truncate(FileHandle file, FileOffset length) {
  return ::ftruncate(static_cast<int>(file), static_cast<off_t>(length));
}

// Asked for the effective user, as the open of `>` would be: root may.
int MayWrite(const char* path) { return ::faccessat(AT_FDCWD, path, W_OK, AT_EACCESS); }

int Query(const char* path, PathInfo* info) {
  *info = PathInfo();
  struct stat st;
  if (::stat(path, &st) != 0) {
    info->missing_because = errno;
    return errno == ENOENT || errno == ENOTDIR || errno == ELOOP || errno == EACCES ||
                   errno == ENAMETOOLONG
               ? 0
               : -1;
  }
  info->kind = S_ISREG(st.st_mode)   ? PathKind::kRegular
               : S_ISDIR(st.st_mode) ? PathKind::kDirectory
                                     : PathKind::kOther;
  info->mode = st.st_mode & 07777;
  info->owner = st.st_uid;
  info->group = st.st_gid;
  info->identified = true;
  info->device = st.st_dev;
  info->file = st.st_ino;
  return 0;
}

int ReadLink(const char* path, std::string* target) {
  char link[PATH_MAX];
  const ssize_t n = ::readlink(path, link, sizeof link);
  if (n < 0) return -1;
  target->assign(link, static_cast<std::size_t>(n));
  return 0;
}

int ListDirectory(const char* path, std::vector<std::string>* names) {
  names->clear();
  DIR* const dir = ::opendir(path);
  if (dir == nullptr) return -1;
  int error = 0;
  for (;;) {
    // The end and a failure both give null; only a failure sets errno.
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      error = errno;
      break;
    }
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names->emplace_back(name);
  }
  ::closedir(dir);
  if (error == 0) return 0;
  errno = error;
  return -1;
}

}  // namespace

FileOps SystemFileOps() {
  return FileOps{Open,     Read,      Pread,    Write, Close,    CreateTemp,
                 Size,     TakeOwner, TakeMode, Sync,  SyncData, Truncate,
                 ::rename, ::unlink,  MayWrite, Query, ReadLink, ListDirectory};
}

FileOps file_ops = SystemFileOps();

}  // namespace nodrix
