// The staged output where POSIX has more to say: permission bits, the
// umask, symbolic links and devices.

#include "output/staged_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../tests/scratch_dir.h"
#include "system/file_system.h"
#include "textfile/pending_error.h"
#include "output/staged_output_test.h"

namespace nodrix {
namespace {

using nodrix_test::ReadFile;
using nodrix_test::WriteFile;

// Adds a look at the permission bits: the mask 07777 keeps the set-id and sticky bits and drops
// the file type, so a result compares directly with a mode such as 0640.
class StagedOutputPosixTest : public StagedOutputTest {
 protected:
  mode_t ModeOf(const std::string& path) {
    struct stat st;
    EXPECT_EQ(stat(path.c_str(), &st), 0);
    return st.st_mode & 07777;
  }
};

TEST_F(StagedOutputPosixTest, ANewFileAppearsOnlyAtCommitWithTheUsualMode) {
  // The umask belongs to the whole process, so it is fixed here and put back at the end; 0666
  // without 022 gives the 0644 expected below.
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

TEST_F(StagedOutputPosixTest, ReplacingKeepsThePermissionBits) {
  WriteFile(dir_ / "out", "old\r\n");
  // Commit renames another file over this one, so 0640 survives only if Open copied it to the
  // temporary file.
  chmod((dir_ / "out").c_str(), 0640);
  StageAndWrite(dir_ / "out", false);
  staged_.Commit(&file_);
  EXPECT_EQ(ReadFile(dir_ / "out"), "new\r\n");
  EXPECT_EQ(ModeOf(dir_ / "out"), 0640u);
}

TEST_F(StagedOutputPosixTest, ALinkKeepsPointingAtTheReplacedFile) {
  mkdir((dir_ / "real").c_str(), 0755);
  WriteFile(dir_ / "real/out", "old\r\n");
  ASSERT_EQ(symlink("real/out", (dir_ / "link").c_str()), 0);
  StageAndWrite(dir_ / "link", false);
  staged_.Commit(&file_);
  struct stat st;
  // lstat looks at the link itself; stat would follow it and could not tell whether the rename had
  // replaced the link.
  ASSERT_EQ(lstat((dir_ / "link").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadFile(dir_ / "real/out"), "new\r\n");
}

TEST_F(StagedOutputPosixTest, ADeviceIsWrittenDirectly) {
  StageAndWrite("/dev/null", false);
  // No temporary file was made for a device, so Commit returns at once; a rename would have put a
  // regular file where the device was.
  staged_.Commit(&file_);
  EXPECT_FALSE(ErrorPending());
  struct stat st;
  ASSERT_EQ(stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST_F(StagedOutputPosixTest, FollowLinksGivesUpOnALoop) {
  ASSERT_EQ(symlink("b", (dir_ / "a").c_str()), 0);
  ASSERT_EQ(symlink("a", (dir_ / "b").c_str()), 0);
  // An empty path is the failure result, which Open checks before it creates a temporary file.
  EXPECT_EQ(FollowLinks(dir_ / "a"), "");
}

}  // namespace
}  // namespace nodrix
