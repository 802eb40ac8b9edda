/*
 * Checks, against real files in a scratch directory, when a staged output becomes visible and what
 * a failed or abandoned one leaves behind. Most tests go through the fixture's helper, which opens
 * the stage, writes one line and closes the text file; the test then commits or discards and
 * compares directory names, bytes and mode bits. The pending error is state shared between tests,
 * so the fixture takes it before and after each. The Ctrl-Z cut and the link following are also
 * called directly.
 */
#include "textfile/staged_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../tests/scratch_dir.h"
#include "textfile/file_system.h"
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
    // Open takes the opposite flag, true to start afresh. A fatal assertion in this helper ends
    // only the helper: the calling test still goes on to its commit or discard.
    staged_.Open(name, !append, &file_);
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

  // Members are destroyed in reverse order, so the directory outlives the stage and the file that
  // work in it.
  ScratchDir dir_;
  StagedOutput staged_;
  TextFile file_;
};

TEST_F(StagedOutputTest, ANewFileAppearsOnlyAtCommitWithTheUsualMode) {
  // The umask is fixed so that the expected mode is known: 0666 without the bits of 022 is 0644.
  // It belongs to the whole process, hence the restore at the end.
  const mode_t mask = umask(022);
  StageAndWrite(dir_ / "out", false);
  EXPECT_EQ(dir_.Names().size(), 1u);  // the temporary file only
  EXPECT_NE(dir_.Names()[0], "out");
  staged_.Commit(&file_);
  EXPECT_FALSE(ErrorPending());
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{"out"});
  EXPECT_EQ(ReadFile(dir_ / "out"), "new\r\n");
  EXPECT_EQ(ModeOf(dir_ / "out"), 0644u);
  umask(mask);
}

TEST_F(StagedOutputTest, ReplacingKeepsThePermissionBits) {
  WriteFile(dir_ / "out", "old\r\n");
  // 0640 differs from the 0644 a new file gets under umask 022, so kept bits can be told from
  // default ones.
  chmod((dir_ / "out").c_str(), 0640);
  StageAndWrite(dir_ / "out", false);
  staged_.Commit(&file_);
  EXPECT_EQ(ReadFile(dir_ / "out"), "new\r\n");
  EXPECT_EQ(ModeOf(dir_ / "out"), 0640u);
}

TEST_F(StagedOutputTest, DiscardLeavesTheOldFileAndNoTemporary) {
  WriteFile(dir_ / "out", "old\r\n");
  StageAndWrite(dir_ / "out", false);
  staged_.Discard(&file_);
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{"out"});
  EXPECT_EQ(ReadFile(dir_ / "out"), "old\r\n");
}

TEST_F(StagedOutputTest, AppendingStartsFromTheOldFileCutAtCtrlZ) {
  WriteFile(dir_ / "out", "old\r\n\x1A");
  StageAndWrite(dir_ / "out", true);
  EXPECT_EQ(ReadFile(dir_ / "out"), "old\r\n\x1A");  // untouched until commit
  staged_.Commit(&file_);
  EXPECT_EQ(ReadFile(dir_ / "out"), "old\r\nnew\r\n");
}

TEST_F(StagedOutputTest, ALinkKeepsPointingAtTheReplacedFile) {
  mkdir((dir_ / "real").c_str(), 0755);
  WriteFile(dir_ / "real/out", "old\r\n");
  // The link text is relative to the directory holding the link, not to the working directory.
  ASSERT_EQ(symlink("real/out", (dir_ / "link").c_str()), 0);
  StageAndWrite(dir_ / "link", false);
  staged_.Commit(&file_);
  struct stat st;
  ASSERT_EQ(lstat((dir_ / "link").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadFile(dir_ / "real/out"), "new\r\n");
}

TEST_F(StagedOutputTest, AnOutputThatCannotBeCreatedLeavesNothing) {
  mkdir((dir_ / "adir").c_str(), 0755);
  for (const std::string& name : {dir_ / "missing/out", dir_ / "adir", std::string()}) {
    StagedOutput staged;
    staged.Open(name, true, &file_);
    // Taking the error also clears it, so each name is judged by its own failure.
    EXPECT_EQ(TakePendingError().file, &file_) << name;
    EXPECT_EQ(dir_.Names(), std::vector<std::string>{"adir"}) << name;
  }
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{"adir"});
}

TEST_F(StagedOutputTest, ADeviceIsWrittenDirectly) {
  StageAndWrite("/dev/null", false);
  staged_.Commit(&file_);
  EXPECT_FALSE(ErrorPending());
  struct stat st;
  ASSERT_EQ(stat("/dev/null", &st), 0);
  // A rename over the device would have left a regular file here.
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST_F(StagedOutputTest, AppendingToAMissingOutputCreatesIt) {
  StageAndWrite(dir_ / "out", true);
  EXPECT_FALSE(staged_.appending());
  staged_.Commit(&file_);
  EXPECT_EQ(ReadFile(dir_ / "out"), "new\r\n");
}

TEST_F(StagedOutputTest, GoingOutOfScopeUncommittedRemovesTheTemporaryFile) {
  WriteFile(dir_ / "out", "old\r\n");
  {
    StagedOutput staged;
    TextFile file;
    // Neither closed nor committed: at the brace `file` goes first, then `staged`.
    staged.Open(dir_ / "out", true, &file);
    WriteLine(&file, "new");
    ASSERT_EQ(dir_.Names().size(), 2u);
  }
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{"out"});
  EXPECT_EQ(ReadFile(dir_ / "out"), "old\r\n");
}

struct CtrlZCase {
  const char* what;
  std::string before;
  std::string after;  // once "new" CR LF is appended
};

TEST_F(StagedOutputTest, TheCtrlZCutLooksAtTheLast128Bytes) {
  // The window is the last 128 bytes. 1 + 127 bytes put the Ctrl-Z at its first byte, so the cut
  // is at 0; with 1 + 128 it lies just outside and stays. In the 628-byte case the window starts
  // at offset 500, where the cut falls.
  const std::vector<CtrlZCase> cases = {
      {"no Ctrl-Z", "old\r\n", "old\r\nnew\r\n"},
      {"trailing Ctrl-Z", "old\r\n\x1A", "old\r\nnew\r\n"},
      {"first Ctrl-Z of the window", "a\x1A" "b\x1A", "anew\r\n"},
      {"Ctrl-Z 128 bytes from the end", "\x1A" + std::string(127, 'n'), "new\r\n"},
      {"Ctrl-Z 129 bytes from the end", "\x1A" + std::string(128, 'f'),
       "\x1A" + std::string(128, 'f') + "new\r\n"},
      {"Ctrl-Z 128 from the end of a longer file", std::string(500, 'a') + "\x1A" + std::string(127, 'n'),
       std::string(500, 'a') + "new\r\n"},
      {"empty file", "", "new\r\n"},
  };
  for (const CtrlZCase& c : cases) {
    // The X's are overwritten in place, so `path` then names the created file.
    std::string path = dir_ / "out-XXXXXX";
    const FileHandle fd = file_ops.create_temp(path.data());
    ASSERT_NE(fd, kNoFile);
    ASSERT_EQ(file_ops.write(fd, c.before.data(), c.before.size()),
              static_cast<ssize_t>(c.before.size()));
    EXPECT_TRUE(CutAtTrailingCtrlZ(fd)) << c.what;
    // Written without a seek: the cut must also leave the offset at the new end.
    ASSERT_EQ(file_ops.write(fd, "new\r\n", 5), 5);
    file_ops.close(fd);
    EXPECT_EQ(ReadFile(path), c.after) << c.what;
    std::remove(path.c_str());
  }
}

TEST_F(StagedOutputTest, FollowLinksGivesUpOnALoop) {
  ASSERT_EQ(symlink("b", (dir_ / "a").c_str()), 0);
  ASSERT_EQ(symlink("a", (dir_ / "b").c_str()), 0);
  EXPECT_EQ(FollowLinks(dir_ / "a"), "");
  EXPECT_EQ(FollowLinks(dir_ / "plain"), dir_ / "plain");
}

}  // namespace
}  // namespace nodrix
