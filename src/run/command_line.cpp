/*
 * Scans the arguments once from the left, folding options into a CommandLine until the first name,
 * then takes the rest as names.
 */
#include "run/command_line.h"

#include <string_view>

namespace nodrix {

namespace {

// True when `argument` stands for an option: it opens with '-' and is more
// than "-", which names the standard input.
bool LooksLikeOption(std::string_view argument) {
  // The size test also keeps an empty argument from being indexed.
  return argument.size() > 1 && argument[0] == '-';
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
  CommandLine line;
  int i = 1;
  for (; i < argc && LooksLikeOption(argv[i]); ++i) {
    const std::string_view option = argv[i];
    if (option == "--") {
      // Steps past "--", so a later "-x" is a name.
      ++i;
      break;
    }
    if (option == "-q" || option == "--quiet") {
      line.quiet = true;
    } else if (option == "--no-crc") {
      line.check_crc = false;
    } else if (option == "-h" || option == "--help") {
      // The first request wins: "-h -V" stays kHelp.
      if (line.ask == CommandLine::Ask::kRun) line.ask = CommandLine::Ask::kHelp;
    } else if (option == "-V" || option == "--version") {
      if (line.ask == CommandLine::Ask::kRun) line.ask = CommandLine::Ask::kVersion;
    } else {
      // Overrides even an earlier "-h".
      line.ask = CommandLine::Ask::kUsage;
      return line;
    }
  }
  // Help and version need no names, so they skip the count below.
  if (line.ask != CommandLine::Ask::kRun) return line;
  line.names.assign(argv + i, argv + argc);
  if (line.names.size() < 2) line.ask = CommandLine::Ask::kUsage;
  return line;
}

}  // namespace nodrix
