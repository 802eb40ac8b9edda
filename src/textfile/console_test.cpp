/*
 * Checks the bytes that end up in a real file behind the console, not how they were divided into
 * writes. Shown runs a callback on a console over a scratch file and returns the file's contents,
 * which the tests compare with the expected text.
 */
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
  // What `write` puts on a console that writes to a new file.
  std::string Shown(const std::function<void(const Console&)>& write) {
    // Each call reuses this path, so kCreate must leave the file empty: the case "nothing" follows
    // one that wrote 3000 bytes.
    const std::string path = dir_ / "console";
    FileHandle fd = kNoFile;
    EXPECT_EQ(files_.open(path.c_str(), OpenFor::kCreate, &fd), 0);
    write(Console(files_, fd));
    files_.close(fd);
    return ReadFile(path);
  }
};

TEST_F(ConsoleTest, WritesTheBytesAndEndsLinesAsThePlatformDoes) {
  // Longer than a line's 255 bytes and than one 1024-byte chunk: it goes out as 1024, 1024 and
  // 952.
  const std::string long_text(3000, 'w');
  const std::string end(ConsoleLineEnd());
  struct Case {
    const char* what;
    std::function<void(const Console&)> write;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"a line", [](const Console& console) { console.WriteLine("abc"); }, "abc" + end},
      {"an empty line", [](const Console& console) { console.WriteLine(); }, end},
      {"bytes, then the rest of the line",
       [](const Console& console) {
         console.Write("  Usage: ");
         console.WriteLine("nodrix");
       },
       "  Usage: nodrix" + end},
      {"a line of 255 bytes",
       [](const Console& console) { console.WriteLine(std::string(255, 'x')); },
       std::string(255, 'x') + end},
      {"a longer line, whole", [&](const Console& console) { console.WriteLine(long_text); },
       long_text + end},
      {"longer bytes, whole", [&](const Console& console) { console.Write(long_text); },
       long_text},
      {"nothing", [](const Console& console) { console.Write(""); }, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Shown(c.write), c.shown) << c.what;
}

// A console without a stream drops its lines, and one whose writes fail
// goes on as if they had not: a closed console never disturbs a run.
TEST_F(ConsoleTest, LinesThatCannotBeShownAreDropped) {
  const std::string shown = Shown([this](const Console&) {
    const Console none(files_, kNoFile);
    none.Write("dropped");
    none.WriteLine("dropped");
    nodrix_test::WriteFile(dir_ / "read_only", "");
    FileHandle read_only = kNoFile;
    // A failed ASSERT returns from this lambda only; the expectations after Shown still run.
    ASSERT_EQ(files_.open((dir_ / "read_only").c_str(), OpenFor::kRead, &read_only), 0);
    // The handle is open for reading only, so the system refuses the writes.
    const Console failing(files_, read_only);
    failing.WriteLine("failed");
    // Two chunks, 1024 and 976 bytes: the second is tried after the first fails.
    failing.Write(std::string(2000, 'f'));
    files_.close(read_only);
  });
  EXPECT_EQ(shown, "");
  EXPECT_EQ(nodrix_test::ReadFile(dir_ / "read_only"), "");
}

}  // namespace
}  // namespace nodrix
