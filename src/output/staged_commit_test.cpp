#include "output/staged_commit.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "../tests/scratch_dir.h"
#include "output/temp_file.h"
#include "system/file_ops.h"
#include "system/names.h"

namespace nodrix {
namespace {

using nodrix_test::ReadFile;
using nodrix_test::WriteFile;

// The calls of the commit that put things on the disk or in place, in
// their order, and the one entry to fail (with EIO), if any.
std::vector<std::string> disk_calls;
std::string failing;

ErrorCode Recorded(const char* entry) {
  disk_calls.push_back(entry);
  return failing == entry ? EIO : 0;
}

class StagedCommitTest : public ::testing::Test {
 protected:
  StagedCommitTest() {
    disk_calls.clear();
    failing.clear();
    files_.sync_data = [](FileHandle fd) -> ErrorCode {
      if (const ErrorCode code = Recorded("sync_data"); code != 0) return code;
      return SystemFileOps().sync_data(fd);
    };
    files_.rename = [](const char* from, const char* to) -> ErrorCode {
      if (const ErrorCode code = Recorded("rename"); code != 0) return code;
      return SystemFileOps().rename(from, to);
    };
    files_.sync = [](FileHandle fd) -> ErrorCode {
      if (const ErrorCode code = Recorded("sync"); code != 0) return code;
      return SystemFileOps().sync(fd);
    };
    // Reading the old output, to compare it with the new one.
    files_.read = [](FileHandle fd, void* buffer, std::size_t count,
                       std::size_t* got) -> ErrorCode {
      if (failing == "read") return EIO;
      return SystemFileOps().read(fd, buffer, count, got);
    };
  }

  // A temporary file beside `target` that holds `bytes`, still open.
  void Stage(TempFile* temp, const std::string& target, const std::string& bytes) {
    ASSERT_TRUE(temp->Create(target).ok());
    ASSERT_EQ(WriteWhole(files_, temp->handle(), bytes.data(), bytes.size()), 0);
  }

  nodrix_test::ScratchDir dir_;
  FileOps files_ = SystemFileOps();  // the seam whose entries the tests replace
};

struct CommitCase {
  const char* what;
  const char* old;  // the output before; nullptr: none
  std::string staged;
  bool keep_if_same;
  Committed committed;
};

const std::vector<std::string> kReplacing = {"sync_data", "rename", "sync"};

// The new bytes take the output's place, data synced before the rename and
// the folder after, unless the output is to be kept when it holds them
// already and does: then nothing is synced or renamed. A failure to read
// the old output counts as a difference.
TEST_F(StagedCommitTest, TheOutputIsReplacedUnlessItHoldsTheNewBytes) {
  const std::string big(100 * 1024, 'b');  // more than one block compared
  const std::vector<CommitCase> cases = {
      {"a first output", nullptr, "NEW\r\n", false, Committed::kReplaced},
      {"replaced", "OLD\r\n", "NEW\r\n", true, Committed::kReplaced},
      {"the same bytes", "SAME\r\n", "SAME\r\n", true, Committed::kLeftAsItWas},
      {"the same bytes, not to be kept", "SAME\r\n", "SAME\r\n", false, Committed::kReplaced},
      {"one size, another byte", "SAME\r\n", "SAMF\r\n", true, Committed::kReplaced},
      {"the old longer", "SAME\r\nMORE", "SAME\r\n", true, Committed::kReplaced},
      {"the old shorter", "SAME", "SAME\r\n", true, Committed::kReplaced},
      {"the same big bytes", big.c_str(), big, true, Committed::kLeftAsItWas},
      {"another last byte of big ones", big.c_str(), big.substr(1) + "c", true,
       Committed::kReplaced},
      {"an empty output, empty", "", "", true, Committed::kLeftAsItWas},
  };
  const std::string out = dir_ / "out";
  for (const CommitCase& c : cases) {
    std::remove(out.c_str());
    if (c.old != nullptr) WriteFile(out, c.old);
    disk_calls.clear();
    TempFile temp(files_);
    Stage(&temp, out, c.staged);
    Committed committed = Committed::kLeftAsItWas;
    const Status status = CommitStaged(files_, &temp, out, c.keep_if_same, &committed);
    EXPECT_TRUE(status.ok()) << c.what << ": " << status.operation;
    EXPECT_EQ(committed, c.committed) << c.what;
    EXPECT_FALSE(temp.exists()) << c.what;
    EXPECT_EQ(dir_.Names(), std::vector<std::string>{"out"}) << c.what;
    EXPECT_EQ(ReadFile(out), c.staged) << c.what;
    const bool replaced = c.committed == Committed::kReplaced;
    EXPECT_EQ(disk_calls, replaced ? kReplacing : std::vector<std::string>{}) << c.what;
  }
}

TEST_F(StagedCommitTest, AFailureToCompareReplacesTheOutput) {
  const std::string out = dir_ / "out";
  WriteFile(out, "SAME\r\n");
  failing = "read";
  TempFile temp(files_);
  Stage(&temp, out, "SAME\r\n");
  Committed committed = Committed::kLeftAsItWas;
  EXPECT_TRUE(CommitStaged(files_, &temp, out, /*keep_if_same=*/true, &committed).ok());
  EXPECT_EQ(committed, Committed::kReplaced);
  EXPECT_EQ(disk_calls, kReplacing);
}

struct FailureCase {
  const char* entry;  // the call that fails
  const char* operation;
  const char* doing;
  bool in_place;  // the new output is in place all the same
  std::vector<std::string> calls;
};

// A failure before the rename leaves the old output and no temporary file;
// the folder's failing sync comes after the new output is in place, and
// names the folder.
TEST_F(StagedCommitTest, AFailureSaysWhetherTheNewOutputIsInPlace) {
  const std::vector<FailureCase> cases = {
      {"sync_data", "sync", "writing to the disk", false, {"sync_data"}},
      {"rename", "rename", "replacing the output with", false, {"sync_data", "rename"}},
      {"sync", "sync", "writing to the disk the directory", true, kReplacing},
  };
  const std::string out = dir_ / "out";
  for (const FailureCase& c : cases) {
    WriteFile(out, "OLD\r\n");
    disk_calls.clear();
    failing = c.entry;
    TempFile temp(files_);
    Stage(&temp, out, "NEW\r\n");
    const std::string temp_path = temp.path();
    Committed committed = Committed::kLeftAsItWas;
    const Status status = CommitStaged(files_, &temp, out, /*keep_if_same=*/true, &committed);
    EXPECT_EQ(status.code, EIO) << c.entry;
    EXPECT_STREQ(status.operation, c.operation) << c.entry;
    EXPECT_STREQ(status.doing, c.doing) << c.entry;
    EXPECT_EQ(status.about, c.in_place ? DirectoryOf(out) : temp_path) << c.entry;
    EXPECT_EQ(committed, Committed::kReplaced) << c.entry;
    EXPECT_EQ(disk_calls, c.calls) << c.entry;
    EXPECT_FALSE(temp.exists()) << c.entry;
    EXPECT_EQ(dir_.Names(), std::vector<std::string>{"out"}) << c.entry;
    EXPECT_EQ(ReadFile(out), c.in_place ? "NEW\r\n" : "OLD\r\n") << c.entry;
  }
}

}  // namespace
}  // namespace nodrix
