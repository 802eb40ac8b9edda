#include "run/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nodrix {
namespace {

using Ask = CommandLine::Ask;

CommandLine Parse(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "nodrix");
  std::vector<const char*> argv;
  for (const std::string& a : arguments) argv.push_back(a.c_str());
  return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

// Options stand anywhere before "--", as GNU tools take them; "-" is a
// name; after "--" every argument is a name.
TEST(CommandLineTest, TakesOptionsAnywhereBeforeTheDoubleDash) {
  struct Case {
    std::vector<std::string> arguments;
    Ask ask;
    bool quiet;
    bool check_crc;
    std::vector<std::string> names;
    std::string usage_error;
  };
  const std::vector<Case> cases = {
      {{"in", "out"}, Ask::kRun, false, true, {"in", "out"}, ""},
      {{"-q", "in", "out", "461"}, Ask::kRun, true, true, {"in", "out", "461"}, ""},
      {{"in", "out", "461", "-q"}, Ask::kRun, true, true, {"in", "out", "461"}, ""},
      {{"in", "--quiet", "out", "--no-crc"}, Ask::kRun, true, false, {"in", "out"}, ""},
      {{"-", "out"}, Ask::kRun, false, true, {"-", "out"}, ""},
      {{"--", "-q", "out"}, Ask::kRun, false, true, {"-q", "out"}, ""},
      {{"in", "--", "-x"}, Ask::kRun, false, true, {"in", "-x"}, ""},
      {{"in", "out", "--", "-q"}, Ask::kUsage, false, true, {}, "Error! -q is not a net, a region, a zone or 00"},
      {{"in", "out", ""}, Ask::kRun, false, true, {"in", "out", ""}, ""},
      {{"-x", "in", "out"}, Ask::kUsage, false, true, {}, "Error! Unknown option -x"},
      {{"in", "out", "--quite"}, Ask::kUsage, false, true, {"in", "out"},
       "Error! Unknown option --quite"},
      {{"in"}, Ask::kUsage, false, true, {"in"}, ""},
      {{"-q"}, Ask::kUsage, true, true, {}, ""},
      {{"in", "-h"}, Ask::kHelp, false, true, {"in"}, ""},
      {{"--version", "in", "out"}, Ask::kVersion, false, true, {"in", "out"}, ""},
      {{"-V", "-h"}, Ask::kVersion, false, true, {}, ""},
      {{"-h", "-x"}, Ask::kUsage, false, true, {}, "Error! Unknown option -x"},
  };
  for (const Case& c : cases) {
    const CommandLine line = Parse(c.arguments);
    std::string text;
    for (const std::string& a : c.arguments) text += "'" + a + "' ";
    EXPECT_EQ(line.ask, c.ask) << text;
    EXPECT_EQ(line.quiet, c.quiet) << text;
    EXPECT_EQ(line.check_crc, c.check_crc) << text;
    if (c.ask == Ask::kRun) {
      EXPECT_EQ(line.names, c.names) << text;
    }
    EXPECT_EQ(line.usage_error, c.usage_error) << text;
  }
}

// A selector selects by its form: digits, digits and ':', digits ':'
// digits. Any other is a usage error that names it; the empty one stays a
// selector of nothing.
TEST(CommandLineTest, ASelectorOfNoFormIsAUsageError) {
  const std::vector<std::string> good = {"461", "00", "0", "2:", "2:5020", "02:0461", "", "2:00"};
  for (const std::string& selector : good) {
    const CommandLine line = Parse({"in", "out", "46", selector});
    EXPECT_EQ(line.ask, Ask::kRun) << "'" << selector << "'";
    EXPECT_EQ(line.usage_error, "") << "'" << selector << "'";
  }
  const std::vector<std::string> bad = {"2:5020/0", "5020/1", "abc", "2: ",  "2:  ",  " 461",
                                        "461 ",     ":",      ":5020", "2::", "2:50a", "4606.1",
                                        "2:5020:1", "x2"};
  for (const std::string& selector : bad) {
    const CommandLine line = Parse({"in", "out", "46", selector, "abc"});
    EXPECT_EQ(line.ask, Ask::kUsage) << "'" << selector << "'";
    EXPECT_EQ(line.usage_error, "Error! " + selector + " is not a net, a region, a zone or 00");
  }
}

}  // namespace
}  // namespace nodrix
