// The command line of arguments.h on POSIX: the bytes as given.

#include "system/arguments.h"

namespace nodrix {

std::vector<std::string> ProgramArguments(int argc, const char* const* argv) {
  return std::vector<std::string>(argv, argv + argc);
}

}  // namespace nodrix
