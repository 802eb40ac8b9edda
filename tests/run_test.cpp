// The run as a whole: command line, console, exit status, and what happens
// to the output file on every path.

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "e2e.h"

namespace nodrix_test {
namespace {

using NameList = std::vector<std::string>;

// The usage screen; its last line names the manual of the platform.
const std::string kUsage =
    "  Usage: nodrix <in_file> <out_file> [net or region]\r\n"
    "Example: nodrix pnt4606.ndl kelmor.txt\r\n"
    "         nodrix nodelist.225 tsysops.txt 4606\r\n"
    "         nodrix nodelist.225 sysops.txt 00\r\n"
    "         nodrix nodelist.225 zone2.txt 2:\r\n"
    "         nodrix nodelist.225 nets.txt 4606 4607 2:5020\r\n"
    "         nodrix -q NODELIST aliases.txt 2:5020\r\n"
    "         nodrix NODELIST aliases.txt 2:5020 -p POINTS24\r\n"
    "         unzip -p NODELIST.Z22 | nodrix - aliases.txt 00\r\n"
    "Options: -q, --quiet    leaves out routine lines: errors, warnings and Nothing to do stay\r\n"
    "         --no-crc       converts a list whose CRC does not match\r\n"
    "         -u, --update   also writes the list nodediffs make (NODELIST.nnn)\r\n"
    "         -c FILE        reads FILE in place of nodrix.cfg (--config FILE)\r\n"
    "         -p LIST        adds the points of the point list LIST (--points LIST)\r\n"
    "         -f FORMAT      writes a table as alias, fidouser, golded, msged, lbdb\r\n"
    "         --charset NAME writes the names of code page NAME (cp866...) in UTF-8\r\n"
    "         --max-age DAYS warns when a stem's newest list is older (14; 0: never)\r\n"
    "         --             ends the options\r\n"
    "         -h, --help     this screen; -V, --version: the version\r\n"
    "  Input: a list, its zip or gzip archive, or - for the standard input;\r\n"
    "         a stem (NODELIST) reads the newest NODELIST.nnn or NODELIST.Znn\r\n"
    "         and the newer NODEDIFFs; a NODEDIFF is applied to its list\r\n"
    " Select: a net or a region (4606), 00 for the whole list, a zone (2:),\r\n"
    "         or a net or region of one zone (2:5020); none: a point list\r\n"
    " Config: nodrix.cfg in the current directory or -c FILE (templates, appending)\r\n"
    " Manual: " + std::string(UnderWine() ? "nodrix.txt, beside nodrix.exe" : "man nodrix") +
    "\r\n\r\n";

const std::string kAppend = "ReRecordingOutFile no\r\n";

struct UnwritableCase {
  std::string out;
  std::string console;  // after the banner
};

// The run's tests on every platform (Base EndToEndTest) and on POSIX only
// (Base PosixOnlyTest).
template <typename Base>
class RunFixture : public Base {
 protected:
  // Runs every case in either mode: each is an error and leaves no file
  // behind, in the scratch directory or in its directory "adir".
  void ExpectUnwritable(const std::vector<UnwritableCase>& cases) {
    for (const bool append : {false, true}) {
      this->Write("nodrix.cfg", append ? kAppend : "");
      const NameList before = this->Names();
      for (const UnwritableCase& c : cases) {
        const RunResult r = this->Run({"in", c.out});
        EXPECT_EQ(r.exit_status, 1) << c.out << " " << append;
        EXPECT_EQ(AfterBanner(r.out), c.console) << c.out << " " << append;
      }
      EXPECT_EQ(this->Names(), before) << append;
      EXPECT_EQ(ScratchNames(this->Path("adir")), NameList{}) << append;
    }
  }
};

using RunTest = RunFixture<EndToEndTest>;
using RunPosixTest = RunFixture<PosixOnlyTest>;

TEST_F(RunTest, AWrongArgumentCountShowsTheUsageScreen) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"in"}}) {
    Write("in", "Boss,2:461/12\r\nPoint,1,A,B,C,D\r\n");
    const RunResult r = Run(args);
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_EQ(AfterBanner(r.out), kUsage);
    EXPECT_EQ(Names(), NameList{"in"});
  }
}

// Options stand anywhere before "--", which ends them so that a name may
// open with '-': "--help" or "--version" among them is answered alone, and
// an unknown one is named above the usage screen.
TEST_F(RunTest, OptionsStandAnywhereBeforeTheDoubleDash) {
  const auto unknown = [](const std::string& option) {
    return "Error! Unknown option " + option + "\r\n\r\n" + kUsage;
  };
  const struct {
    std::vector<std::string> args;
    int exit_status;
    std::string after_banner;
  } cases[] = {
      {{"--help"}, 0, kUsage},
      {{"-h"}, 0, kUsage},
      {{"-q", "--help"}, 0, kUsage},
      {{"-h", "-V", "461", "x"}, 0, kUsage},
      {{"--help", "out"}, 0, kUsage},
      {{"in", "out", "--help"}, 0, kUsage},
      {{"-help"}, 2, unknown("-help")},
      {{"--Help"}, 2, unknown("--Help")},
      {{"-H"}, 2, unknown("-H")},
      {{"-v"}, 2, unknown("-v")},
      {{"-x", "a", "b"}, 2, unknown("-x")},
      {{"in", "out", "461", "-x"}, 2, unknown("-x")},
      {{"--"}, 2, kUsage},
      {{"--quiet", "--no-crc", "--frobnicate", "in", "out"}, 2, unknown("--frobnicate")},
      {{"-q", "in"}, 2, kUsage},
      {{"--", "--help", "out"}, 1, "Error! Unable to open --help\r\n" + NoList("--help")},
      {{"--no-crc", "--", "-V", "out", "461"}, 1, "Error! Unable to open -V\r\n" + NoList("-V")},
      {{"in", "out", "--no-crc"}, 1, "Error! Unable to open in\r\n" + NoList("in")},
      {{"in", "out", "-c"}, 2, "Error! -c needs a file name\r\n\r\n" + kUsage},
      {{"--config", "in", "out"}, 2, kUsage},
      {{"--config=", "in", "out"}, 2, "Error! --config needs a file name\r\n\r\n" + kUsage},
      {{"-c", "--help", "in", "out"}, 1,
       "Error! Unable to read --help\r\n" + Reason("No such file or directory", "File not found.")},
      {{"--", "-c", "out"}, 1, "Error! Unable to open -c\r\n" + NoList("-c")},
  };
  for (const auto& c : cases) {
    const RunResult r = Run(c.args);
    EXPECT_EQ(r.exit_status, c.exit_status) << c.args[0];
    // Under -q a usage error is its lines alone, with no banner.
    const bool quiet = std::find(c.args.begin(), c.args.end(), "-q") != c.args.end() ||
                       std::find(c.args.begin(), c.args.end(), "--quiet") != c.args.end();
    if (quiet && c.exit_status == 2) {
      EXPECT_EQ(r.out, c.after_banner) << c.args[0];
    } else {
      EXPECT_EQ(AfterBanner(r.out), c.after_banner) << c.args[0];
    }
    EXPECT_EQ(Names(), NameList{}) << c.args[0];
  }
}

// A usage error of a run whose table would go to the standard output
// writes every line to the standard error, the banner too; under -q its
// error line and the usage screen alone, wherever -q stands.
TEST_F(RunTest, AUsageErrorKeepsTheStandardOutputOfATableAndQuietLeavesOutTheBanner) {
  const std::string unknown = "Error! Unknown option -x\r\n\r\n" + kUsage;
  const std::string no_list = "Error! -p needs a point list\r\n\r\n" + kUsage;
  const struct {
    std::vector<std::string> args;
    bool to_error;  // the lines go to the standard error
    bool banner;    // after the banner
    std::string lines;
  } cases[] = {
      {{"in", "-", "-x"}, true, true, unknown},
      {{"-x", "in", "-"}, true, true, unknown},
      {{"in", "-", "2:5020/1"}, true, true,
       "Error! 2:5020/1 is not a net, a region, a zone or 00\r\n\r\n" + kUsage},
      {{"-q", "in", "-", "-p"}, true, false, no_list},
      {{"-q", "-x", "in", "out"}, false, false, unknown},
      {{"-x", "-q", "in", "out"}, false, false, unknown},
      {{"-q", "in", "out", "-p"}, false, false, no_list},
      {{"-q", "in"}, false, false, kUsage},
  };
  for (const auto& c : cases) {
    RunOptions options;
    options.capture_err = true;
    const RunResult r = Run(c.args, options);
    const std::string what = c.args[0] + " " + c.args[1];
    EXPECT_EQ(r.exit_status, 2) << what;
    const std::string& lines = c.to_error ? r.err : r.out;
    EXPECT_EQ(c.banner ? AfterBanner(lines) : lines, c.lines) << what;
    EXPECT_EQ(c.to_error ? r.out : r.err, "") << what;
    EXPECT_EQ(Names(), NameList{}) << what;
  }
}

// A quiet run leaves out the routine lines (the banner, " Reading",
// " Please, wait...", " Create", " Passed over", the farewell) and shows
// what needs a look: warnings, " Nothing to do!" and its reason, errors.
// Its exit statuses are those of any run, wherever -q stands.
TEST_F(RunTest, AQuietRunShowsWhatNeedsALook) {
  const std::string points = "Boss,2:461/12\r\nPoint,1,A,B,C,D\r\nPoint,2x,A,B,C,D\r\n";
  const std::string nodelist = "Host,461,N,T,Bob\r\n,1,N,T,Ann\r\n";
  const struct {
    const char* what;
    std::string config;
    std::string list;
    std::vector<std::string> args;  // -q is added before and after them
    int exit_status;
    std::string console;
  } cases[] = {
      {"converted, lines passed over", "", points, {"in", "out"}, 0, ""},
      {"the newest list of a stem", "", points, {"i", "out"}, 0, ""},
      {"a warning of nodrix.cfg", "For_Point &node &Fullname\r\n", points, {"in", "out"}, 0,
       " Warning! nodrix.cfg line 1 has &Fullname, which is no macro\r\n"},
      {"a word of one letter at a template's end", "For_Point &fullname &x\r\n", points,
       {"in", "out"}, 0, " Warning! nodrix.cfg line 1 has &x, which is no macro\r\n"},
      {"nothing to do", "", points, {"in", "out", "9999"}, 0,
       " Nothing to do!\r\n  no Boss line for 9999\r\n"},
      {"a selector that selects nothing", "", nodelist, {"in", "out", "461", "2:5002"}, 0,
       " Warning! 2:5002 selects nothing in in\r\n"},
      {"an error", "", points, {"missing", "out"}, 1,
       "Error! Unable to open missing\r\n" + NoList("missing")},
  };
  for (const auto& c : cases) {
    for (const bool first : {true, false}) {
      Write("nodrix.cfg", c.config);
      Write(c.args[0] == "i" ? "i.001" : "in", c.list);
      std::vector<std::string> args = c.args;
      args.insert(first ? args.begin() : args.end(), first ? "-q" : "--quiet");
      const RunResult r = Run(args);
      EXPECT_EQ(r.exit_status, c.exit_status) << c.what;
      EXPECT_EQ(r.out, c.console) << c.what;
      std::filesystem::remove(Path("in"));
      std::filesystem::remove(Path("i.001"));
    }
  }
}

// "-" as the input is the standard input, a pipe or a file.
TEST_F(RunTest, ADashReadsTheStandardInput) {
  Write("list", "Boss,2:461/12\r\nPoint,1,A,B,C,D\r\n");
  RunOptions from_list;
  from_list.in_file = Path("list");
  const RunResult r = Run({"-", "out"}, from_list);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(AfterBanner(r.out), Created("out"));
  EXPECT_EQ(Read("out"), Hard(" \r\n2:461/12.1 12.1~C\r\n"));
}

TEST_F(RunTest, ALoneVersionOptionWritesTheBannerLineAlone) {
  // The banner line of any run: the one after the opening empty line.
  const std::string usage_screen = Run({}).out;
  const std::size_t end = usage_screen.find("\r\n", 2) + 2;
  const std::string banner = usage_screen.substr(2, end - 2);
  EXPECT_EQ(banner.rfind(" nodrix " NODRIX_VERSION " ", 0), 0u) << banner;
  for (const std::string option : {"--version", "-V"}) {
    const RunResult r = Run({option});
    EXPECT_EQ(r.exit_status, 0) << option;
    EXPECT_EQ(r.out, banner) << option;
  }
  EXPECT_EQ(Names(), NameList{});
}

TEST_F(RunTest, AMissingInputIsAnErrorAndLeavesTheOutput) {
  Write("out", "old");
  const RunResult r = Run({"missing", "out"});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(AfterBanner(r.out), "Error! Unable to open missing\r\n" + NoList("missing"));
  EXPECT_EQ(Read("out"), "old");
  EXPECT_EQ(Names(), NameList{"out"});
}

TEST_F(RunTest, ADirectoryAsInputCountsAsMissing) {
  mkdir(Path("adir").c_str(), 0755);
  const RunResult r = Run({"adir", "out", "00"});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(AfterBanner(r.out),
            "Error! Unable to open adir\r\n" + Reason("Is a directory", "Is a directory"));
  EXPECT_EQ(Names(), NameList{"adir"});
}

// Found at the input check: nothing is staged and " Please, wait..." is not
// written.
TEST_F(RunTest, AnInputThatExistsButCannotBeOpenedIsAnError) {
  // A socket is there for stat but refuses open(2), whoever runs the test.
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string path = Path("sock");
  ASSERT_LT(path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  ASSERT_EQ(bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  Write("out", "old");
  const RunResult r = Run({"sock", "out"});
  close(sock);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(AfterBanner(r.out), "Error! Unable to open sock\r\n" +
                                    Reason("No such device or address", "Invalid parameter."));
  EXPECT_EQ(Read("out"), "old");
  EXPECT_EQ(Names(), (NameList{"out", "sock"}));
}

TEST_F(RunTest, AnInputThatFailsToReadIsAnError) {
  // Reading a process's memory at offset 0 fails, though the open succeeds.
  Write("out", "old");
  const RunResult r = Run({"/proc/self/mem", "out"});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(AfterBanner(r.out), " Please, wait...\r\nError! Unable to read /proc/self/mem\r\n" +
                                    Reason("Input/output error", "Not ready."));
  EXPECT_EQ(Read("out"), "old");
  EXPECT_EQ(Names(), NameList{"out"});
}

TEST_F(RunTest, NothingProducedLeavesAnOldOutputAndCreatesNoNewOne) {
  Write("in", "; no points here\r\n; nor nodes\r\n");
  RunResult r = Run({"in", "new"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(AfterBanner(r.out), Nothing(kNoBossLine));
  EXPECT_EQ(Names(), NameList{"in"});

  Write("out", "old\r\n");
  r = Run({"in", "out", "461"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(AfterBanner(r.out), Nothing(kNoSectionLine));
  EXPECT_EQ(Read("out"), "old\r\n");
  EXPECT_EQ(Names(), (NameList{"in", "out"}));
}

// In either mode, and whichever name leads to the list.
TEST_F(RunTest, InputAndOutputNamingOneFileIsRefused) {
  const std::string list = "Boss,2:461/12\r\nPoint,1,A,B,C,D\r\n\x1A";
  Write("list", list);
  ASSERT_EQ(symlink("list", Path("soft").c_str()), 0);
  ASSERT_EQ(link(Path("list").c_str(), Path("hard").c_str()), 0);
  for (const bool append : {false, true}) {
    Write("nodrix.cfg", append ? kAppend : "");
    for (const std::string& out : NameList{"list", "./list", "soft", "hard", Path("list"),
                                           Path("soft")}) {
      const RunResult r = Run({"list", out});
      EXPECT_EQ(r.exit_status, 1) << out << " " << append;
      EXPECT_EQ(AfterBanner(r.out), SameFile("list")) << out << " " << append;
      EXPECT_EQ(Read("list"), list) << out << " " << append;
    }
    EXPECT_EQ(Names(), (NameList{"hard", "list", "nodrix.cfg", "soft"}));
  }
}


// A run in its folder's turn removes the temporary files that runs which
// were killed left there; no other file, and none elsewhere.
TEST_F(RunTest, TemporaryFilesLeftByKilledRunsAreRemoved) {
  Write("in", ManyPoints(1));
  std::filesystem::create_directory(Path("other"));
  for (const std::string name : {".nodrix-a1B2c3", ".nodrix-zzzzzz", "other/.nodrix-q1w2e3"})
    Write(name, "left\r\n");
  // Nor the list another run builds from its diffs, out of this folder's
  // turn.
  for (const std::string name : {".nodrix-ab", ".nodrix-abcdefg", "x.nodrix-abcdef",
                                 ".nodrix-list-a1B2c3"})
    Write(name, "kept\r\n");
  const RunResult r = Run({"in", "out"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(Names(), (NameList{".nodrix-ab", ".nodrix-abcdefg", ".nodrix-list-a1B2c3", "in",
                               "other", "out", "x.nodrix-abcdef"}));
  EXPECT_TRUE(std::filesystem::exists(Path("other/.nodrix-q1w2e3")));
  // A run that writes nothing takes its turn all the same.
  Write(".nodrix-r4t5y6", "left\r\n");
  Write("empty", "");
  EXPECT_EQ(Run({"empty", "out2"}).exit_status, 1);
  EXPECT_FALSE(std::filesystem::exists(Path(".nodrix-r4t5y6")));
}

TEST_F(RunTest, AnOutputThatCannotBeWrittenIsAnError) {
  Write("in", ManyPoints(1));
  mkdir(Path("adir").c_str(), 0755);
  ExpectUnwritable({
      {"missing/out", "Error! Unable to write missing/out\r\n" +
                          Reason("No such file or directory", "Path not found.",
                                 "locking the folder missing")},
      {"adir", "Error! Unable to write adir\r\n" + Reason("Is a directory", "Is a directory")},
      {"in/below", "Error! Unable to write in/below\r\n" +
                       Reason("Not a directory", "Path not found.",
                              "locking the folder in")},
  });
}

// POSIX only: dangling and looping links, /dev/full, strerror's messages.
TEST_F(RunPosixTest, AnOutputThatCannotBeWrittenIsAnError) {
  Write("in", ManyPoints(5000));
  mkdir(Path("adir").c_str(), 0755);
  ASSERT_EQ(symlink("nowhere/out", Path("dangling").c_str()), 0);
  ASSERT_EQ(symlink("adir", Path("dirlink").c_str()), 0);
  ASSERT_EQ(symlink("loop", Path("loop").c_str()), 0);
  ExpectUnwritable({
      {"dangling", "Error! Unable to write dangling\r\n"
                   "  No such file or directory (locking the folder ./nowhere)\r\n"},
      {"dirlink", "Error! Unable to write dirlink\r\n  Is a directory\r\n"},
      {"loop", "Error! Unable to write loop\r\n  Too many levels of symbolic links\r\n"},
      {"/dev/full", " Please, wait...\r\nError! Unable to write /dev/full\r\n"
                    "  No space left on device\r\n"},
  });
}

struct NameCase {
  std::string in, out;
  // The output's name in " Create ": on POSIX the bytes as given; under
  // Wine, whose ANSI code page is 1252 in the C.UTF-8 locale
  // (tests/wine_e2e.sh), that code page's bytes for the characters.
  std::string echo_on_wine;
};

// Names in Cyrillic and Greek open as input and output, whatever the
// code page holds, and the output's name is echoed.
TEST_F(RunTest, NamesOutsideTheCodePageWork) {
  const std::vector<NameCase> cases = {
      {"Точки.pnt", "Псевдонимы.txt", "??????????.txt"},
      {"Σημεία.pnt", "Ψευδώνυμα.txt", "?e?d???\xB5" "a.txt"},
  };
  for (const NameCase& c : cases) {
    Write(c.in, "Boss,2:461/12\r\nPoint,1,A,B,Ivan_Petrov,D\r\n");
    const RunResult r = Run({c.in, c.out});
    EXPECT_EQ(r.exit_status, 0) << c.out;
    EXPECT_EQ(AfterBanner(r.out), Created(UnderWine() ? c.echo_on_wine : c.out)) << c.out;
    EXPECT_EQ(Read(c.out), Hard(" \r\n2:461/12.1 12.1~Ivan~Petrov\r\n")) << c.out;
    NameList names = {c.in, c.out};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(Names(), names) << c.out;
    unlink(Path(c.in).c_str());
    unlink(Path(c.out).c_str());
  }
}

// A name too long for a console line of 255 bytes keeps its end, where
// the file's own name stands, behind "...".
TEST_F(RunTest, LongNamesAreUsedWholeAndEchoedCut) {
  // A path of more than 255 bytes through two long directory names.
  const std::string a(200, 'a'), b(100, 'b');
  mkdir(Path(a).c_str(), 0755);
  mkdir(Path(a + "/" + b).c_str(), 0755);
  const std::string missing = a + "/" + b + "/missing";
  const RunResult r = Run({missing, "out"});
  EXPECT_EQ(r.exit_status, 1);
  const std::string opening = "Error! Unable to open ...";
  const std::string line = opening + missing.substr(missing.size() - (255 - opening.size()));
  ASSERT_EQ(line.size(), 255u);
  // The reason keeps its opening and the end of the folder it names.
  std::string reason = NoList("missing", "");
  reason.resize(reason.size() - 2);  // its line end
  const std::string folder = a + "/" + b;
  reason += "..." + folder.substr(folder.size() - (255 - reason.size() - 3));
  ASSERT_EQ(reason.size(), 255u);
  EXPECT_EQ(AfterBanner(r.out), line + "\r\n" + reason + "\r\n");

  const std::string in = a + "/" + b + "/points", out = a + "/" + b + "/aliases";
  Write(in, "Boss,2:461/12\r\nPoint,1,A,B,C,D\r\n");
  const RunResult made = Run({in, out});
  EXPECT_EQ(made.exit_status, 0);
  const std::string created = " Create ..." + out.substr(out.size() - (255 - 11));
  EXPECT_EQ(AfterBanner(made.out), " Please, wait...\r\n" + created + "\r\n" + kFarewell);
  EXPECT_EQ(Read(out), " \r\n2:461/12.1 12.1\xFF" "C\r\n");
}

}  // namespace
}  // namespace nodrix_test
