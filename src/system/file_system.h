// The rest of the operating system that nodrix needs besides the file
// operations of file_ops.h and the interrupts of interrupts.h: the command
// line, what a name leads to, the process's standard streams and console,
// the system's words for an error, and today's date. Implemented once per
// platform, in posix/file_system.cpp and windows/file_system.cpp.

#ifndef NODRIX_SYSTEM_FILE_SYSTEM_H_
#define NODRIX_SYSTEM_FILE_SYSTEM_H_

#include <string>
#include <string_view>
#include <vector>

#include "system/file_ops.h"

namespace nodrix {

// The program's arguments, argv[0] included, in the form every name of
// nodrix takes: on POSIX the bytes as given; on Windows the command line
// as Windows holds it, in UTF-8, so that any name the user can type opens.
std::vector<std::string> ProgramArguments(int argc, const char* const* argv);

// What `path` leads to, links followed; kMissing also when it cannot be
// told.
inline PathInfo QueryPath(const std::string& path) {
  PathInfo info;
  if (file_ops.query(path.c_str(), &info) != 0) return PathInfo();
  return info;
}

// True when `a` and `b` are one file, reached through links or other paths.
inline bool SameFile(const PathInfo& a, const PathInfo& b) {
  return a.identified && b.identified && a.device == b.device && a.file == b.file;
}

// What a name leads to, found in one walk along its links.
struct NameTarget {
  PathInfo info;        // asked through the name itself, links followed
  ErrorCode error = 0;  // what the name leads to could not be told: why
  // The name leads, directly or through links, to a descriptor the process
  // already holds: /dev/stdin, /dev/stdout, /dev/stderr, /dev/fd/N or
  // /proc/self/fd/N (never on Windows, which has no such names; see
  // LookUpStandardOutput). `held` is then that descriptor, or kNoFile
  // when it is not open.
  bool names_held = false;
  FileHandle held = kNoFile;
  // The name once every symbolic link on it is followed (the target need
  // not exist); empty when the links loop or the name is held.
  // Windows replaces a link itself: there it is the name as it is.
  std::string path;
};

// Looks `name` up once: what it leads to and along which links.
NameTarget LookUpName(std::string_view name);
// What the standard output leads to, told as LookUpName tells of a name
// of it (names_held, on Windows too): held is StandardOutput(), or
// kNoFile when it is not open; info has the file's kind and
// identity where they can be told.
NameTarget LookUpStandardOutput();

// True when the error `code` says that a name leads to no file: there is
// none of that name (ENOENT; on Windows, no such file or path), rather than
// one that cannot be reached.
bool IsNotFound(ErrorCode code);

// The system's own message for the error `code` that a call of the seam
// returned: strerror on POSIX, FormatMessage on Windows; in UTF-8 on
// Windows, as console text is.
std::string SystemMessage(ErrorCode code);

// The directory part of `path`: "." when it has none.
std::string DirectoryOf(const std::string& path);
// The last part of `path`, its name within DirectoryOf(path): what follows
// its last separator ('/'; on Windows the backslash too, or a drive's
// colon), or all of `path` when it has none.
std::string_view BaseNameOf(std::string_view path);

// The standard output of the process; never closed by nodrix.
FileHandle StandardOutput();
// The standard error of the process; never closed by nodrix.
FileHandle StandardError();
// The standard input of the process; never closed by nodrix.
FileHandle StandardInput();
// True when `file` is a terminal, where a list would be typed by hand (on
// Windows a console); false for anything else, and when it cannot be told.
bool IsTerminal(FileHandle file);

// Writes console text to `file`, the standard output or the standard
// error: on POSIX the bytes as they are (through file_ops.write); on
// Windows, text in UTF-8 that goes to a console as its characters
// (WriteConsoleW) and to anything else in the ANSI code page. Fails as
// file_ops.write does; how many of the `count` bytes were taken in *wrote
// (on Windows all of them), set only when it succeeds.
ErrorCode WriteConsoleText(FileHandle file, const void* buffer, std::size_t count,
                           std::size_t* wrote);

// How a console line ends on this platform: LF on POSIX, as logs and mail
// from cron expect; CR LF on Windows.
std::string_view ConsoleLineEnd();

// Where the usage screen sends the user for the manual: "man nodrix" on
// POSIX; on Windows nodrix.txt, which ships beside nodrix.exe.
std::string_view ManualReference();

// A date as the year and the day of that year.
struct CalendarDay {
  int year;
  int day;  // day of the year, 1..366
};

// How many days `year` has in the Gregorian calendar: 365, or 366 in a
// leap year.
constexpr int DaysInYear(int year) {
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return leap ? 366 : 365;
}

// Today by the local clock (the time zone the user set). Never fails.
CalendarDay LocalToday();

}  // namespace nodrix

#endif  // NODRIX_SYSTEM_FILE_SYSTEM_H_
