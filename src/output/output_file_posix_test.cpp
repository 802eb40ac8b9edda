// The output file where POSIX has more to say: permission bits, the
// umask, symbolic links and devices.

#include "output/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "../tests/scratch_dir.h"
#include "output/output_file_test.h"

namespace nodrix {
namespace {

using nodrix_test::ReadFile;
using nodrix_test::WriteFile;

class OutputFilePosixTest : public OutputFileTest {
 protected:
  mode_t ModeOf(const std::string& path) {
    struct stat st;
    EXPECT_EQ(stat(path.c_str(), &st), 0);
    return st.st_mode & 07777;
  }
};

TEST_F(OutputFilePosixTest, ANewFileAppearsOnlyAtCommitWithTheUsualMode) {
  const mode_t mask = umask(022);
  OpenAndWrite(dir_ / "out", false);
  EXPECT_EQ(dir_.Names().size(), 1u);  // the temporary file only
  EXPECT_NE(dir_.Names()[0], "out");
  EXPECT_TRUE(output_->Commit().ok());
  EXPECT_EQ(dir_.Names(), std::vector<std::string>{"out"});
  EXPECT_EQ(ReadFile(dir_ / "out"), "new\r\n");
  EXPECT_EQ(ModeOf(dir_ / "out"), 0644u);
  umask(mask);
}

TEST_F(OutputFilePosixTest, ReplacingKeepsThePermissionBits) {
  WriteFile(dir_ / "out", "old\r\n");
  chmod((dir_ / "out").c_str(), 0640);
  OpenAndWrite(dir_ / "out", false);
  EXPECT_TRUE(output_->Commit().ok());
  EXPECT_EQ(ReadFile(dir_ / "out"), "new\r\n");
  EXPECT_EQ(ModeOf(dir_ / "out"), 0640u);
}

TEST_F(OutputFilePosixTest, ALinkKeepsPointingAtTheReplacedFile) {
  mkdir((dir_ / "real").c_str(), 0755);
  WriteFile(dir_ / "real/out", "old\r\n");
  ASSERT_EQ(symlink("real/out", (dir_ / "link").c_str()), 0);
  OpenAndWrite(dir_ / "link", false);
  EXPECT_TRUE(output_->Commit().ok());
  struct stat st;
  ASSERT_EQ(lstat((dir_ / "link").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadFile(dir_ / "real/out"), "new\r\n");
}

TEST_F(OutputFilePosixTest, ADeviceIsWrittenDirectly) {
  OpenAndWrite("/dev/null", false);
  EXPECT_TRUE(output_->Commit().ok());
  struct stat st;
  ASSERT_EQ(stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// The names that lead to descriptor 1, and only those, are the standard
// output, and "-" alone: a file of that name elsewhere is a file.
TEST_F(OutputFilePosixTest, TheStandardOutputIsToldByTheDescriptorANameLeadsTo) {
  ASSERT_EQ(symlink("/dev/stdout", (dir_ / "to-stdout").c_str()), 0);
  WriteFile(dir_ / "-", "");
  const struct {
    std::string name;
    bool standard_output;
  } cases[] = {
      {"-", true},
      {"/dev/stdout", true},
      {"/dev/fd/1", true},
      {"/proc/self/fd/1", true},
      {dir_ / "to-stdout", true},
      {"/dev/stderr", false},
      {"/dev/fd/2", false},
      {"/dev/null", false},
      {dir_ / "-", false},  // a file named "-", named with its directory
      {dir_ / "out", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OutputFile(files_, c.name).to_standard_output(), c.standard_output) << c.name;
  }
}

// A name of a descriptor the process does not hold, or of links that loop,
// opens nothing, and says why.
TEST_F(OutputFilePosixTest, ANameThatLeadsToNoFileFailsToOpen) {
  ASSERT_EQ(symlink("b", (dir_ / "a").c_str()), 0);
  ASSERT_EQ(symlink("a", (dir_ / "b").c_str()), 0);
  const struct {
    std::string name;
    int code;
  } cases[] = {
      {"/dev/fd/999999", EBADF},
      {dir_ / "a", ELOOP},
  };
  for (const auto& c : cases) {
    OutputFile output(files_, c.name);
    const Status opened = output.Open(/*replace=*/true);
    EXPECT_EQ(opened.code, c.code) << c.name;
    EXPECT_STREQ(opened.operation, "open") << c.name;
  }
  EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace nodrix
