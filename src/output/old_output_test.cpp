#include "output/old_output.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "../tests/scratch_dir.h"
#include "output/temp_file.h"
#include "system/errors.h"
#include "system/file_ops.h"
#include "system/names.h"

namespace nodrix {
namespace {

using nodrix_test::ReadFile;
using nodrix_test::WriteFile;

// The calls by which the attributes are taken over, in their order, each
// with the kind of the old output it was given.
struct AttributeCall {
  const char* entry;
  PathKind kind;
  bool operator==(const AttributeCall&) const = default;
};
std::vector<AttributeCall> attribute_calls;
ErrorCode take_mode_fails_with = 0;

class OldOutputTest : public ::testing::Test {
 protected:
  OldOutputTest() {
    attribute_calls.clear();
    take_mode_fails_with = 0;
    // The owner cannot be taken over by a test that is not root; the calls
    // are what counts, and the real mode is set.
    files_.take_owner = [](FileHandle, const PathInfo& old) -> ErrorCode {
      attribute_calls.push_back({"take_owner", old.kind});
      return 0;
    };
    files_.take_mode = [](FileHandle fd, const PathInfo& old) -> ErrorCode {
      attribute_calls.push_back({"take_mode", old.kind});
      if (take_mode_fails_with != 0) return take_mode_fails_with;
      return SystemFileOps().take_mode(fd, old);
    };
  }

  // What the output `path` is, as the run looks it up.
  static PathInfo LookUp(const std::string& path) { return LookUpName(SystemFiles(), path).info; }

  nodrix_test::ScratchDir dir_;
  FileOps files_ = SystemFileOps();  // the seam whose entries the tests replace
};

struct CtrlZCase {
  const char* what;
  std::string before;
  std::string after;  // once "new" CR LF is appended
};

TEST_F(OldOutputTest, TheCtrlZCutLooksAtTheLast128Bytes) {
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
    std::string path = dir_ / "out-XXXXXX";
    FileHandle fd = kNoFile;
    ASSERT_EQ(files_.create_temp(path.data(), &fd), 0);
    std::size_t wrote = 0;
    ASSERT_EQ(files_.write(fd, c.before.data(), c.before.size(), &wrote), 0);
    ASSERT_EQ(wrote, c.before.size());
    EXPECT_TRUE(CutAtTrailingCtrlZ(files_, fd).ok()) << c.what;
    ASSERT_EQ(files_.write(fd, "new\r\n", 5, &wrote), 0);
    ASSERT_EQ(wrote, 5u);
    files_.close(fd);
    EXPECT_EQ(ReadFile(path), c.after) << c.what;
    std::remove(path.c_str());
  }
}

struct KeepCase {
  const char* what;
  const char* old;  // the old output's bytes; nullptr: there is none
  bool append;
  std::string kept;  // what the temporary file starts with
};

// Appending starts from the old bytes, cut by the Ctrl-Z rule, the last
// line ended; replacing, or a first run, starts empty. The bytes of the
// old output stay as they were either way.
TEST_F(OldOutputTest, TheOldBytesAreKeptOnlyWhenAppended) {
  const std::vector<KeepCase> cases = {
      {"appended to", "OLD1\r\nOLD2\x1A", true, "OLD1\r\nOLD2\r\n"},
      {"appended to, ended", "OLD1\r\nOLD2\r\n", true, "OLD1\r\nOLD2\r\n"},
      {"replaced", "OLD1\r\nOLD2\x1A", false, ""},
      {"none, replaced", nullptr, false, ""},
  };
  for (const KeepCase& c : cases) {
    const std::string out = dir_ / "out";
    std::remove(out.c_str());
    if (c.old != nullptr) WriteFile(out, c.old);
    TempFile temp(files_);
    ASSERT_TRUE(temp.Create(out).ok()) << c.what;
    EXPECT_TRUE(KeepOldOutput(files_, out, LookUp(out), c.append, temp).ok()) << c.what;
    EXPECT_EQ(ReadFile(temp.path()), c.kept) << c.what;
    if (c.old != nullptr) {
      EXPECT_EQ(ReadFile(out), c.old) << c.what;
    }
  }
}

// The owner is passed on from an old output only, then the mode, which a
// change of owner may clear, from the old output or as for a new file.
TEST_F(OldOutputTest, TheOwnerIsTakenOverFromAnOldOutputThenTheMode) {
  const std::string out = dir_ / "out";
  for (const bool append : {false, true}) {
    attribute_calls.clear();
    WriteFile(out, "OLD\r\n");
    TempFile temp(files_);
    ASSERT_TRUE(temp.Create(out).ok());
    EXPECT_TRUE(KeepOldOutput(files_, out, LookUp(out), append, temp).ok());
    const std::vector<AttributeCall> calls = {{"take_owner", PathKind::kRegular},
                                              {"take_mode", PathKind::kRegular}};
    EXPECT_EQ(attribute_calls, calls) << append;
  }
  attribute_calls.clear();
  std::remove(out.c_str());
  TempFile temp(files_);
  ASSERT_TRUE(temp.Create(out).ok());
  EXPECT_TRUE(KeepOldOutput(files_, out, LookUp(out), false, temp).ok());
  EXPECT_EQ(attribute_calls, (std::vector<AttributeCall>{{"take_mode", PathKind::kMissing}}));
}

// A failure names the temporary file and what was being done to it; bits
// that cannot be set leave the old bytes uncopied.
TEST_F(OldOutputTest, AFailureSaysWhatWasBeingDoneToTheTemporaryFile) {
  const std::string out = dir_ / "out";
  WriteFile(out, "OLD\r\n");
  {
    take_mode_fails_with = EPERM;
    TempFile temp(files_);
    ASSERT_TRUE(temp.Create(out).ok());
    const Status kept = KeepOldOutput(files_, out, LookUp(out), /*append=*/true, temp);
    EXPECT_EQ(kept.code, EPERM);
    EXPECT_STREQ(kept.operation, "chmod");
    EXPECT_STREQ(kept.doing, "setting the permissions of");
    EXPECT_EQ(kept.about, temp.path());
    EXPECT_EQ(ReadFile(temp.path()), "");
  }
  {
    take_mode_fails_with = 0;
    TempFile temp(files_);
    ASSERT_TRUE(temp.Create(out).ok());
    // The old output went after it was looked up.
    const PathInfo old = LookUp(out);
    std::remove(out.c_str());
    const Status kept = KeepOldOutput(files_, out, old, /*append=*/true, temp);
    EXPECT_TRUE(IsNotFound(kept.code)) << kept.code;
    EXPECT_STREQ(kept.operation, "open");
    EXPECT_STREQ(kept.doing, "copying the old output into");
    EXPECT_EQ(kept.about, temp.path());
  }
}

}  // namespace
}  // namespace nodrix
