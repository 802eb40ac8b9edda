// The seam between nodrix and the operating system: every call that opens,
// reads, writes, moves, removes or lists files, asks what an open file is
// (a terminal too), which folder the process works in or what day it is
// goes through this table. Each platform fills it, entry by name (posix/file_ops.cpp,
// windows/file_ops.cpp; the build picks one). The table is passed in,
// never global: whatever touches the disk, writes to the console or asks
// for today takes a `const FileOps&`, as a parameter or as a member set at
// construction. main passes SystemFiles(); a test passes a copy with
// entries replaced, to make any one of them fail on demand or to set the
// day. What is made of the answers about names is in names.h, the
// process's interrupts in interrupts.h.

#ifndef NODRIX_SYSTEM_FILE_OPS_H_
#define NODRIX_SYSTEM_FILE_OPS_H_

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "system/calendar.h"

namespace nodrix {

// An open file: a descriptor on POSIX, a HANDLE on Windows.
using FileHandle = std::intptr_t;
inline constexpr FileHandle kNoFile = -1;
using FileOffset = std::int64_t;

// An error code of the system: 0 when a call succeeded, else errno's
// value on POSIX, and on Windows the Windows error (see windows/win32.h),
// so that SystemMessage can give the system's own words for either.
using ErrorCode = int;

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
  // kMissing: why the name leads to nothing (ENOENT, ENOTDIR, ...; on
  // Windows the Windows error).
  ErrorCode missing_because = ENOENT;
  std::uint32_t mode = 0;  // permission bits
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
  // Device (volume) and file number; known on POSIX for every file, on
  // Windows for files on a disk.
  bool identified = false;
  std::uint64_t device = 0;
  std::uint64_t file = 0;
};

// Each entry but `is_terminal` and `today` returns the code of its outcome: 0, or the
// system's error code when it failed. What it gives back goes through its
// last parameters, which are set only when it succeeds. A platform names
// every entry where it fills the table (designated initialisers), and
// file_ops_test.cpp and posix/file_ops_test.cpp tell the entries of one
// signature apart by what they do.
struct FileOps {
  // Opens `path` as `how` says, in *file. Fails as open(2) or CreateFileW.
  ErrorCode (*open)(const char* path, OpenFor how, FileHandle* file);
  // Reads at most `count` bytes at the file's position, how many in *got;
  // 0 at the end of the data (a pipe whose writer has gone, too).
  ErrorCode (*read)(FileHandle file, void* buffer, std::size_t count, std::size_t* got);
  // Reads as `read` does, at `offset`, without moving the file's position.
  ErrorCode (*pread)(FileHandle file, void* buffer, std::size_t count, FileOffset offset,
                     std::size_t* got);
  // Writes at most `count` bytes at the file's position, how many in
  // *wrote; that may be fewer, even none, without a failure.
  ErrorCode (*write)(FileHandle file, const void* buffer, std::size_t count, std::size_t* wrote);
  // Lets go of `file`, also when it fails (which may say that bytes
  // written before were lost).
  ErrorCode (*close)(FileHandle file);
  // Replaces the XXXXXX that ends `pattern` with an unguessable text and
  // creates that file exclusively (on POSIX mode 0600; on Windows with the
  // permissions its directory passes on), opened to read and to append, in
  // *file. EINVAL when `pattern` does not end so.
  ErrorCode (*create_temp)(char* pattern, FileHandle* file);
  // Sets *size to the file's size in bytes.
  ErrorCode (*size)(FileHandle file, FileOffset* size);
  // Gives the file the owner of `old`; fails where the process may not.
  ErrorCode (*take_owner)(FileHandle file, const PathInfo& old);
  // Gives the file the permission bits of `old`, or those of a new file
  // when `old` is missing.
  ErrorCode (*take_mode)(FileHandle file, const PathInfo& old);
  // Puts the file's data (a directory's entries) on the disk.
  ErrorCode (*sync)(FileHandle file);
  // Puts the file's data and what reading it back needs (its size) on the
  // disk, without its times where the system can leave them: before a rename.
  ErrorCode (*sync_data)(FileHandle file);
  // Cuts the file at `length`; writes go on at its new end.
  ErrorCode (*truncate)(FileHandle file, FileOffset length);
  // Puts `from` in place of `to`, replacing it, as one step.
  ErrorCode (*rename)(const char* from, const char* to);
  // Removes the file `path`.
  ErrorCode (*remove)(const char* path);
  // 0 when the process may write the existing file `path` (on POSIX as its
  // effective user: root may; on Windows unless it has the read-only
  // attribute); EACCES, EROFS (on Windows ERROR_ACCESS_DENIED) when it
  // may not.
  ErrorCode (*may_write)(const char* path);
  // Fills *info with what `path` leads to, links followed (stat(2)). A
  // name that leads to nothing (missing, looping, not searchable) is
  // kMissing, info->missing_because telling why; fails only when what it
  // leads to cannot be told.
  ErrorCode (*query)(const char* path, PathInfo* info);
  // Fills *info with what the open `file` is, as `query` tells it of a
  // name (fstat(2); on Windows its kind and, on a disk, its identity).
  // EBADF (on Windows the Windows error) when `file` is not open.
  ErrorCode (*query_file)(FileHandle file, PathInfo* info);
  // Sets *target to the text of the symbolic link `path` (readlink(2));
  // EINVAL when `path` is no link, as always on Windows, which follows
  // links itself.
  ErrorCode (*read_link)(const char* path, std::string* target);
  // Sets *names to the names of the entries of the directory `path`, "."
  // and ".." left out, in the order the directory gives them.
  ErrorCode (*list_directory)(const char* path, std::vector<std::string>* names);
  // Takes the directory `folder` for this process alone, in *lock, until
  // *lock is closed or the process ends, however it ends: other processes
  // taking it wait. Held by another process: EWOULDBLOCK unless `wait`,
  // else waits until it is free. Leaves no file behind (on POSIX flock(2)
  // on the directory itself; on Windows a hidden .nodrix.lock in it, open
  // to none other and deleted when closed).
  ErrorCode (*lock_folder)(const char* folder, bool wait, FileHandle* lock);
  // Sets *folder to the absolute name of the folder the process works in,
  // where a name without a folder is found (getcwd(3),
  // GetCurrentDirectoryW; in UTF-8 on Windows). Fails as ENOENT (on
  // Windows the Windows error) when that folder is gone.
  ErrorCode (*working_folder)(std::string* folder);
  // True when `file` is a terminal, where a list would be typed by hand (on
  // Windows a console); false for anything else, and when it cannot be
  // told. Never fails.
  bool (*is_terminal)(FileHandle file);
  // Today by the local clock (the time zone the user set). Never fails.
  CalendarDay (*today)();
};

// Calls `call`, which returns an ErrorCode, again for as long as it fails
// with EINTR, and returns its last code.
template <typename Call>
ErrorCode RetryInterrupted(Call call) {
  for (;;) {
    const ErrorCode code = call();
    if (code != EINTR) return code;
  }
}

// The real operations of the platform, as a copy whose entries a test may
// replace. Handles they open are not inherited by other programs.
FileOps SystemFileOps();
// The real operations of the platform, made once: what main passes in.
const FileOps& SystemFiles();

// Writes the `n` bytes at `data` to `file` through files.write, in as
// many calls as it takes, an interrupted one made again. Returns 0, or the
// code of the write that failed; a write that takes nothing would never
// end, and fails as EIO.
inline ErrorCode WriteWhole(const FileOps& files, FileHandle file, const void* data,
                            std::size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  while (n > 0) {
    std::size_t wrote = 0;
    const ErrorCode code = RetryInterrupted([&] { return files.write(file, p, n, &wrote); });
    if (code != 0) return code;
    if (wrote == 0) return EIO;
    p += wrote;
    n -= wrote;
  }
  return 0;
}

}  // namespace nodrix

#endif  // NODRIX_SYSTEM_FILE_OPS_H_
