#include "textfile/file_ops.h"

#include <fcntl.h>
#include <unistd.h>

namespace nodrix {

namespace {

int SystemOpen(const char* path, int flags, mode_t mode) {
  return ::open(path, flags | O_CLOEXEC, mode);
}

}  // namespace

FileOps SystemFileOps() { return FileOps{SystemOpen, ::read, ::write, ::close}; }

FileOps file_ops = SystemFileOps();

}  // namespace nodrix
