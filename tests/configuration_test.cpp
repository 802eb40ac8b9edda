// nodrix.cfg in the directory nodrix runs in: templates, appending, and a
// configuration that cannot be read.

#include <sys/stat.h>
#include <unistd.h>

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

TEST_F(ConfigurationTest, AppendingNothingKeepsTheSeparatorsOrCreatesNothing) {
  Write("nodrix.cfg", "ReRecordingOutFile no\r\n");
  Write("pnt", "Boss,2:461/12\r\n");
  RunResult r = Run({"pnt", "out"});
  EXPECT_EQ(AfterBanner(r.out), kNothing);
  EXPECT_EQ(Names(), (std::vector<std::string>{"nodrix.cfg", "pnt"}));

  Write("out", "old\r\n\x1A");
  r = Run({"pnt", "out"});
  EXPECT_EQ(AfterBanner(r.out), kNothing);
  EXPECT_EQ(Read("out"), "old\r\n \r\n");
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

}  // namespace
}  // namespace nodrix_test
