// The fixture of the tests that go through the file layer: a scratch
// directory, and a file seam of the test's own, the system's operations
// until the test replaces an entry; and the texts those tests read across
// a buffer's end.

#ifndef NODRIX_TEXTFILE_FILE_LAYER_TEST_H_
#define NODRIX_TEXTFILE_FILE_LAYER_TEST_H_

#include <gtest/gtest.h>

#include <string>

#include "../tests/scratch_dir.h"
#include "system/file_ops.h"

namespace nodrix {

class FileLayerTest : public ::testing::Test {
 protected:
  nodrix_test::ScratchDir dir_;
  FileOps files_ = SystemFileOps();  // a test may replace entries
};

// 64 KiB less one byte: the byte after it is the last of a read block.
inline const std::string kBlock(64 * 1024 - 1, 'b');

// 1 500 short lines without a keyword, in one read block.
inline std::string ManyLines() {
  std::string text;
  for (int i = 0; i < 1500; ++i) text += "Pvt," + std::to_string(i) + ",Some Station,Town,Name\r\n";
  return text;
}
inline const std::string kManyLines = ManyLines();

}  // namespace nodrix

#endif  // NODRIX_TEXTFILE_FILE_LAYER_TEST_H_
