// The fixture of the output file's tests: a scratch directory, and an
// output file written one line on demand.

#ifndef NODRIX_OUTPUT_OUTPUT_FILE_TEST_H_
#define NODRIX_OUTPUT_OUTPUT_FILE_TEST_H_

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "../tests/scratch_dir.h"
#include "output/output_file.h"

namespace nodrix {

class OutputFileTest : public ::testing::Test {
 protected:
  // Opens `name` and writes one line, leaving commit or discard.
  void OpenAndWrite(const std::string& name, bool append) {
    output_.emplace(files_, name);
    ASSERT_TRUE(output_->Open(!append).ok());
    output_->lines()->WriteLine("new");
  }

  nodrix_test::ScratchDir dir_;
  FileOps files_ = SystemFileOps();  // the seam the output is written through
  std::optional<OutputFile> output_;
};

}  // namespace nodrix

#endif  // NODRIX_OUTPUT_OUTPUT_FILE_TEST_H_
