// The process's standard streams and the console: the handles of the
// standard input, output and error (whether one is a terminal is asked
// through the file seam, FileOps::is_terminal), how console text is
// written and how its lines end, and where the usage screen sends the user
// for the manual. Implemented once per platform, in
// posix/standard_streams.cpp and windows/standard_streams.cpp.

#ifndef NODRIX_SYSTEM_STANDARD_STREAMS_H_
#define NODRIX_SYSTEM_STANDARD_STREAMS_H_

#include <cstddef>
#include <string_view>

#include "system/file_ops.h"

namespace nodrix {

// The standard output of the process; never closed by nodrix.
FileHandle StandardOutput();
// The standard error of the process; never closed by nodrix.
FileHandle StandardError();
// The standard input of the process; never closed by nodrix.
FileHandle StandardInput();

// Writes console text to `file`, the standard output or the standard
// error: on POSIX the bytes as they are (through files.write); on
// Windows, text in UTF-8 that goes to a console as its characters
// (WriteConsoleW) and to anything else in the ANSI code page, by the
// Win32 calls themselves. Fails as files.write does; how many of the
// `count` bytes were taken in *wrote (on Windows all of them), set only
// when it succeeds.
ErrorCode WriteConsoleText(const FileOps& files, FileHandle file, const void* buffer,
                           std::size_t count, std::size_t* wrote);

// How a console line ends on this platform: LF on POSIX, as logs and mail
// from cron expect; CR LF on Windows.
std::string_view ConsoleLineEnd();

// Where the usage screen sends the user for the manual: "man nodrix" on
// POSIX; on Windows nodrix.txt, which ships beside nodrix.exe.
std::string_view ManualReference();

}  // namespace nodrix

#endif  // NODRIX_SYSTEM_STANDARD_STREAMS_H_
