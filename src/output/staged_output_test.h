// The fixture of the staged output's tests: a scratch directory, and a
// staged output with its file, written one line and closed on demand.

#ifndef NODRIX_OUTPUT_STAGED_OUTPUT_TEST_H_
#define NODRIX_OUTPUT_STAGED_OUTPUT_TEST_H_

#include <gtest/gtest.h>

#include <string>

#include "../tests/scratch_dir.h"
#include "textfile/pending_error.h"
#include "output/staged_output.h"

namespace nodrix {

class StagedOutputTest : public ::testing::Test {
 protected:
  void SetUp() override { TakePendingError(); }
  void TearDown() override { TakePendingError(); }

  // Stages `name`, writes one line and closes, leaving commit or discard.
  void StageAndWrite(const std::string& name, bool append) {
    staged_.Open(name, !append, &file_);
    ASSERT_FALSE(ErrorPending());
    WriteLine(&file_, "new");
    Close(&file_);
    ASSERT_FALSE(ErrorPending());
  }

  nodrix_test::ScratchDir dir_;
  StagedOutput staged_;
  TextFile file_;
};

}  // namespace nodrix

#endif  // NODRIX_OUTPUT_STAGED_OUTPUT_TEST_H_
