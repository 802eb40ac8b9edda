#include "textfile/staged_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../tests/scratch_dir.h"
#include "textfile/pending_error.h"

namespace nodrix {
namespace {

using nodrix_test::ReadFile;
using nodrix_test::ScratchDir;
using nodrix_test::WriteFile;

class StagedOutputTest : public ::testing::Test {
 protected:
  void SetUp() override { TakePendingError(); }
  void TearDown() override { TakePendingError(); }

  // Stages `name`, writes one line and closes, leaving commit or discard.
  void StageAndWrite(const std::string& name, bool append) {
    StageOutput(name, append, &staged_, &file_);
    ASSERT_FALSE(ErrorPending());
    WriteLine(&file_, "new");
    Close(&file_);
    ASSERT_FALSE(ErrorPending());
  }

  mode_t ModeOf(const std::string& path) {
    struct stat st;
    EXPECT_EQ(stat(path.c_str(), &st), 0);
    return st.st_mode & 07777;
  }

  ScratchDir dir_;
  StagedOutput staged_;
  TextFile file_;
};

TEST_F(StagedOutputTest, ANewFileAppearsOnlyAtCommitWithTheUsualMode) {
  const mode_t mask = umask(022);
  StageAndWrite(dir_ / "out", false);
  EXPECT_EQ(dir_.Names().size(), 1u);  // the temporary file only
  EXPECT_NE(dir_.Names()[0], "out");
  CommitOutput(&staged_, &file_);
  EXPECT_FALSE(ErrorPending());
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{"out"});
  EXPECT_EQ(ReadFile(dir_ / "out"), "new\r\n");
  EXPECT_EQ(ModeOf(dir_ / "out"), 0644u);
  umask(mask);
}

TEST_F(StagedOutputTest, ReplacingKeepsThePermissionBits) {
  WriteFile(dir_ / "out", "old\r\n");
  chmod((dir_ / "out").c_str(), 0640);
  StageAndWrite(dir_ / "out", false);
  CommitOutput(&staged_, &file_);
  EXPECT_EQ(ReadFile(dir_ / "out"), "new\r\n");
  EXPECT_EQ(ModeOf(dir_ / "out"), 0640u);
}

TEST_F(StagedOutputTest, DiscardLeavesTheOldFileAndNoTemporary) {
  WriteFile(dir_ / "out", "old\r\n");
  StageAndWrite(dir_ / "out", false);
  DiscardOutput(&staged_);
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{"out"});
  EXPECT_EQ(ReadFile(dir_ / "out"), "old\r\n");
}

TEST_F(StagedOutputTest, AppendingStartsFromTheOldFileCutAtCtrlZ) {
  WriteFile(dir_ / "out", "old\r\n\x1A");
  StageAndWrite(dir_ / "out", true);
  EXPECT_EQ(ReadFile(dir_ / "out"), "old\r\n\x1A");  // untouched until commit
  CommitOutput(&staged_, &file_);
  EXPECT_EQ(ReadFile(dir_ / "out"), "old\r\nnew\r\n");
}

TEST_F(StagedOutputTest, ALinkKeepsPointingAtTheReplacedFile) {
  mkdir((dir_ / "real").c_str(), 0755);
  WriteFile(dir_ / "real/out", "old\r\n");
  ASSERT_EQ(symlink("real/out", (dir_ / "link").c_str()), 0);
  StageAndWrite(dir_ / "link", false);
  CommitOutput(&staged_, &file_);
  struct stat st;
  ASSERT_EQ(lstat((dir_ / "link").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadFile(dir_ / "real/out"), "new\r\n");
}

TEST_F(StagedOutputTest, AnOutputThatCannotBeCreatedLeavesNothing) {
  mkdir((dir_ / "adir").c_str(), 0755);
  for (const std::string& name : {dir_ / "missing/out", dir_ / "adir", std::string()}) {
    StageOutput(name, false, &staged_, &file_);
    EXPECT_EQ(TakePendingError().file, &file_) << name;
    EXPECT_TRUE(staged_.temp.empty()) << name;
  }
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{"adir"});
}

TEST_F(StagedOutputTest, ADeviceIsWrittenDirectly) {
  StageAndWrite("/dev/null", false);
  EXPECT_TRUE(staged_.temp.empty());
  CommitOutput(&staged_, &file_);
  EXPECT_FALSE(ErrorPending());
}

TEST_F(StagedOutputTest, FollowLinksGivesUpOnALoop) {
  ASSERT_EQ(symlink("b", (dir_ / "a").c_str()), 0);
  ASSERT_EQ(symlink("a", (dir_ / "b").c_str()), 0);
  EXPECT_EQ(FollowLinks(dir_ / "a"), "");
  EXPECT_EQ(FollowLinks(dir_ / "plain"), dir_ / "plain");
}

}  // namespace
}  // namespace nodrix
