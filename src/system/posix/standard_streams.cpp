// The standard streams and the console of standard_streams.h on POSIX:
// descriptors 0, 1 and 2, and console text as the bytes it is.

#include "system/standard_streams.h"

#include <unistd.h>

namespace nodrix {

FileHandle StandardOutput() { return STDOUT_FILENO; }

FileHandle StandardError() { return STDERR_FILENO; }

FileHandle StandardInput() { return STDIN_FILENO; }

ErrorCode WriteConsoleText(const FileOps& files, FileHandle file, const void* buffer,
                           std::size_t count, std::size_t* wrote) {
  return files.write(file, buffer, count, wrote);
}

std::string_view ManualReference() { return "man nodrix"; }

std::string_view ConsoleLineEnd() { return "\n"; }

}  // namespace nodrix
