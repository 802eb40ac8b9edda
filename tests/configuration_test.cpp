// nodrix.cfg in the directory nodrix runs in, or the file -c names:
// templates, appending, and a configuration that cannot be read.

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e.h"

namespace nodrix_test {
namespace {

const std::string kPoints =
    "Boss,2:461/12\r\nPoint,3,My_Station,Some_Town,Ivan_Petrov,7-000,300,XA\r\n";
const std::string kNodes =
    "Host,461,First_Net,Town_C,Bob_Stone,1-003,300,CM\r\n"
    ",1,Node_One,Town_D,Carl_Ray_Smith,1-004,300,CM\r\n";

constexpr char kAppendKey[] = "ReRecordingOutFile no\r\n";

class ConfigurationTest : public EndToEndTest {};

TEST_F(ConfigurationTest, ACustomPointTemplate) {
  Write("nodrix.cfg", "For_Point &zone:&net/&node.&point &station &fullname (&surname)\r\n");
  Write("pnt", kPoints);
  const RunResult r = Run({"pnt", "out"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(Read("out"),
            Hard(" \r\n2:461/12.3 2:461/12.3~My~Station~Ivan~Petrov~(Petrov)\r\n"));
}

TEST_F(ConfigurationTest, ACustomNodeTemplate) {
  Write("nodrix.cfg", "; node aliases\r\nFor_Node &surname_&node &point\r\n");
  Write("nl", kNodes);
  const RunResult r = Run({"nl", "out", "461"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(Read("out"), Hard(" \r\n2:461/0 Stone~0~&point\r\n2:461/1 Smith~1~&point\r\n"));
}

// &location is the field after the station's name, hardened, in a point
// list, in a nodelist's nodes and in the points of its sections.
TEST_F(ConfigurationTest, TheLocationInPointAndNodeTemplates) {
  struct Case {
    const char* what;
    std::string config;
    std::string list;
    std::vector<std::string> args;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"a point list", "For_Point &location/&fullname\r\n", kPoints, {"pnt", "out"},
       " \r\n2:461/12.3 Some~Town/Ivan~Petrov\r\n"},
      {"a nodelist's nodes", "For_Node &node@&location &station\r\n", kNodes,
       {"pnt", "out", "461"},
       " \r\n2:461/0 0@Town~C~First~Net\r\n2:461/1 1@Town~D~Node~One\r\n"},
      {"a point of a section", "For_Point &point in &location\r\nFor_Node &location\r\n",
       "Host,11,N,Far Town,Jo\r\n,3,N,Near_Town,Ko\r\nPoint,7,P,Point Town,Lu\r\n",
       {"pnt", "out", "11"},
       " \r\n2:11/0 Far~Town\r\n2:11/3 Near~Town\r\n2:11/3.7 7~in~Point~Town\r\n"},
  };
  for (const Case& c : cases) {
    Write("nodrix.cfg", c.config);
    Write("pnt", c.list);
    const RunResult r = Run(c.args);
    EXPECT_EQ(r.exit_status, 0) << c.what;
    EXPECT_EQ(Read("out"), Hard(c.expected)) << c.what;
  }
}

TEST_F(ConfigurationTest, AnEmptyTemplateLeavesTheAddress) {
  Write("nodrix.cfg", "For_Point \r\n");
  Write("pnt", kPoints);
  Run({"pnt", "out"});
  EXPECT_EQ(Read("out"), " \r\n2:461/12.3 \r\n");
}

struct AppendCase {
  const char* what;
  std::string before;  // empty: no output file yet
  std::string after;
};

TEST_F(ConfigurationTest, ReRecordingOffAppends) {
  const std::string added = Hard(" \r\n2:461/12.3 12.3~Ivan~Petrov\r\n");
  const std::vector<AppendCase> cases = {
      {"to an existing output", "old\r\n", "old\r\n" + added},
      {"in place of a trailing Ctrl-Z", "old\r\n\x1A", "old\r\n" + added},
      {"after a last line ended first", "old\r\nold", "old\r\nold\r\n" + added},
      {"after a last line cut at its Ctrl-Z and ended", "old\x1A", "old\r\n" + added},
      {"to a missing output", "", added},
  };
  Write("nodrix.cfg", "ReRecordingOutFile no\r\n");
  Write("pnt", kPoints);
  for (const AppendCase& c : cases) {
    unlink(Path("out").c_str());
    if (!c.before.empty()) Write("out", c.before);
    const RunResult r = Run({"pnt", "out"});
    EXPECT_EQ(r.exit_status, 0) << c.what;
    EXPECT_EQ(AfterBanner(r.out), Created("out")) << c.what;
    EXPECT_EQ(Read("out"), c.after) << c.what;
  }
}

// A run that writes no entry leaves the table alone when it appends too:
// no separator line is added, and the file is the same file, with its
// bytes (its Ctrl-Z too) and its time; with no table, none is made.
TEST_F(ConfigurationTest, AppendingNothingLeavesTheTableAloneOrCreatesNothing) {
  Write("nodrix.cfg", "ReRecordingOutFile no\r\n");
  Write("pnt", "Boss,2:461/12\r\n");
  RunResult r = Run({"pnt", "out"});
  EXPECT_EQ(AfterBanner(r.out), Nothing("no point line after a Boss line"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"nodrix.cfg", "pnt"}));

  Write("out", "old\r\n\x1A");
  const auto time = std::filesystem::last_write_time(Path("out")) - std::chrono::hours(1);
  std::filesystem::last_write_time(Path("out"), time);
  struct stat before {};
  ASSERT_EQ(stat(Path("out").c_str(), &before), 0);
  for (const std::string selector : {"", "9999"}) {
    r = Run(selector.empty() ? std::vector<std::string>{"pnt", "out"}
                             : std::vector<std::string>{"pnt", "out", selector});
    EXPECT_EQ(r.exit_status, 0) << selector;
    EXPECT_NE(r.out.find("\r\n Nothing to do!\r\n"), std::string::npos) << selector;
    EXPECT_EQ(Read("out"), "old\r\n\x1A") << selector;
    struct stat after {};
    ASSERT_EQ(stat(Path("out").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << selector;
    EXPECT_EQ(std::filesystem::last_write_time(Path("out")), time) << selector;
    EXPECT_EQ(Names(), (std::vector<std::string>{"nodrix.cfg", "out", "pnt"})) << selector;
  }
}

TEST_F(ConfigurationTest, AConfigurationThatCannotBeReadIsAnError) {
  // Opening a process's memory succeeds; reading it at offset 0 fails.
  ASSERT_EQ(symlink("/proc/self/mem", Path("nodrix.cfg").c_str()), 0);
  Write("pnt", kPoints);
  Write("out", "old\r\n");
  const RunResult r = Run({"pnt", "out"});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(AfterBanner(r.out), "Error! Unable to read nodrix.cfg\r\n" +
                                    Reason("Input/output error", "Not ready."));
  EXPECT_EQ(Read("out"), "old\r\n");
  EXPECT_EQ(Names(), (std::vector<std::string>{"nodrix.cfg", "out", "pnt"}));
}

// A directory or a file saved as UTF-16 is no configuration to run with:
// the run stops before the output is touched.
TEST_F(ConfigurationTest, AConfigurationThatIsNoTextFileIsAnError) {
  const struct {
    const char* what;
    std::string bytes;  // empty: a directory
    std::string reason;
  } cases[] = {
      {"a directory", "", Reason("Is a directory", "Is a directory")},
      {"UTF-16, little-endian", std::string("\xFF\xFE" "F\0o\0r\0_\0P\0", 12),
       "  saved as UTF-16: save it as ANSI or UTF-8\r\n"},
      {"UTF-16, big-endian", std::string("\xFE\xFF\0F\0o\0r\0_\0P", 12),
       "  saved as UTF-16: save it as ANSI or UTF-8\r\n"},
  };
  Write("pnt", kPoints);
  Write("out", "old\r\n");
  for (const auto& c : cases) {
    std::filesystem::remove_all(Path("nodrix.cfg"));
    if (c.bytes.empty()) {
      mkdir(Path("nodrix.cfg").c_str(), 0755);
    } else {
      Write("nodrix.cfg", c.bytes);
    }
    const RunResult r = Run({"pnt", "out"});
    EXPECT_EQ(r.exit_status, 1) << c.what;
    EXPECT_EQ(AfterBanner(r.out), "Error! Unable to read nodrix.cfg\r\n" + c.reason) << c.what;
    EXPECT_EQ(Read("out"), "old\r\n") << c.what;
    EXPECT_EQ(Names(), (std::vector<std::string>{"nodrix.cfg", "out", "pnt"})) << c.what;
  }
}

// A UTF-8 file is no UTF-16 one, whatever its first bytes.
TEST_F(ConfigurationTest, AUtf8ConfigurationWithAMarkIsRead) {
  Write("nodrix.cfg", "\xEF\xBB\xBF" "For_Point &point\r\n");
  Write("pnt", kPoints);
  const RunResult r = Run({"pnt", "out"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(Read("out"), Hard(" \r\n2:461/12.3 3\r\n"));
}

// Each line read otherwise than meant gets a warning line before the run
// goes on with what was read; a quiet run shows them too, and nothing else.
TEST_F(ConfigurationTest, LinesTakenOtherwiseThanMeantAreWarnedAbout) {
  Write("nodrix.cfg",
        "# point aliases\r\n"
        "\r\n"
        "  \t\r\n"
        "For_Pointe &node\r\n"
        "  For_Point &fullname\r\n"
        "ReRecordingOutFile off\r\n"
        "Complete.\r\n"
        "nothing read\r\n");
  Write("pnt", kPoints);
  const std::string warnings =
      " Warning! nodrix.cfg line 4 is not understood\r\n"
      " Warning! nodrix.cfg line 5 has its key after the line's start\r\n"
      " Warning! nodrix.cfg line 6 has a ReRecordingOutFile value other than yes or no\r\n";
  // The value is still cut as many bytes from the line's start as the key
  // is long.
  const std::string aliases = Hard(" \r\n2:461/12.3 t~Ivan~Petrov\r\n");
  for (const bool quiet : {false, true}) {
    unlink(Path("out").c_str());
    const RunResult r = quiet ? Run({"-q", "pnt", "out"}) : Run({"pnt", "out"});
    EXPECT_EQ(r.exit_status, 0) << quiet;
    EXPECT_EQ(quiet ? r.out : AfterBanner(r.out), quiet ? warnings : warnings + Created("out"))
        << quiet;
    EXPECT_EQ(Read("out"), aliases) << quiet;
  }
}

// A yes after a no does not switch appending off again: it is warned of,
// and the table is appended to.
TEST_F(ConfigurationTest, AYesAfterANoIsWarnedOfAndTheTableAppendedTo) {
  Write("nodrix.cfg", "ReRecordingOutFile no\r\n; later\r\nReRecordingOutFile yes\r\n");
  Write("pnt", kPoints);
  Write("out", "old\r\n");
  const RunResult r = Run({"pnt", "out"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(AfterBanner(r.out),
            " Warning! nodrix.cfg line 3: yes cannot undo the no of line 1: the table is "
            "appended to\r\n" +
                Created("out"));
  EXPECT_EQ(Read("out"), "old\r\n" + Hard(" \r\n2:461/12.3 12.3~Ivan~Petrov\r\n"));
}

// The warnings are told as soon as nodrix.cfg is read: before an error about
// the input too.
TEST_F(ConfigurationTest, TheWarningsComeBeforeAnError) {
  Write("nodrix.cfg", "For_Point\r\n");
  const RunResult r = Run({"missing", "out"});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(AfterBanner(r.out), " Warning! nodrix.cfg line 1 is not understood\r\n"
                                "Error! Unable to open missing\r\n" + NoList("missing"));
}

// A folder beside the scratch directory, and the name that leads to it
// from there: a configuration elsewhere.
struct Elsewhere {
  ScratchDir dir;
  std::string Relative(const std::string& name) const {
    return "../" + std::filesystem::path(dir.path()).filename().string() + "/" + name;
  }
};

// -c FILE, --config FILE and --config=FILE read FILE in place of nodrix.cfg,
// which is then not read: its templates and its appending hold.
TEST_F(ConfigurationTest, TheFileThatDashCNamesIsReadInPlaceOfNodrixCfg) {
  const Elsewhere elsewhere;
  WriteFile(elsewhere.dir / "fido.cfg", "For_Point &point &fullname\r\n" + std::string(kAppendKey));
  mkdir(Path("sub").c_str(), 0755);
  Write("sub/fido.cfg", "For_Point sub &point\r\n" + std::string(kAppendKey));
  Write("nodrix.cfg", "For_Point here\r\n");
  Write("pnt", kPoints);
  const std::string far = elsewhere.Relative("fido.cfg");
  const struct {
    std::vector<std::string> args;
    std::string aliases;
  } cases[] = {
      {{"-c", far, "pnt", "out"}, " \r\n2:461/12.3 3~Ivan~Petrov\r\n"},
      {{"pnt", "out", "--config", far}, " \r\n2:461/12.3 3~Ivan~Petrov\r\n"},
      {{"pnt", "--config=" + far, "out"}, " \r\n2:461/12.3 3~Ivan~Petrov\r\n"},
      {{"-c", "sub/fido.cfg", "pnt", "out"}, " \r\n2:461/12.3 sub~3\r\n"},
  };
  for (const auto& c : cases) {
    Write("out", "old\r\n");
    const RunResult r = Run(c.args);
    EXPECT_EQ(r.exit_status, 0) << c.args[1];
    EXPECT_EQ(AfterBanner(r.out), Created("out")) << c.args[1];
    EXPECT_EQ(Read("out"), "old\r\n" + Hard(c.aliases)) << c.args[1];
  }
}

// Where a missing nodrix.cfg is not read, the file -c names must be there
// and be a file: else the run ends before the output is touched, quiet or
// not, whether or not there is a nodrix.cfg.
TEST_F(ConfigurationTest, AFileThatDashCNamesMustBeThere) {
  mkdir(Path("sub").c_str(), 0755);
  Write("pnt", kPoints);
  Write("out", "old\r\n");
  const struct {
    std::string file;
    std::string reason;
  } cases[] = {
      {"none.cfg", Reason("No such file or directory", "File not found.")},
      {"nofolder/fido.cfg", Reason("No such file or directory", "Path not found.")},
      {"sub", Reason("Is a directory", "Is a directory")},
  };
  for (const bool with_nodrix_cfg : {false, true}) {
    if (with_nodrix_cfg) Write("nodrix.cfg", "For_Point here\r\n");
    const std::vector<std::string> names = Names();
    for (const auto& c : cases) {
      for (const bool quiet : {false, true}) {
        const RunResult r = quiet ? Run({"-q", "pnt", "out", "-c", c.file})
                                  : Run({"pnt", "out", "-c", c.file});
        const std::string error = "Error! Unable to read " + c.file + "\r\n" + c.reason;
        EXPECT_EQ(r.exit_status, 1) << c.file;
        EXPECT_EQ(quiet ? r.out : AfterBanner(r.out), error) << c.file;
        EXPECT_EQ(Read("out"), "old\r\n") << c.file;
        EXPECT_EQ(Names(), names) << c.file;
      }
    }
  }
}

// The warnings about the lines of the file -c names name that file, as it
// was given, under -q too; a name too long keeps its end.
TEST_F(ConfigurationTest, TheWarningsNameTheFileThatDashCNames) {
  const Elsewhere elsewhere;
  const std::string bad = "For_Pointe &node\r\n  For_Point &fullname\r\n";
  WriteFile(elsewhere.dir / "fido.cfg", bad);
  Write("nodrix.cfg", "For_Point here\r\n");
  Write("pnt", kPoints);
  const std::string far = elsewhere.Relative("fido.cfg");
  std::string long_name;
  while (long_name.size() < 140) long_name += "./";
  long_name += far;
  const std::string long_shown = "..." + long_name.substr(long_name.size() - 125);
  for (const std::string& name : {far, long_name}) {
    const std::string shown = name == far ? far : long_shown;
    const std::string warnings =
        " Warning! " + shown + " line 1 is not understood\r\n"
        " Warning! " + shown + " line 2 has its key after the line's start\r\n";
    for (const bool quiet : {false, true}) {
      unlink(Path("out").c_str());
      const RunResult r =
          quiet ? Run({"-q", "-c", name, "pnt", "out"}) : Run({"-c", name, "pnt", "out"});
      EXPECT_EQ(r.exit_status, 0) << name;
      EXPECT_EQ(quiet ? r.out : AfterBanner(r.out), quiet ? warnings : warnings + Created("out"))
          << name;
      EXPECT_EQ(Read("out"), Hard(" \r\n2:461/12.3 t~Ivan~Petrov\r\n")) << name;
    }
  }
}

class ConfigurationPosixTest : public PosixOnlyTest {};

// -c takes a name from the root as well.
TEST_F(ConfigurationPosixTest, TheFileThatDashCNamesByItsFullPath) {
  const Elsewhere elsewhere;
  WriteFile(elsewhere.dir / "fido.cfg", "For_Point &point\r\nFor_Pointe\r\n");
  Write("pnt", kPoints);
  const RunResult r = Run({"-c", elsewhere.dir / "fido.cfg", "pnt", "out"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(AfterBanner(r.out), " Warning! " + (elsewhere.dir / "fido.cfg") +
                                    " line 2 is not understood\r\n" + Created("out"));
  EXPECT_EQ(Read("out"), Hard(" \r\n2:461/12.3 3\r\n"));
}

// A FIFO would keep the run waiting for a writer, a device for the end of
// its data: neither is read, and the run stops before the output is
// touched. The time limit ends a run that waits all the same.
TEST_F(ConfigurationPosixTest, AConfigurationThatIsNoFileIsAnErrorAtOnce) {
  Write("pnt", kPoints);
  Write("out", "old\r\n");
  RunOptions limited;
  limited.time_limit = 10;
  for (const bool fifo : {true, false}) {
    unlink(Path("nodrix.cfg").c_str());
    if (fifo) {
      ASSERT_EQ(mkfifo(Path("nodrix.cfg").c_str(), 0644), 0);
    } else {
      ASSERT_EQ(symlink("/dev/zero", Path("nodrix.cfg").c_str()), 0);
    }
    const RunResult r = Run({"pnt", "out"}, limited);
    EXPECT_EQ(r.term_signal, 0) << fifo;
    EXPECT_EQ(r.exit_status, 1) << fifo;
    EXPECT_EQ(AfterBanner(r.out),
              "Error! Unable to read nodrix.cfg\r\n  it is not a regular file\r\n") << fifo;
    EXPECT_EQ(Read("out"), "old\r\n") << fifo;
  }
}

}  // namespace
}  // namespace nodrix_test
