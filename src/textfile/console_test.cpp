#include "textfile/console.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../tests/scratch_dir.h"
#include "system/file_ops.h"
#include "system/standard_streams.h"
#include "textfile/file_layer_test.h"

namespace nodrix {
namespace {

using nodrix_test::ReadFile;

class ConsoleTest : public FileLayerTest {
 protected:
  // What `write` puts on a console that writes to a new file; the console
  // writes to the standard output again afterwards.
  std::string Shown(const std::function<void()>& write) {
    const std::string path = dir_ / "console";
    FileHandle fd = kNoFile;
    EXPECT_EQ(file_ops.open(path.c_str(), OpenFor::kCreate, &fd), 0);
    SetConsoleStream(fd);
    write();
    SetConsoleStream(StandardOutput());
    file_ops.close(fd);
    return ReadFile(path);
  }
};

TEST_F(ConsoleTest, WritesTheBytesAndEndsLinesAsThePlatformDoes) {
  const std::string long_text(3000, 'w');
  const std::string end(ConsoleLineEnd());
  struct Case {
    const char* what;
    std::function<void()> write;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"a line", [] { ConsoleWriteLine("abc"); }, "abc" + end},
      {"an empty line", [] { ConsoleWriteLine(); }, end},
      {"bytes, then the rest of the line",
       [] {
         ConsoleWrite("  Usage: ");
         ConsoleWriteLine("nodrix");
       },
       "  Usage: nodrix" + end},
      {"a line of 255 bytes", [] { ConsoleWriteLine(std::string(255, 'x')); },
       std::string(255, 'x') + end},
      {"a longer line, whole", [&] { ConsoleWriteLine(long_text); }, long_text + end},
      {"longer bytes, whole", [&] { ConsoleWrite(long_text); }, long_text},
      {"nothing", [] { ConsoleWrite(""); }, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Shown(c.write), c.shown) << c.what;
}

// A console without a stream drops its lines, and one whose writes fail
// goes on as if they had not: a closed console never disturbs a run.
TEST_F(ConsoleTest, LinesThatCannotBeShownAreDropped) {
  const std::string shown = Shown([this] {
    SetConsoleStream(kNoFile);
    ConsoleWrite("dropped");
    ConsoleWriteLine("dropped");
    nodrix_test::WriteFile(dir_ / "read_only", "");
    FileHandle read_only = kNoFile;
    ASSERT_EQ(file_ops.open((dir_ / "read_only").c_str(), OpenFor::kRead, &read_only), 0);
    SetConsoleStream(read_only);
    ConsoleWriteLine("failed");
    ConsoleWrite(std::string(2000, 'f'));
    file_ops.close(read_only);
  });
  EXPECT_EQ(shown, "");
  EXPECT_EQ(nodrix_test::ReadFile(dir_ / "read_only"), "");
}

}  // namespace
}  // namespace nodrix
