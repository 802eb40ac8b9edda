// The fixture of the tests that go through the file layer: a scratch
// directory, and every test ending with the file operations it started
// with in the seam.

#ifndef NODRIX_TEXTFILE_FILE_LAYER_TEST_H_
#define NODRIX_TEXTFILE_FILE_LAYER_TEST_H_

#include <gtest/gtest.h>

#include "../tests/scratch_dir.h"
#include "system/scoped_file_ops.h"

namespace nodrix {

class FileLayerTest : public ::testing::Test {
 protected:
  nodrix_test::ScratchDir dir_;
  ScopedFileOps seam_;  // a test may swap entries
};

}  // namespace nodrix

#endif  // NODRIX_TEXTFILE_FILE_LAYER_TEST_H_
