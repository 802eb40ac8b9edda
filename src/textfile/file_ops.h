// The seam between nodrix and the operating system: every call that opens,
// moves, changes or removes a file goes through this table. The program
// uses the POSIX calls; tests swap single entries to make any one of them
// fail on demand.

#ifndef NODRIX_TEXTFILE_FILE_OPS_H_
#define NODRIX_TEXTFILE_FILE_OPS_H_

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace nodrix {

// Each entry behaves as the POSIX call of its name: on failure it returns
// -1 with errno set.
struct FileOps {
  int (*open)(const char* path, int flags, mode_t mode);
  ssize_t (*read)(int fd, void* buffer, std::size_t count);
  ssize_t (*pread)(int fd, void* buffer, std::size_t count, off_t offset);
  ssize_t (*write)(int fd, const void* buffer, std::size_t count);
  int (*close)(int fd);
  // As mkostemp(3): replaces the XXXXXX that ends `pattern` and creates
  // the file exclusively, mode 0600.
  int (*mkostemp)(char* pattern, int flags);
  int (*fstat)(int fd, struct stat* st);
  int (*fchmod)(int fd, mode_t mode);
  int (*fchown)(int fd, uid_t owner, gid_t group);
  int (*fsync)(int fd);
  int (*ftruncate)(int fd, off_t length);
  int (*rename)(const char* from, const char* to);
  int (*unlink)(const char* path);
};

// The operations in use; starts as SystemFileOps().
extern FileOps file_ops;
// The real POSIX operations. Descriptors they open are closed on exec.
FileOps SystemFileOps();

}  // namespace nodrix

#endif  // NODRIX_TEXTFILE_FILE_OPS_H_
