// The command line: the program's arguments as nodrix takes names.
// Implemented once per platform, in posix/arguments.cpp and
// windows/arguments.cpp.

#ifndef NODRIX_SYSTEM_ARGUMENTS_H_
#define NODRIX_SYSTEM_ARGUMENTS_H_

#include <string>
#include <vector>

namespace nodrix {

// The program's arguments, argv[0] included, in the form every name of
// nodrix takes: on POSIX the bytes as given; on Windows the command line
// as Windows holds it, in UTF-8, so that any name the user can type opens.
std::vector<std::string> ProgramArguments(int argc, const char* const* argv);

}  // namespace nodrix

#endif  // NODRIX_SYSTEM_ARGUMENTS_H_
