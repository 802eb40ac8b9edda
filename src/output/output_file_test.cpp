#include "output/output_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../tests/scratch_dir.h"
#include "output/output_file_test.h"

namespace nodrix {
namespace {

using nodrix_test::ReadFile;
using nodrix_test::WriteFile;

TEST_F(OutputFileTest, DiscardLeavesTheOldFileAndNoTemporary) {
  WriteFile(dir_ / "out", "old\r\n");
  OpenAndWrite(dir_ / "out", false);
  EXPECT_TRUE(output_->Discard().ok());
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{"out"});
  EXPECT_EQ(ReadFile(dir_ / "out"), "old\r\n");
}

TEST_F(OutputFileTest, AppendingStartsFromTheOldFileCutAtCtrlZ) {
  WriteFile(dir_ / "out", "old\r\n\x1A");
  OpenAndWrite(dir_ / "out", true);
  EXPECT_EQ(ReadFile(dir_ / "out"), "old\r\n\x1A");  // untouched until commit
  EXPECT_TRUE(output_->Commit().ok());
  EXPECT_EQ(ReadFile(dir_ / "out"), "old\r\nnew\r\n");
}

struct AppendCase {
  const char* what;
  std::string before;
  std::string after;  // once the line "new" is appended
};

// The new lines start a line of their own: an old table whose last line has
// no line end, once cut at its Ctrl-Z, gets CR LF first; a CR alone is a
// line end as a line read ends there.
TEST_F(OutputFileTest, AppendingEndsTheOldLastLineFirst) {
  // With "OLD2" and a Ctrl-Z the cut leaves four bytes without a line end, so CR LF goes in before
  // "new". With the Ctrl-Z first the cut leaves an empty file, which needs no line end, and the
  // bytes after it go too.
  const std::vector<AppendCase> cases = {
      {"empty", "", "new\r\n"},
      {"no line end", "OLD1\r\nOLD2", "OLD1\r\nOLD2\r\nnew\r\n"},
      {"CR LF", "OLD1\r\nOLD2\r\n", "OLD1\r\nOLD2\r\nnew\r\n"},
      {"LF", "OLD1\nOLD2\n", "OLD1\nOLD2\nnew\r\n"},
      {"a lone CR", "OLD\r", "OLD\rnew\r\n"},
      {"no line end before the Ctrl-Z", "OLD2\x1A", "OLD2\r\nnew\r\n"},
      {"CR LF before the Ctrl-Z", "OLD2\r\n\x1A", "OLD2\r\nnew\r\n"},
      {"only a Ctrl-Z", "\x1A" "OLD", "new\r\n"},
  };
  for (const AppendCase& c : cases) {
    WriteFile(dir_ / "out", c.before);
    OpenAndWrite(dir_ / "out", true);
    EXPECT_TRUE(output_->Commit().ok()) << c.what;
    EXPECT_EQ(ReadFile(dir_ / "out"), c.after) << c.what;
  }
}

TEST_F(OutputFileTest, AnOutputThatCannotBeCreatedLeavesNothing) {
  std::filesystem::create_directory(dir_ / "adir");
  for (const std::string& name : {dir_ / "missing/out", dir_ / "adir", std::string()}) {
    OutputFile output(files_, name);
    EXPECT_FALSE(output.Open(true).ok()) << name;
    EXPECT_EQ(dir_.Names(), std::vector<std::string>{"adir"}) << name;
  }
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{"adir"});
}

TEST_F(OutputFileTest, AppendingToAMissingOutputCreatesIt) {
  OpenAndWrite(dir_ / "out", true);
  // Append was asked for, but with no old file there is nothing to append to.
  EXPECT_FALSE(output_->appending());
  EXPECT_TRUE(output_->Commit().ok());
  EXPECT_EQ(ReadFile(dir_ / "out"), "new\r\n");
}

TEST_F(OutputFileTest, GoingOutOfScopeUncommittedRemovesTheTemporaryFile) {
  WriteFile(dir_ / "out", "old\r\n");
  {
    OutputFile output(files_, dir_ / "out");
    ASSERT_TRUE(output.Open(true).ok());
    output.lines()->WriteLine("new");
    std::vector<std::string> names = dir_.Names();
    // On Windows the folder's lock is a file in it while it is held.
    std::erase(names, ".nodrix.lock");
    ASSERT_EQ(names.size(), 2u);
  }
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{"out"});
  EXPECT_EQ(ReadFile(dir_ / "out"), "old\r\n");
}

}  // namespace
}  // namespace nodrix
