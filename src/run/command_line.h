// CommandLine: what the user asked for, taken from the program's
// arguments. Options ("-q", "--no-crc", ...) may stand anywhere before
// "--", which ends them; the other arguments are the names: the input, the
// output and the selectors.

#ifndef NODRIX_RUN_COMMAND_LINE_H_
#define NODRIX_RUN_COMMAND_LINE_H_

#include <string>
#include <string_view>
#include <vector>

namespace nodrix {

struct CommandLine {
  enum class Ask { kRun, kHelp, kVersion, kUsage };
  Ask ask = Ask::kRun;  // kUsage: the arguments make no run
  bool quiet = false;   // the console leaves out its routine lines
  bool check_crc = true;
  std::vector<std::string> names;  // the input, the output, the selectors
  // With kUsage, the error line above the usage screen that says what is
  // wrong; empty when the names are too few.
  std::string usage_error;
};

// Takes the options and names of `argv` (argv[0] is the program). An
// unknown option, fewer than two names, or a selector that cannot select
// anything by its form asks for the usage screen, the first two of them
// with their error line; "--help" or "--version" asks for that alone.
CommandLine ParseCommandLine(int argc, const char* const* argv);

// True when `selector` has a form that can select: digits (a net, a region,
// or "00"), digits followed by ':' (a zone), or digits ':' digits (a net or
// region of one zone). The empty selector, which selects nothing, has none.
bool IsSelectorForm(std::string_view selector);

}  // namespace nodrix

#endif  // NODRIX_RUN_COMMAND_LINE_H_
