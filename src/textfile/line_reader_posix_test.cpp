// The line reader on what only POSIX has: FIFOs.

#include "textfile/line_reader.h"

#include <errno.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../tests/scratch_dir.h"
#include "textfile/file_layer_test.h"
#include "system/file_ops.h"

namespace nodrix {
namespace {

using nodrix_test::WriteFile;

class LineReaderPosixTest : public FileLayerTest {};

TEST_F(LineReaderPosixTest, CheckOpensForReading) {
  WriteFile(dir_ / "plain", "x");
  ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  mkdir((dir_ / "subdir").c_str(), 0755);
  struct Case {
    std::string name;
    bool opens;
  };
  const std::vector<Case> cases = {
      {dir_ / "plain", true},
      {dir_ / "fifo", true},    // without waiting for a writer
      {dir_ / "missing", false},
      {dir_ / "subdir", true},  // a directory opens too: the input check rules it out
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CheckOpensForReading(files_, c.name).ok(), c.opens) << c.name;
  }
  files_.open = [](const char*, OpenFor, FileHandle*) -> ErrorCode { return EACCES; };
  EXPECT_EQ(CheckOpensForReading(files_, dir_ / "plain").code, EACCES);
}

}  // namespace
}  // namespace nodrix
