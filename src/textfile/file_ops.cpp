#include "textfile/file_ops.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

namespace nodrix {

namespace {

int SystemOpen(const char* path, int flags, mode_t mode) {
  return ::open(path, flags | O_CLOEXEC, mode);
}

int SystemMkostemp(char* pattern, int flags) { return ::mkostemp(pattern, flags | O_CLOEXEC); }

}  // namespace

// Fills the table with the POSIX calls themselves; the two that create descriptors are wrapped to
// add O_CLOEXEC. Entries are matched by position, so their order must follow the fields of
// FileOps.
FileOps SystemFileOps() {
  return FileOps{SystemOpen,     ::read,   ::pread,     ::write,  ::close,
                 SystemMkostemp, ::fstat,  ::fchmod,    ::fchown, ::fsync,
                 ::ftruncate,    ::rename, ::unlink};
}

FileOps file_ops = SystemFileOps();

}  // namespace nodrix
