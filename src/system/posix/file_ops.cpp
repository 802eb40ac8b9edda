// The file operations of file_ops.h on POSIX.

#include "system/file_ops.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>
#include <string_view>
#include <utility>

namespace nodrix {

namespace {

// Only kCreate makes a missing file or empties an existing one; the other purposes fail with
// ENOENT when nothing is there. Open adds O_CLOEXEC to each set.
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
  // Reached only by a value outside the enumerators; read-only access can change no file.
  return O_RDONLY;
}

// The code of a call that returned `result`: 0, or errno when it failed
// (returned -1).
ErrorCode CodeOf(int result) { return result < 0 ? errno : 0; }

// The code of a call that returned `result`, -1 on failure, else a count
// that it puts in *count.
ErrorCode CountOf(ssize_t result, std::size_t* count) {
  // errno is read before any other call can overwrite it, and *count stays as it was.
  if (result < 0) return errno;
  *count = static_cast<std::size_t>(result);
  return 0;
}

// The code of a call that returned `result`, a descriptor it puts in *file
// or -1 on failure.
ErrorCode HandleOf(int result, FileHandle* file) {
  if (result < 0) return errno;
  *file = result;
  return 0;
}

// 0666 matters only when kCreate makes the file, and the umask takes bits from it: 022 leaves
// 0644.
ErrorCode Open(const char* path, OpenFor how, FileHandle* file) {
  return HandleOf(::open(path, Flags(how) | O_CLOEXEC, 0666), file);
}

// A short count is a success, and 0 bytes with code 0 is the end. A call broken off by a signal is
// not retried here: the caller gets EINTR.
ErrorCode Read(FileHandle file, void* buffer, std::size_t count, std::size_t* got) {
  return CountOf(::read(static_cast<int>(file), buffer, count), got);
}

// Leaves the descriptor's own position alone, so a later Read or Write goes on where it was.
ErrorCode Pread(FileHandle file, void* buffer, std::size_t count, FileOffset offset,
                std::size_t* got) {
  return CountOf(::pread(static_cast<int>(file), buffer, count, static_cast<off_t>(offset)), got);
}

// May take fewer bytes than asked, so the caller has to go on from *wrote.
ErrorCode Write(FileHandle file, const void* buffer, std::size_t count, std::size_t* wrote) {
  return CountOf(::write(static_cast<int>(file), buffer, count), wrote);
}

ErrorCode Close(FileHandle file) { return CodeOf(::close(static_cast<int>(file))); }

// mkostemp replaces the six X's at the end of `pattern` in place, so it must be writable and
// afterwards holds the created name. The file starts with mode 0600 until TakeMode changes it.
ErrorCode CreateTemp(char* pattern, FileHandle* file) {
  return HandleOf(::mkostemp(pattern, O_APPEND | O_CLOEXEC), file);
}

ErrorCode Size(FileHandle file, FileOffset* size) {
  struct stat st;
  if (::fstat(static_cast<int>(file), &st) != 0) return errno;
  *size = st.st_size;
  return 0;
}

// Changing the owner may clear the set-user-ID and set-group-ID bits, so a TakeMode that is to
// restore them has to come afterwards.
ErrorCode TakeOwner(FileHandle file, const PathInfo& old) {
  return CodeOf(::fchown(static_cast<int>(file), old.owner, old.group));
}

// The mask can be read only by setting it, so it is 0 for the whole process until the second call
// puts it back. With a mask of 027 the result is 0640.
mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// With no old file the result is what a plain open would have created, not the temporary file's
// 0600. Otherwise 07777 keeps the permission, set-ID and sticky bits.
ErrorCode TakeMode(FileHandle file, const PathInfo& old) {
  const mode_t mode = old.kind == PathKind::kMissing ? NewFileMode() : old.mode & 07777;
  return CodeOf(::fchmod(static_cast<int>(file), mode));
}

ErrorCode Sync(FileHandle file) { return CodeOf(::fsync(static_cast<int>(file))); }

// May leave out metadata such as the times, but not a new size, which reading the data back needs.
ErrorCode SyncData(FileHandle file) {
#if defined(_POSIX_SYNCHRONIZED_IO) && _POSIX_SYNCHRONIZED_IO > 0
  return CodeOf(::fdatasync(static_cast<int>(file)));
#else
  return CodeOf(::fsync(static_cast<int>(file)));
#endif
}

ErrorCode Truncate(FileHandle file, FileOffset length) {
  return CodeOf(::ftruncate(static_cast<int>(file), static_cast<off_t>(length)));
}

// An existing `to` is replaced in one step; names on different file systems fail with EXDEV.
ErrorCode Rename(const char* from, const char* to) { return CodeOf(::rename(from, to)); }

ErrorCode Remove(const char* path) { return CodeOf(::unlink(path)); }

// Asked for the effective user, as the open of `>` would be: root may.
ErrorCode MayWrite(const char* path) {
  return CodeOf(::faccessat(AT_FDCWD, path, W_OK, AT_EACCESS));
}

// What stat(2) or fstat(2) told in `st`, as the seam tells it.
PathInfo InfoOf(const struct stat& st) {
  PathInfo info;
  info.kind = S_ISREG(st.st_mode)   ? PathKind::kRegular
              : S_ISDIR(st.st_mode) ? PathKind::kDirectory
                                    : PathKind::kOther;
  info.mode = st.st_mode & 07777;
  info.owner = st.st_uid;
  info.group = st.st_gid;
  info.identified = true;
  info.device = st.st_dev;
  info.file = st.st_ino;
  return info;
}

ErrorCode Query(const char* path, PathInfo* info) {
  *info = PathInfo();
  struct stat st;
  if (::stat(path, &st) != 0) {
    const ErrorCode code = errno;
    info->missing_because = code;
    return code == ENOENT || code == ENOTDIR || code == ELOOP || code == EACCES ||
                   code == ENAMETOOLONG
               ? 0
               : code;
  }
  *info = InfoOf(st);
  return 0;
}

ErrorCode QueryFile(FileHandle file, PathInfo* info) {
  struct stat st;
  if (::fstat(static_cast<int>(file), &st) != 0) return errno;
  *info = InfoOf(st);
  return 0;
}

ErrorCode ReadLink(const char* path, std::string* target) {
  char link[PATH_MAX];
  const ssize_t n = ::readlink(path, link, sizeof link);
  if (n < 0) return errno;
  // readlink writes no terminating null, so the length must come from `n`. A relative target is
  // handed back as stored.
  target->assign(link, static_cast<std::size_t>(n));
  return 0;
}

// Entries come in the directory's own order. After a failure midway `names` holds those read so
// far, so it is complete only when the result is 0.
ErrorCode ListDirectory(const char* path, std::vector<std::string>* names) {
  names->clear();
  DIR* const dir = ::opendir(path);
  if (dir == nullptr) return errno;
  ErrorCode error = 0;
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
  return error;
}

// An flock(2) on the directory's own descriptor: no file is made, and the
// system lets go of it when the process ends, killed too.
ErrorCode LockFolder(const char* folder, bool wait, FileHandle* lock) {
  const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  if (::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)) != 0) {
    const ErrorCode code = errno == EAGAIN ? EWOULDBLOCK : errno;
    ::close(fd);
    return code;
  }
  *lock = fd;
  return 0;
}

// getcwd(3) into a buffer that grows until the name fits.
ErrorCode WorkingFolder(std::string* folder) {
  std::string name(PATH_MAX, '\0');
  for (;;) {
    if (::getcwd(name.data(), name.size()) != nullptr) {
      name.resize(std::char_traits<char>::length(name.data()));
      *folder = std::move(name);
      return 0;
    }
    if (errno != ERANGE) return errno;
    name.resize(name.size() * 2);
  }
}

bool IsTerminal(FileHandle file) { return isatty(static_cast<int>(file)) == 1; }

CalendarDay Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return DayOfDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

}  // namespace

FileOps SystemFileOps() {
  return FileOps{
      .open = Open,
      .read = Read,
      .pread = Pread,
      .write = Write,
      .close = Close,
      .create_temp = CreateTemp,
      .size = Size,
      .take_owner = TakeOwner,
      .take_mode = TakeMode,
      .sync = Sync,
      .sync_data = SyncData,
      .truncate = Truncate,
      .rename = Rename,
      .remove = Remove,
      .may_write = MayWrite,
      .query = Query,
      .query_file = QueryFile,
      .read_link = ReadLink,
      .list_directory = ListDirectory,
      .lock_folder = LockFolder,
      .working_folder = WorkingFolder,
      .is_terminal = IsTerminal,
      .today = Today,
  };
}

const FileOps& SystemFiles() {
  static const FileOps files = SystemFileOps();
  return files;
}

}  // namespace nodrix
