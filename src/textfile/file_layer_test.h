// The fixture of the tests that go through the file layer: a scratch
// directory, and every test ending with the real file operations in the
// seam.

#ifndef NODRIX_TEXTFILE_FILE_LAYER_TEST_H_
#define NODRIX_TEXTFILE_FILE_LAYER_TEST_H_

#include <gtest/gtest.h>

#include "../tests/scratch_dir.h"
#include "system/file_ops.h"

namespace nodrix {

class FileLayerTest : public ::testing::Test {
 protected:
  void TearDown() override { file_ops = SystemFileOps(); }

  nodrix_test::ScratchDir dir_;
};

}  // namespace nodrix

#endif  // NODRIX_TEXTFILE_FILE_LAYER_TEST_H_
