// The fixture of the tests that go through the file layer: a scratch
// directory, and every test starting and ending with no error pending and
// with the real file operations in the seam.

#ifndef NODRIX_TEXTFILE_FILE_LAYER_TEST_H_
#define NODRIX_TEXTFILE_FILE_LAYER_TEST_H_

#include <gtest/gtest.h>

#include "../tests/scratch_dir.h"
#include "system/file_ops.h"
#include "textfile/pending_error.h"

namespace nodrix {

class FileLayerTest : public ::testing::Test {
 protected:
  void SetUp() override { TakePendingError(); }
  void TearDown() override {
    file_ops = SystemFileOps();
    TakePendingError();
  }

  nodrix_test::ScratchDir dir_;
};

}  // namespace nodrix

#endif  // NODRIX_TEXTFILE_FILE_LAYER_TEST_H_
