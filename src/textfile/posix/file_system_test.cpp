// The POSIX side of the file seam: the directory of a name.

#include "textfile/file_system.h"

#include <gtest/gtest.h>

#include <string>

namespace nodrix {
namespace {

TEST(PosixFileSystemTest, DirectoryOf) {
  const struct {
    std::string path, directory;
  } cases[] = {
      {"out", "."}, {"dir/out", "dir"}, {"/out", "/"}, {"/a/b/out", "/a/b"}, {"a\\b", "."},
  };
  for (const auto& c : cases) EXPECT_EQ(DirectoryOf(c.path), c.directory) << c.path;
}

}  // namespace
}  // namespace nodrix
