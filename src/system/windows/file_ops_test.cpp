// The Windows table of the file seam, where only Windows shows what an
// entry does: the sync is FlushFileBuffers, which a handle open only for
// reading may not ask for.

#include "system/file_ops.h"

#include <gtest/gtest.h>

#include <string>

#include "../tests/scratch_dir.h"
#include "system/windows/win32.h"

namespace nodrix {
namespace {

const FileOps kSystem = SystemFileOps();

// sync and sync_data flush the file's buffers: on a file open only for
// reading, Windows refuses that, and the refusal comes back. On a file
// open for writing they succeed.
TEST(WindowsFileOpsTest, TheSyncsFlushAndAFileOpenForReadingMayNot) {
  const nodrix_test::ScratchDir dir;
  const std::string path = dir / "file";
  nodrix_test::WriteFile(path, "list");
  FileHandle file = kNoFile;
  ASSERT_EQ(kSystem.open(path.c_str(), OpenFor::kRead, &file), 0);
  EXPECT_EQ(kSystem.sync(file), WindowsError(ERROR_ACCESS_DENIED)) << "sync flushes nothing";
  EXPECT_EQ(kSystem.sync_data(file), WindowsError(ERROR_ACCESS_DENIED))
      << "sync_data flushes nothing";
  EXPECT_EQ(kSystem.close(file), 0);
  ASSERT_EQ(kSystem.open(path.c_str(), OpenFor::kAppend, &file), 0);
  EXPECT_EQ(kSystem.sync(file), 0);
  EXPECT_EQ(kSystem.close(file), 0);
}

}  // namespace
}  // namespace nodrix
