// The Windows side of the file seam: names with drive letters and either
// separator, devices, file identities, directories listed and names past
// 260 characters.

#include "system/names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "../tests/scratch_dir.h"
#include "system/file_ops.h"
#include "system/standard_streams.h"

namespace nodrix {
namespace {

using nodrix_test::ReadFile;
using nodrix_test::ScratchDir;
using nodrix_test::WriteFile;

// A row without a separator yields a directory that can still be joined to a name: "." or, with a
// drive, "C:.". A share has no drive, so only its last separator is dropped, as in any plain path.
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

// The name starts after the last separator or, when there is none, after a drive's colon:
// "C:NODELIST" starts at 2. A path that ends in a separator has an empty base name.
TEST(WindowsFileSystemTest, BaseNameOf) {
  const struct {
    std::string path, base;
  } cases[] = {
      {"NODELIST", "NODELIST"},        {"C:NODELIST", "NODELIST"},
      {"dir\\NODELIST", "NODELIST"},   {"a\\b/NODELIST", "NODELIST"},
      {"C:\\NODELIST", "NODELIST"},    {"\\\\srv\\share\\NODELIST", "NODELIST"},
      {"dir\\", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(BaseNameOf(c.path), c.base) << c.path;
}

// A slash is put in only where the folder does not end in a separator already. An empty folder
// gives the bare name, since "/nodrix.cfg" would point at the root.
TEST(WindowsFileSystemTest, PathIn) {
  const struct {
    std::string folder, path;
  } cases[] = {
      {"C:\\dir", "C:\\dir/nodrix.cfg"}, {"C:\\", "C:\\nodrix.cfg"},
      {"C:/", "C:/nodrix.cfg"},           {"", "nodrix.cfg"},
  };
  for (const auto& c : cases) EXPECT_EQ(PathIn(c.folder, "nodrix.cfg"), c.path) << c.folder;
}

// Makes an empty file named `name`, in UTF-8 as every name nodrix holds.
void MakeFile(const std::string& name) {
  FileHandle file = kNoFile;
  // A failed ASSERT leaves only this helper, not the test that called it; the caller goes on and
  // fails later at its own checks.
  ASSERT_EQ(SystemFiles().open(name.c_str(), OpenFor::kCreate, &file), 0) << name;
  SystemFiles().close(file);
}

// Console lines end in CR LF, as Windows programs write them.
TEST(WindowsFileSystemTest, ConsoleLinesEndInCrLf) { EXPECT_EQ(ConsoleLineEnd(), "\r\n"); }

TEST(WindowsFileSystemTest, ListDirectoryGivesNamesInUtf8) {
  ScratchDir dir;
  // Escapes keep the UTF-8 bytes the same whatever character set the compiler reads the source in.
  // The dot also ends the last escape, which would otherwise take in any hex digits after it.
  const std::string cyrillic = "\xD0\xA3\xD0\xB7\xD0\xB5\xD0\xBB.344";
  MakeFile(dir / cyrillic);
  MakeFile(dir / "NODELIST.Z44");
  std::filesystem::create_directory(std::filesystem::u8path(dir / "sub"));
  std::string backslashed = dir.path();
  for (char& c : backslashed)
    if (c == '/') c = '\\';
  // The same folder with either separator, with and without one at its end, must give the same
  // list.
  for (const std::string& folder :
       {dir.path(), backslashed, dir.path() + "/", backslashed + "\\"}) {
    // The old entry must be gone afterwards: the call replaces what the vector held and does not
    // append to it.
    std::vector<std::string> names = {"stale"};
    ASSERT_EQ(SystemFiles().list_directory(folder.c_str(), &names), 0) << folder;
    // The order in which a directory is listed is not relied on. Sorting compares bytes as
    // unsigned, so 'N' (0x4E) comes before 's' (0x73), and the name that starts with 0xD0 comes
    // last.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"NODELIST.Z44", "sub", cyrillic})) << folder;
  }
  // An empty directory is a success with no names, so "." and ".." must not show up in the list. A
  // missing folder and a regular file are errors instead.
  std::vector<std::string> names;
  ASSERT_EQ(SystemFiles().list_directory((dir / "sub").c_str(), &names), 0);
  EXPECT_TRUE(names.empty());
  EXPECT_NE(SystemFiles().list_directory((dir / "missing").c_str(), &names), 0);
  EXPECT_NE(SystemFiles().list_directory((dir / "NODELIST.Z44").c_str(), &names), 0);
}

TEST(WindowsFileSystemTest, QueryPathTellsDevicesDirectoriesAndFiles) {
  ScratchDir dir;
  WriteFile(dir / "file", "x");
  const struct {
    std::string path;
    PathKind kind;
  } cases[] = {
      {"NUL", PathKind::kOther},           {dir / "file", PathKind::kRegular},
      {dir.path(), PathKind::kDirectory},  {dir / "missing", PathKind::kMissing},
      {dir / "file/below", PathKind::kMissing}, {"", PathKind::kMissing},
  };
  for (const auto& c : cases) EXPECT_EQ(QueryPath(SystemFiles(), c.path).kind, c.kind) << c.path;
}

TEST(WindowsFileSystemTest, SameFileThroughOtherNames) {
  ScratchDir dir;
  WriteFile(dir / "list", "x");
  WriteFile(dir / "other", "x");
  std::string backslashed = dir / "list";
  for (char& c : backslashed)
    if (c == '/') c = '\\';
  // Both files have equal content, so the "other" row fails if content is compared in place of
  // identity. A missing file is never the same as an existing one.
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
  const FileOps& files = SystemFiles();
  for (const auto& c : cases)
    EXPECT_EQ(SameFile(QueryPath(files, c.a), QueryPath(files, c.b)), c.same) << c.a << " " << c.b;
}

TEST(WindowsFileSystemTest, NamesLongerThan260CharactersWork) {
  ScratchDir dir;
  // Neither part passes the 255 characters allowed for one name; only the whole path is too long
  // for the classic limit.
  const std::string deep = dir / std::string(200, 'a') + "/" + std::string(100, 'b');
  std::filesystem::create_directories(std::filesystem::u8path(dir.path()) /
                                      std::string(200, 'a') / std::string(100, 'b'));
  const std::string name = deep + "/aliases";
  ASSERT_GT(name.size(), 300u);
  FileHandle file = kNoFile;
  ASSERT_EQ(SystemFiles().open(name.c_str(), OpenFor::kCreate, &file), 0);
  // The result of the write is an error code, so the number of bytes comes back separately, and
  // both are checked.
  std::size_t wrote = 0;
  ASSERT_EQ(SystemFiles().write(file, "new\r\n", 5, &wrote), 0);
  ASSERT_EQ(wrote, 5u);
  ASSERT_EQ(SystemFiles().close(file), 0);
  EXPECT_EQ(QueryPath(SystemFiles(), name).kind, PathKind::kRegular);
  // create_temp fills in the X's in place, so the string must be writable and holds the real name
  // by the time of the rename.
  std::string temp = deep + "/.nodrix-XXXXXX";
  ASSERT_EQ(SystemFiles().create_temp(temp.data(), &file), 0);
  ASSERT_EQ(SystemFiles().close(file), 0);
  EXPECT_EQ(SystemFiles().rename(temp.c_str(), name.c_str()), 0);
  EXPECT_EQ(QueryPath(SystemFiles(), name).kind, PathKind::kRegular);
  std::vector<std::string> names;
  EXPECT_EQ(SystemFiles().list_directory(deep.c_str(), &names), 0);
  // One name is left: the rename replaced the existing "aliases" and took the temporary name away.
  // It also shows that listing works in a folder this deep.
  EXPECT_EQ(names, std::vector<std::string>{"aliases"});
  EXPECT_EQ(SystemFiles().remove(name.c_str()), 0);
  EXPECT_EQ(QueryPath(SystemFiles(), name).kind, PathKind::kMissing);
}

}  // namespace
}  // namespace nodrix
