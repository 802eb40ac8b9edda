#include "run/command_line.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "bytes/code_pages.h"
#include "bytes/short_text.h"
#include "entry/formats.h"

namespace nodrix {

namespace {

// True when `argument` stands for an option: it opens with '-' and is more
// than "-", which names the standard input or output.
bool LooksLikeOption(std::string_view argument) {
  // The size test also keeps an empty argument from being indexed.
  return argument.size() > 1 && argument[0] == '-';
}

// The digits that open `text`, how many.
std::size_t LeadingDigits(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && text[n] >= '0' && text[n] <= '9') ++n;
  return n;
}

// How many bytes of a selector too long to be one the error line shows.
constexpr std::size_t kLongSelectorShown = 40;

// The error line of a selector that cannot select: the selector as given,
// or the first bytes of one longer than any line of a list.
std::string NoSelectorError(const std::string& selector) {
  const std::string shown = selector.size() > ShortText::kCapacity
                                ? selector.substr(0, kLongSelectorShown) + "..."
                                : selector;
  return "Error! " + shown + " is not a net, a region, a zone or 00";
}

// Takes the option `option` into `line`; false when it is none nodrix knows.
bool TakeOption(std::string_view option, CommandLine* line) {
  if (option == "-q" || option == "--quiet") {
    line->quiet = true;
  } else if (option == "--no-crc") {
    line->check_crc = false;
  } else if (option == "-u" || option == "--update") {
    line->update = true;
  } else if (option == "-h" || option == "--help") {
    if (line->ask == CommandLine::Ask::kRun) line->ask = CommandLine::Ask::kHelp;
  } else if (option == "-V" || option == "--version") {
    if (line->ask == CommandLine::Ask::kRun) line->ask = CommandLine::Ask::kVersion;
  } else {
    return false;
  }
  return true;
}

// Asks `line` for the usage screen under the error line `error`, unless
// an error came first: the first one is told.
void AskUsage(CommandLine* line, std::string error) {
  line->ask = CommandLine::Ask::kUsage;
  if (line->usage_error.empty()) line->usage_error = std::move(error);
}

// -c FILE: the last one given counts.
void TakeConfigFile(std::string_view value, CommandLine* line) { line->config_file = value; }

// -p LIST: each one given is one more list.
void TakePointList(std::string_view value, CommandLine* line) {
  line->point_lists.emplace_back(value);
}

// The most days --max-age takes: more than any feed stays silent.
constexpr int kMostMaxAge = 9999;

// --max-age DAYS: digits, up to kMostMaxAge; anything else is a usage error.
void TakeMaxAge(std::string_view value, CommandLine* line) {
  int days = 0;
  for (const char c : value) {
    if (c < '0' || c > '9' || days > kMostMaxAge) {
      days = kMostMaxAge + 1;
      break;
    }
    days = days * 10 + (c - '0');
  }
  if (days > kMostMaxAge) {
    AskUsage(line, "Error! --max-age needs a number of days, 0 to " + std::to_string(kMostMaxAge));
    return;
  }
  line->max_age = days;
}

// -f FORMAT: one of kFormats; the last one given counts.
void TakeFormat(std::string_view value, CommandLine* line) {
  const Format* format = FormatNamed(value);
  if (format == nullptr) {
    AskUsage(line, "Error! " + std::string(value) + " is not a format: " +
                       std::string(kFormatNames));
    return;
  }
  line->format = format;
}

// --charset NAME: a code page CodePageNamed knows; the last one given
// counts.
void TakeCharset(std::string_view value, CommandLine* line) {
  if (!CodePageNamed(value, &line->code_page)) {
    AskUsage(line, "Error! " + std::string(value) + " is not a code page: " +
                       std::string(CodePageNames()));
    return;
  }
  line->code_page_given = true;
}

// One row for each option with a value; one that may be repeated is a row
// whose `take` appends its value to a list of CommandLine. An option with
// no short form has an empty one.
constexpr ValueOption kNodrixValueOptions[] = {
    {"-c", "--config", "a file name", TakeConfigFile},
    {"-p", "--points", "a point list", TakePointList},
    {"", "--max-age", "a number of days", TakeMaxAge},
    {"-f", "--format", "a format", TakeFormat},
    {"", "--charset", "a code page", TakeCharset},
};

// An argument found to be an option with a value.
struct ValueArgument {
  const ValueOption* option = nullptr;  // none: the argument is no such option
  std::string_view named;               // the form given, without "=..."
  bool attached = false;                // the value follows the long form's '='
  std::string_view value;               // when attached
};

// Which of `options` the argument `argument` is, and its value when it
// carries it.
ValueArgument FindValueOption(std::string_view argument, std::span<const ValueOption> options) {
  for (const ValueOption& option : options) {
    if ((!option.short_form.empty() && argument == option.short_form) ||
        argument == option.long_form)
      return {&option, argument, false, {}};
    if (argument.size() > option.long_form.size() && argument.starts_with(option.long_form) &&
        argument[option.long_form.size()] == '=')
      return {&option, option.long_form, true, argument.substr(option.long_form.size() + 1)};
  }
  return {};
}

}  // namespace

const std::span<const ValueOption> kValueOptions = kNodrixValueOptions;

bool IsSelectorForm(std::string_view selector) {
  if (selector.size() > ShortText::kCapacity) return false;
  const std::size_t zone = LeadingDigits(selector);
  if (zone == 0) return false;
  if (zone == selector.size()) return true;
  if (selector[zone] != ':') return false;
  const std::string_view section = selector.substr(zone + 1);
  return LeadingDigits(section) == section.size();
}

CommandLine ParseCommandLine(int argc, const char* const* argv,
                             std::span<const ValueOption> value_options) {
  CommandLine line;
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (options_ended || !LooksLikeOption(argument)) {
      line.names.emplace_back(argument);
    } else if (argument == "--") {
      options_ended = true;
    } else if (const ValueArgument found = FindValueOption(argument, value_options); found.option) {
      // As getopt takes it, the next argument is the value whatever it is.
      std::string_view value = found.value;
      if (!found.attached && i + 1 < argc) value = argv[++i];
      // After an error the arguments are still taken, so that the names
      // tell where the console goes and -q is seen wherever it stands.
      if (value.empty()) {
        AskUsage(&line, "Error! " + std::string(found.named) + " needs " +
                            std::string(found.option->value_is));
      } else {
        found.option->take(value, &line);
      }
    } else if (!TakeOption(argument, &line)) {
      AskUsage(&line, "Error! Unknown option " + std::string(argument));
    }
  }
  if (line.ask != CommandLine::Ask::kRun) return line;
  if (line.names.size() < 2) {
    line.ask = CommandLine::Ask::kUsage;
    return line;
  }
  // The standard input can be read once.
  const auto read_from_standard_input =
      std::count(line.point_lists.begin(), line.point_lists.end(), "-") + (line.names[0] == "-");
  if (read_from_standard_input > 1) {
    AskUsage(&line, "Error! Only one list of a run may be -, the standard input");
    return line;
  }
  for (std::size_t i = 2; i < line.names.size(); ++i) {
    const std::string& selector = line.names[i];
    if (!selector.empty() && !IsSelectorForm(selector)) {
      AskUsage(&line, NoSelectorError(selector));
      return line;
    }
  }
  return line;
}

}  // namespace nodrix
