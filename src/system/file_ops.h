// The seam between nodrix and the operating system: every call that opens,
// reads, writes, moves, removes or lists files goes through this table. Each
// platform implements it (posix/file_ops.cpp, windows/file_ops.cpp; the
// build picks one); tests swap single entries to make any one of them fail
// on demand. What is made of the answers about names is in
// file_system.h, the process's interrupts in interrupts.h.

#ifndef NODRIX_SYSTEM_FILE_OPS_H_
#define NODRIX_SYSTEM_FILE_OPS_H_

#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace nodrix {

// An open file: a descriptor on POSIX, a HANDLE on Windows.
using FileHandle = std::intptr_t;
inline constexpr FileHandle kNoFile = -1;
using FileOffset = std::int64_t;

// What a file is opened for.
enum class OpenFor {
  kRead,       // reading an existing file from its start
  kProbe,      // as kRead, but opening a pipe does not wait for its writer
  kCreate,     // writing a file created, or cut to nothing when it exists
  kWrite,      // writing an existing file (a device, a pipe) from its start
  kAppend,     // writing an existing file at its end
  kDirectory,  // only putting a directory's entries on the disk
};

// What a name leads to, links followed.
enum class PathKind { kMissing, kRegular, kDirectory, kOther };

// A name's kind, the identity of the file it leads to, and, on POSIX, the
// owner and permission bits a replaced output passes on to the file that
// replaces it.
struct PathInfo {
  PathKind kind = PathKind::kMissing;
  // kMissing: why the name leads to nothing, as an error code of the system
  // (ENOENT, ENOTDIR, ...; on Windows the Windows error, see errno below).
  int missing_because = ENOENT;
  std::uint32_t mode = 0;  // permission bits
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
  // Device (volume) and file number; known on POSIX for every file, on
  // Windows for files on a disk.
  bool identified = false;
  std::uint64_t device = 0;
  std::uint64_t file = 0;
};

// Each entry returns -1 (kNoFile for a handle) with errno set on failure;
// on Windows errno then holds the Windows error (see windows/win32.h), so
// that SystemMessage can give the system's own words for it.
struct FileOps {
  FileHandle (*open)(const char* path, OpenFor how);
  ssize_t (*read)(FileHandle file, void* buffer, std::size_t count);
  // Reads at `offset` without moving the file's position.
  ssize_t (*pread)(FileHandle file, void* buffer, std::size_t count, FileOffset offset);
  ssize_t (*write)(FileHandle file, const void* buffer, std::size_t count);
  int (*close)(FileHandle file);
  // Replaces the XXXXXX that ends `pattern` with an unguessable text and
  // creates that file exclusively (on POSIX mode 0600; on Windows with the
  // permissions its directory passes on), opened to read and to append.
  FileHandle (*create_temp)(char* pattern);
  int (*size)(FileHandle file, FileOffset* size);
  // Gives the file the owner of `old`, where the process may.
  int (*take_owner)(FileHandle file, const PathInfo& old);
  // Gives the file the permission bits of `old`, or those of a new file
  // when `old` is missing.
  int (*take_mode)(FileHandle file, const PathInfo& old);
  // Puts the file's data (a directory's entries) on the disk.
  int (*sync)(FileHandle file);
  // Puts the file's data and what reading it back needs (its size) on the
  // disk, without its times where the system can leave them: before a rename.
  int (*sync_data)(FileHandle file);
  // Cuts the file at `length`; writes go on at its new end.
  int (*truncate)(FileHandle file, FileOffset length);
  // Puts `from` in place of `to`, replacing it, as one step.
  int (*rename)(const char* from, const char* to);
  int (*remove)(const char* path);
  // 0 when the process may write the existing file `path` (on POSIX as its
  // effective user: root may; on Windows unless it has the read-only
  // attribute); -1 with errno set (EACCES, EROFS) when it may not.
  int (*may_write)(const char* path);
  // Fills *info with what `path` leads to, links followed (stat(2)). A
  // name that leads to nothing (missing, looping, not searchable) is
  // kMissing, info->missing_because telling why; -1 only when what it
  // leads to cannot be told.
  int (*query)(const char* path, PathInfo* info);
  // Sets *target to the text of the symbolic link `path` (readlink(2));
  // -1 with errno EINVAL when `path` is no link, as always on Windows,
  // which follows links itself.
  int (*read_link)(const char* path, std::string* target);
  // Sets *names to the names of the entries of the directory `path`, "."
  // and ".." left out, in the order the directory gives them.
  int (*list_directory)(const char* path, std::vector<std::string>* names);
};

// Calls `call` again for as long as it fails with EINTR, and returns what
// it returned last.
template <typename Call>
auto RetryInterrupted(Call call) {
  for (;;) {
    const auto result = call();
    if (!(result < 0 && errno == EINTR)) return result;
  }
}

// The operations in use; starts as SystemFileOps().
extern FileOps file_ops;
// The real operations of the platform. Handles they open are not inherited
// by other programs.
FileOps SystemFileOps();

// Closes `file` through file_ops, keeping errno as it was: for a handle
// whose closing can lose nothing, or closed on the way out of a failure.
inline void CloseKeepingErrno(FileHandle file) {
  const int saved = errno;
  file_ops.close(file);
  errno = saved;
}

}  // namespace nodrix

#endif  // NODRIX_SYSTEM_FILE_OPS_H_
