// The seam between the text files and the operating system: the calls that
// move bytes in and out of files. Tests swap entries to make opens, reads,
// writes or closes fail on demand; the program uses the POSIX calls.

#ifndef NODRIX_TEXTFILE_FILE_OPS_H_
#define NODRIX_TEXTFILE_FILE_OPS_H_

#include <sys/types.h>

#include <cstddef>

namespace nodrix {

struct FileOps {
  // As open(2): a descriptor, or -1 with errno set.
  int (*open)(const char* path, int flags, mode_t mode);
  // As read(2) and write(2): a byte count, or -1 with errno set.
  ssize_t (*read)(int fd, void* buffer, std::size_t count);
  ssize_t (*write)(int fd, const void* buffer, std::size_t count);
  // As close(2): 0, or -1 with errno set.
  int (*close)(int fd);
};

// The operations in use; starts as SystemFileOps().
extern FileOps file_ops;
// The real POSIX operations.
FileOps SystemFileOps();

}  // namespace nodrix

#endif  // NODRIX_TEXTFILE_FILE_OPS_H_
