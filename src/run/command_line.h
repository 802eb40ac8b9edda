// CommandLine: what the user asked for, taken from the program's
// arguments. Options ("-q", "--no-crc", "-c FILE", ...) may stand anywhere
// before "--", which ends them; the other arguments are the names: the
// input, the output and the selectors.

#ifndef NODRIX_RUN_COMMAND_LINE_H_
#define NODRIX_RUN_COMMAND_LINE_H_

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bytes/code_pages.h"
#include "entry/formats.h"

namespace nodrix {

// How many days old a stem's newest list may be before a run warns of it.
inline constexpr int kDefaultMaxAge = 14;

struct CommandLine {
  enum class Ask { kRun, kHelp, kVersion, kUsage };
  Ask ask = Ask::kRun;  // kUsage: the arguments make no run
  bool quiet = false;   // the console leaves out its routine lines
  bool check_crc = true;
  // -u: the list that nodediffs make is also written beside them.
  bool update = false;
  // -c FILE: the configuration file to read; empty: nodrix.cfg in the
  // working folder.
  std::string config_file;
  // -p LIST, in the order given: point lists whose points join the table
  // after those of the input.
  std::vector<std::string> point_lists;
  // --max-age DAYS: a stem's newest list more days old than this is warned
  // of; 0: never.
  int max_age = kDefaultMaxAge;
  // -f FORMAT: the table's format; null: the configuration's, or the alias
  // table.
  const Format* format = nullptr;
  // --charset NAME: the code page of the lists' names, the table written in
  // UTF-8; unless given, the configuration's.
  bool code_page_given = false;
  CodePage code_page = CodePage::kNone;
  std::vector<std::string> names;  // the input, the output, the selectors
  // With kUsage, the error line above the usage screen that says what is
  // wrong; empty when the names are too few.
  std::string usage_error;
};

// An option that takes a value, as "-c FILE", "--config FILE" or
// "--config=FILE": the argument after the short or long form is its value,
// whatever it holds, or the text after the long form's '='.
struct ValueOption {
  std::string_view short_form;  // "-c"
  std::string_view long_form;   // "--config"
  // What the value is, for the error line of an option without one:
  // "Error! -c needs a file name".
  std::string_view value_is;
  // Takes `value` into `line`: sets a field, so that the last one given
  // counts, or appends to a list, for an option that may be repeated.
  void (*take)(std::string_view value, CommandLine* line);
};

// The options with a value that nodrix takes.
extern const std::span<const ValueOption> kValueOptions;

// Takes the options and names of `argv` (argv[0] is the program), the
// options with a value among them as `value_options` define them. An
// unknown option, one without its value (none, or an empty one), fewer
// than two names, a selector that cannot select anything by its form, or
// "-" (the standard input) as more than one list asks for the usage screen, all but the names too few with their error
// line; "--help" or "--version" asks for that alone.
CommandLine ParseCommandLine(int argc, const char* const* argv,
                             std::span<const ValueOption> value_options = kValueOptions);

// True when `selector` has a form that can select: digits (a net, a region,
// or "00"), digits followed by ':' (a zone), or digits ':' digits (a net or
// region of one zone). The empty selector, which selects nothing, has none.
bool IsSelectorForm(std::string_view selector);

}  // namespace nodrix

#endif  // NODRIX_RUN_COMMAND_LINE_H_
