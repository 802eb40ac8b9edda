// The Windows side of the file seam: names with drive letters and either
// separator, devices, file identities and names past 260 characters.

#include "system/file_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../tests/scratch_dir.h"
#include "system/file_ops.h"

namespace nodrix {
namespace {

using nodrix_test::ReadFile;
using nodrix_test::ScratchDir;
using nodrix_test::WriteFile;

// The rows follow the cut after the last separator. "C:\out" is cut at 3, the length of a drive
// root, so its backslash stays, while "C:\dir\out" is cut at 7 and loses it, which leaves
// "C:\dir".
TEST(WindowsFileSystemTest, DirectoryOf) {
  const struct {
    std::string path, directory;
  } cases[] = {
      {"out", "."},           {"C:out", "C:."},         {"dir\\out", "dir"},
      {"dir/out", "dir"},     {"a\\b/out", "a\\b"},     {"\\out", "\\"},
      {"C:\\out", "C:\\"},    {"C:/out", "C:/"},        {"C:\\dir\\out", "C:\\dir"},
      {"\\\\srv\\share\\out", "\\\\srv\\share"},
  };
  for (const auto& c : cases) EXPECT_EQ(DirectoryOf(c.path), c.directory) << c.path;
}

TEST(WindowsFileSystemTest, QueryPathTellsDevicesDirectoriesAndFiles) {
  ScratchDir dir;
  WriteFile(dir / "file", "x");
  // A name below a regular file and an empty name both count as missing, not as kinds of their
  // own.
  const struct {
    std::string path;
    PathKind kind;
  } cases[] = {
      {"NUL", PathKind::kOther},           {dir / "file", PathKind::kRegular},
      {dir.path(), PathKind::kDirectory},  {dir / "missing", PathKind::kMissing},
      {dir / "file/below", PathKind::kMissing}, {"", PathKind::kMissing},
  };
  for (const auto& c : cases) EXPECT_EQ(QueryPath(c.path).kind, c.kind) << c.path;
}

// Both files hold the same byte, so only a comparison of identity, not of content, can tell "list"
// from "other".
TEST(WindowsFileSystemTest, SameFileThroughOtherNames) {
  ScratchDir dir;
  WriteFile(dir / "list", "x");
  WriteFile(dir / "other", "x");
  std::string backslashed = dir / "list";
  for (char& c : backslashed)
    if (c == '/') c = '\\';
  const struct {
    std::string a, b;
    bool same;
  } cases[] = {
      {dir / "list", dir / "list", true},
      {dir / "list", backslashed, true},
      {dir / "list", dir / "LIST", true},  // names differ only in case
      {dir / "list", dir / "./list", true},
      {dir / "list", dir / "other", false},
      {dir / "list", dir / "missing", false},
      {"NUL", "NUL", false},  // a device is written directly, never refused
  };
  for (const auto& c : cases) EXPECT_EQ(SameFile(QueryPath(c.a), QueryPath(c.b)), c.same) << c.a << " " << c.b;
}

TEST(WindowsFileSystemTest, NamesLongerThan260CharactersWork) {
  ScratchDir dir;
  // Each part stays under the 255 characters that a single name may have. The length comes from
  // the sum: 200 + 1 + 100, then 8 for "/aliases", is 309 even before the scratch directory's own
  // path.
  const std::string deep = dir / std::string(200, 'a') + "/" + std::string(100, 'b');
  std::filesystem::create_directories(std::filesystem::u8path(dir.path()) /
                                      std::string(200, 'a') / std::string(100, 'b'));
  const std::string name = deep + "/aliases";
  ASSERT_GT(name.size(), 300u);
  FileHandle file = file_ops.open(name.c_str(), OpenFor::kCreate);
  ASSERT_NE(file, kNoFile);
  ASSERT_EQ(file_ops.write(file, "new\r\n", 5), 5);
  ASSERT_EQ(file_ops.close(file), 0);
  EXPECT_EQ(QueryPath(name).kind, PathKind::kRegular);
  // Not const, because create_temp writes the name it chose over the X's, and the rename below
  // needs that name.
  std::string temp = deep + "/.nodrix-XXXXXX";
  file = file_ops.create_temp(temp.data());
  ASSERT_NE(file, kNoFile);
  ASSERT_EQ(file_ops.close(file), 0);
  // The target exists already, so this also checks that a rename replaces a file.
  EXPECT_EQ(file_ops.rename(temp.c_str(), name.c_str()), 0);
  EXPECT_EQ(QueryPath(name).kind, PathKind::kRegular);
  EXPECT_EQ(file_ops.remove(name.c_str()), 0);
  EXPECT_EQ(QueryPath(name).kind, PathKind::kMissing);
}

}  // namespace
}  // namespace nodrix
