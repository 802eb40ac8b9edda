// CommandLine: what the user asked for, taken from the program's
// arguments. Options come first ("-q", "--no-crc", ...; "--" ends them);
// then the input, the output and the selectors.

#ifndef NODRIX_RUN_COMMAND_LINE_H_
#define NODRIX_RUN_COMMAND_LINE_H_

#include <string>
#include <vector>

namespace nodrix {

struct CommandLine {
  enum class Ask { kRun, kHelp, kVersion, kUsage };
  Ask ask = Ask::kRun;  // kUsage: the arguments make no run
  bool quiet = false;   // the console shows errors alone
  bool check_crc = true;
  std::vector<std::string> names;  // the input, the output, the selectors
};

// Takes the options and names of `argv` (argv[0] is the program). An
// unknown option, or fewer than two names, asks for the usage screen; "--help" or "--version" among the options asks for that
// alone.
CommandLine ParseCommandLine(int argc, const char* const* argv);

}  // namespace nodrix

#endif  // NODRIX_RUN_COMMAND_LINE_H_
