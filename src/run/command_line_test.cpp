#include "run/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nodrix {
namespace {

using Ask = CommandLine::Ask;

CommandLine Parse(std::vector<std::string> arguments,
                  std::span<const ValueOption> value_options = kValueOptions) {
  arguments.insert(arguments.begin(), "nodrix");
  std::vector<const char*> argv;
  for (const std::string& a : arguments) argv.push_back(a.c_str());
  return ParseCommandLine(static_cast<int>(argv.size()), argv.data(), value_options);
}

// The arguments of a case, quoted, for its failure message.
std::string Quoted(const std::vector<std::string>& arguments) {
  std::string text;
  for (const std::string& a : arguments) text += "'" + a + "' ";
  return text;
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
    const std::string text = Quoted(c.arguments);
    EXPECT_EQ(line.ask, c.ask) << text;
    EXPECT_EQ(line.quiet, c.quiet) << text;
    EXPECT_EQ(line.check_crc, c.check_crc) << text;
    // No case has -u after "--": as an option, it sets the flag.
    const auto& given = c.arguments;
    const bool updates = std::find(given.begin(), given.end(), "-u") != given.end() ||
                         std::find(given.begin(), given.end(), "--update") != given.end();
    EXPECT_EQ(line.update, updates) << text;
    if (c.ask == Ask::kRun) {
      EXPECT_EQ(line.names, c.names) << text;
    }
    EXPECT_EQ(line.usage_error, c.usage_error) << text;
  }
}

// -c FILE, --config FILE and --config=FILE name the configuration file,
// before or after the names; the argument after -c is its value whatever
// it holds, as getopt takes it. Without a value, or with an empty one, the
// option is a usage error that names it as given; after "--" it is a name.
TEST(CommandLineTest, TakesTheConfigurationFileAsAValue) {
  struct Case {
    std::vector<std::string> arguments;
    Ask ask;
    std::string config_file;
    std::vector<std::string> names;  // with kRun
    std::string usage_error;
    bool quiet = false;
  };
  const std::vector<Case> cases = {
      {{"-c", "my.cfg", "in", "out"}, Ask::kRun, "my.cfg", {"in", "out"}, ""},
      {{"in", "out", "461", "--config", "/etc/fido/nodrix.cfg"}, Ask::kRun,
       "/etc/fido/nodrix.cfg", {"in", "out", "461"}, ""},
      {{"in", "--config=a b.cfg", "out"}, Ask::kRun, "a b.cfg", {"in", "out"}, ""},
      {{"--config==x", "in", "out"}, Ask::kRun, "=x", {"in", "out"}, ""},
      {{"-c", "-q", "in", "out"}, Ask::kRun, "-q", {"in", "out"}, ""},
      {{"-c", "--", "in", "out"}, Ask::kRun, "--", {"in", "out"}, ""},
      {{"-c", "-", "in", "out"}, Ask::kRun, "-", {"in", "out"}, ""},
      {{"--config", "--help", "in", "out"}, Ask::kRun, "--help", {"in", "out"}, ""},
      {{"-c", "one.cfg", "-c", "two.cfg", "in", "out"}, Ask::kRun, "two.cfg", {"in", "out"}, ""},
      {{"-q", "-c", "x.cfg", "in", "out"}, Ask::kRun, "x.cfg", {"in", "out"}, "", true},
      {{"in", "out", "-c"}, Ask::kUsage, "", {}, "Error! -c needs a file name"},
      {{"in", "out", "--config"}, Ask::kUsage, "", {}, "Error! --config needs a file name"},
      {{"--config=", "in", "out"}, Ask::kUsage, "", {}, "Error! --config needs a file name"},
      {{"-c", "", "in", "out"}, Ask::kUsage, "", {}, "Error! -c needs a file name"},
      {{"-h", "-c"}, Ask::kUsage, "", {}, "Error! -c needs a file name"},
      {{"in", "out", "--", "-c", "x"}, Ask::kUsage, "", {},
       "Error! -c is not a net, a region, a zone or 00"},
      {{"--", "-c", "out"}, Ask::kRun, "", {"-c", "out"}, ""},
      {{"-cfile", "in", "out"}, Ask::kUsage, "", {}, "Error! Unknown option -cfile"},
      {{"--conf", "x", "in", "out"}, Ask::kUsage, "", {}, "Error! Unknown option --conf"},
      {{"--configs=x", "in", "out"}, Ask::kUsage, "", {}, "Error! Unknown option --configs=x"},
      {{"-c=x", "in", "out"}, Ask::kUsage, "", {}, "Error! Unknown option -c=x"},
      {{"-c", "x.cfg", "in"}, Ask::kUsage, "x.cfg", {}, ""},
  };
  for (const Case& c : cases) {
    const CommandLine line = Parse(c.arguments);
    const std::string text = Quoted(c.arguments);
    EXPECT_EQ(line.ask, c.ask) << text;
    EXPECT_EQ(line.config_file, c.config_file) << text;
    EXPECT_EQ(line.quiet, c.quiet) << text;
    EXPECT_TRUE(line.check_crc) << text;
    if (c.ask == Ask::kRun) {
      EXPECT_EQ(line.names, c.names) << text;
    }
    EXPECT_EQ(line.usage_error, c.usage_error) << text;
  }
}

// The values a repeatable option below was given, in their order.
std::vector<std::string>& RepeatedValues() {
  static std::vector<std::string> values;
  return values;
}

// An option that may be given many times is one more row of the table: its
// every value is taken, in the order given, among the other options.
TEST(CommandLineTest, ARepeatableValueOptionIsOneRow) {
  const ValueOption options[] = {
      kValueOptions[0],
      {"-l", "--list", "a list",
       [](std::string_view value, CommandLine*) { RepeatedValues().emplace_back(value); }},
  };
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> values;
    std::string config_file;
    std::string usage_error;
  };
  const std::vector<Case> cases = {
      {{"in", "out"}, {}, "", ""},
      {{"in", "out", "-l", "A"}, {"A"}, "", ""},
      {{"-l", "A", "in", "--list", "B", "out", "--list=C", "-c", "x", "-l", "-q"},
       {"A", "B", "C", "-q"}, "x", ""},
      {{"in", "out", "-l", "A", "-l"}, {"A"}, "", "Error! -l needs a list"},
      {{"in", "out", "--list="}, {}, "", "Error! --list needs a list"},
      {{"in", "out", "--", "-l", "A"}, {}, "", "Error! -l is not a net, a region, a zone or 00"},
  };
  for (const Case& c : cases) {
    RepeatedValues().clear();
    const CommandLine line = Parse(c.arguments, options);
    const std::string text = Quoted(c.arguments);
    EXPECT_EQ(RepeatedValues(), c.values) << text;
    EXPECT_EQ(line.config_file, c.config_file) << text;
    EXPECT_EQ(line.usage_error, c.usage_error) << text;
    EXPECT_EQ(line.ask, c.usage_error.empty() ? Ask::kRun : Ask::kUsage) << text;
  }
  // nodrix's own table has no such option.
  EXPECT_EQ(Parse({"in", "out", "-l", "A"}).usage_error, "Error! Unknown option -l");
}

// --max-age DAYS (or =DAYS) sets how old a stem's newest list may be, 14
// unless given, 0 for never; anything but digits up to 9999 is a usage
// error. It has no short form: an empty argument is a name, not it.
TEST(CommandLineTest, TakesTheMostAgeOfAList) {
  const std::string bad = "Error! --max-age needs a number of days, 0 to 9999";
  const struct {
    std::vector<std::string> arguments;
    int max_age;
    std::string usage_error;
  } cases[] = {
      {{"in", "out"}, 14, ""},
      {{"in", "out", "--max-age", "7"}, 7, ""},
      {{"--max-age=0", "in", "out"}, 0, ""},
      {{"in", "--max-age", "30", "out", "--max-age", "9999"}, 9999, ""},
      {{"in", "out", "--max-age", "007"}, 7, ""},
      {{"in", "out", "--max-age"}, 14, "Error! --max-age needs a number of days"},
      {{"in", "out", "--max-age="}, 14, "Error! --max-age needs a number of days"},
      {{"in", "out", "--max-age", "10000"}, 14, bad},
      {{"in", "out", "--max-age", "99999999999999999999"}, 14, bad},
      {{"in", "out", "--max-age", "-1"}, 14, bad},
      {{"in", "out", "--max-age", "1w"}, 14, bad},
      {{"in", "out", "--max-age", " 7"}, 14, bad},
      {{"in", "out", "--max-age7"}, 14, "Error! Unknown option --max-age7"},
      {{"in", "out", "", "461"}, 14, ""},
  };
  for (const auto& c : cases) {
    const CommandLine line = Parse(c.arguments);
    const std::string text = Quoted(c.arguments);
    EXPECT_EQ(line.usage_error, c.usage_error) << text;
    if (c.usage_error.empty()) {
      EXPECT_EQ(line.max_age, c.max_age) << text;
    }
  }
}

// -p LIST, --points LIST and --points=LIST add point lists, each one given
// in its order, among the other options; "-" may be the standard input of
// one list alone.
TEST(CommandLineTest, TakesPointListsInTheirOrder) {
  struct Case {
    std::vector<std::string> arguments;
    std::vector<std::string> point_lists;
    std::vector<std::string> names;  // with no usage error
    std::string usage_error;
  };
  const std::vector<Case> cases = {
      {{"in", "out"}, {}, {"in", "out"}, ""},
      {{"NODELIST", "aliases.txt", "2:5020", "-p", "POINTS24"}, {"POINTS24"},
       {"NODELIST", "aliases.txt", "2:5020"}, ""},
      {{"-p", "A", "in", "--points", "B", "out", "--points=C", "46", "-p", "-q"},
       {"A", "B", "C", "-q"}, {"in", "out", "46"}, ""},
      {{"-q", "-c", "x.cfg", "in", "out", "00", "-p", "R46PNT"}, {"R46PNT"}, {"in", "out", "00"}, ""},
      {{"in", "out", "-p", "-"}, {"-"}, {"in", "out"}, ""},
      {{"-", "out", "-p", "A"}, {"A"}, {"-", "out"}, ""},
      {{"in", "out", "-p", "A", "-p", "A"}, {"A", "A"}, {"in", "out"}, ""},
      {{"-", "out", "-p", "-"}, {}, {}, "Error! Only one list of a run may be -, the standard input"},
      {{"in", "out", "-p", "-", "--points=-"}, {}, {},
       "Error! Only one list of a run may be -, the standard input"},
      {{"in", "out", "-p"}, {}, {}, "Error! -p needs a point list"},
      {{"in", "out", "-p", "A", "--points"}, {}, {}, "Error! --points needs a point list"},
      {{"in", "out", "--points="}, {}, {}, "Error! --points needs a point list"},
      {{"in", "out", "-p", ""}, {}, {}, "Error! -p needs a point list"},
      {{"in", "out", "--", "-p", "A"}, {}, {}, "Error! -p is not a net, a region, a zone or 00"},
      {{"-pA", "in", "out"}, {}, {}, "Error! Unknown option -pA"},
      {{"--point=A", "in", "out"}, {}, {}, "Error! Unknown option --point=A"},
  };
  for (const Case& c : cases) {
    const CommandLine line = Parse(c.arguments);
    const std::string text = Quoted(c.arguments);
    EXPECT_EQ(line.usage_error, c.usage_error) << text;
    EXPECT_EQ(line.ask, c.usage_error.empty() ? Ask::kRun : Ask::kUsage) << text;
    if (!c.usage_error.empty()) continue;
    EXPECT_EQ(line.point_lists, c.point_lists) << text;
    EXPECT_EQ(line.names, c.names) << text;
  }
}

// -f FORMAT, --format FORMAT and --format=FORMAT choose the table's
// format, --charset NAME and --charset=NAME the names' code page (in
// either case), anywhere before "--"; the last one given counts. Without a
// value, or with a name of none, the option is a usage error that says so;
// unless given, neither is set, and the configuration's hold.
TEST(CommandLineTest, TakesTheFormatAndTheCharset) {
  const std::string no_format = " is not a format: alias, fidouser, golded, msged, lbdb";
  const std::string no_page = " is not a code page: cp437, cp850, cp866, koi8-r, latin1";
  struct Case {
    std::vector<std::string> arguments;
    std::string format;  // empty: none given
    bool code_page_given;
    CodePage code_page;
    std::string usage_error;
  };
  const std::vector<Case> cases = {
      {{"in", "out"}, "", false, CodePage::kNone, ""},
      {{"-f", "golded", "in", "out"}, "golded", false, CodePage::kNone, ""},
      {{"in", "out", "--format", "fidouser"}, "fidouser", false, CodePage::kNone, ""},
      {{"in", "--format=msged", "out"}, "msged", false, CodePage::kNone, ""},
      {{"in", "out", "461", "-f", "lbdb"}, "lbdb", false, CodePage::kNone, ""},
      {{"-f", "alias", "in", "out"}, "alias", false, CodePage::kNone, ""},
      {{"-f", "golded", "in", "out", "--format=lbdb", "-f", "msged"}, "msged", false,
       CodePage::kNone, ""},
      {{"--charset", "cp866", "in", "out"}, "", true, CodePage::kCp866, ""},
      {{"in", "out", "--charset=KOI8-R"}, "", true, CodePage::kKoi8R, ""},
      {{"in", "out", "--charset", "Latin1", "--charset=cp437"}, "", true, CodePage::kCp437, ""},
      {{"-f", "golded", "--charset", "CP850", "in", "out"}, "golded", true, CodePage::kCp850, ""},
      {{"in", "out", "-f"}, "", false, CodePage::kNone, "Error! -f needs a format"},
      {{"in", "out", "--format"}, "", false, CodePage::kNone, "Error! --format needs a format"},
      {{"in", "out", "--format="}, "", false, CodePage::kNone, "Error! --format needs a format"},
      {{"-f", "", "in", "out"}, "", false, CodePage::kNone, "Error! -f needs a format"},
      {{"in", "out", "--charset"}, "", false, CodePage::kNone,
       "Error! --charset needs a code page"},
      {{"--charset=", "in", "out"}, "", false, CodePage::kNone,
       "Error! --charset needs a code page"},
      {{"-f", "csv", "in", "out"}, "", false, CodePage::kNone, "Error! csv" + no_format},
      {{"-f", "Golded", "in", "out"}, "golded", false, CodePage::kNone, ""},
      {{"--format=golded ", "in", "out"}, "", false, CodePage::kNone,
       "Error! golded " + no_format},
      {{"--charset", "utf-8", "in", "out"}, "", false, CodePage::kNone, "Error! utf-8" + no_page},
      {{"--charset=koi8r", "in", "out"}, "", false, CodePage::kNone, "Error! koi8r" + no_page},
      // The first error is told, whatever comes after it.
      {{"-f", "csv", "--charset", "utf-8", "in", "out"}, "", false, CodePage::kNone,
       "Error! csv" + no_format},
      {{"-f", "csv", "-f", "golded", "in", "out"}, "golded", false, CodePage::kNone,
       "Error! csv" + no_format},
      // The argument after -f is its value, as getopt takes it.
      {{"-f", "-q", "in", "out"}, "", false, CodePage::kNone, "Error! -q" + no_format},
      {{"--charset", "-f", "golded", "in", "out"}, "", false, CodePage::kNone,
       "Error! -f" + no_page},
      {{"-fgolded", "in", "out"}, "", false, CodePage::kNone, "Error! Unknown option -fgolded"},
      {{"--formats=golded", "in", "out"}, "", false, CodePage::kNone,
       "Error! Unknown option --formats=golded"},
      {{"-f=golded", "in", "out"}, "", false, CodePage::kNone, "Error! Unknown option -f=golded"},
      {{"in", "out", "--", "-f", "golded"}, "", false, CodePage::kNone,
       "Error! -f is not a net, a region, a zone or 00"},
  };
  for (const Case& c : cases) {
    const CommandLine line = Parse(c.arguments);
    const std::string text = Quoted(c.arguments);
    EXPECT_EQ(line.usage_error, c.usage_error) << text;
    EXPECT_EQ(line.ask, c.usage_error.empty() ? Ask::kRun : Ask::kUsage) << text;
    EXPECT_EQ(line.format == nullptr ? "" : line.format->name, c.format) << text;
    EXPECT_EQ(line.code_page_given, c.code_page_given) << text;
    EXPECT_EQ(line.code_page, c.code_page) << text;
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

// A selector holds no more bytes than a line of a list: up to that, every
// valid form is one whatever its digits; past it, the error line shows its
// first 40 bytes.
TEST(CommandLineTest, ASelectorLongerThanALineIsAUsageError) {
  const std::vector<std::string> good = {std::string(255, '1'), "2:" + std::string(253, '1'),
                                         std::string(254, '1') + ":",
                                         std::string(100, '2') + ":" + std::string(154, '3')};
  for (const std::string& selector : good) {
    const CommandLine line = Parse({"in", "out", "46", selector});
    EXPECT_EQ(line.ask, Ask::kRun) << selector.size();
  }
  const std::vector<std::string> bad = {std::string(256, '1'), "2:" + std::string(254, '1'),
                                        std::string(300, 'x'), std::string(100000, '9')};
  for (const std::string& selector : bad) {
    const CommandLine line = Parse({"in", "out", "46", selector, "461"});
    EXPECT_EQ(line.ask, Ask::kUsage) << selector.size();
    EXPECT_EQ(line.usage_error,
              "Error! " + selector.substr(0, 40) + "... is not a net, a region, a zone or 00");
  }
}

}  // namespace
}  // namespace nodrix
