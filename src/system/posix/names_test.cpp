// The POSIX side of the file seam: the directory and the last part of a
// name, a directory's entries, and the names of the process's own
// descriptors.

#include "system/names.h"

#include <errno.h>
#include <unistd.h>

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

// The text alone decides; none of these paths need exist. The last case holds that a backslash is
// an ordinary character in a POSIX name, so "a\b" has no directory part.
TEST(PosixFileSystemTest, DirectoryOf) {
  const struct {
    std::string path, directory;
  } cases[] = {
      {"out", "."}, {"dir/out", "dir"}, {"/out", "/"}, {"/a/b/out", "/a/b"}, {"a\\b", "."},
  };
  for (const auto& c : cases) EXPECT_EQ(DirectoryOf(c.path), c.directory) << c.path;
}

// A name that ends in a slash has an empty last part: "dir/" gives "", not "dir".
TEST(PosixFileSystemTest, BaseNameOf) {
  const struct {
    std::string path, base;
  } cases[] = {
      {"NODELIST", "NODELIST"}, {"dir/NODELIST", "NODELIST"}, {"/NODELIST", "NODELIST"},
      {"/a/b/NODELIST", "NODELIST"}, {"a\\b", "a\\b"}, {"dir/", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(BaseNameOf(c.path), c.base) << c.path;
}

// One slash joins folder and name, and none is added after a folder that ends in one. An empty
// folder must give the bare name, since "/nodrix.cfg" would lie in the root. A trailing backslash
// is no separator here, so the slash still follows it.
TEST(PosixFileSystemTest, PathIn) {
  const struct {
    std::string folder, path;
  } cases[] = {
      {"/a/b", "/a/b/nodrix.cfg"}, {"/", "/nodrix.cfg"}, {"a/", "a/nodrix.cfg"},
      {"", "nodrix.cfg"},          {"a\\", "a\\/nodrix.cfg"},
  };
  for (const auto& c : cases) EXPECT_EQ(PathIn(c.folder, "nodrix.cfg"), c.path) << c.folder;
}

// Console lines end in LF alone, as logs and mail from cron show them.
TEST(PosixFileSystemTest, ConsoleLinesEndInLf) { EXPECT_EQ(ConsoleLineEnd(), "\n"); }

TEST(PosixFileSystemTest, ListDirectoryGivesEveryEntryButDotAndDotDot) {
  nodrix_test::ScratchDir dir;
  nodrix_test::WriteFile(dir / "NODELIST.344", "x");
  nodrix_test::WriteFile(dir / ".hidden", "x");
  std::filesystem::create_directory(dir / "sub");
  // Filled beforehand to show that the call replaces what the list held rather than adding to it.
  std::vector<std::string> names = {"stale"};
  ASSERT_EQ(SystemFiles().list_directory(dir.path().c_str(), &names), 0);
  // The system gives entries in no set order. Sorted by byte, '.' comes before 'N' and 'N' before
  // 's'.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".hidden", "NODELIST.344", "sub"}));
  // The three names of the first listing are still in the list, so an empty directory must clear
  // them.
  ASSERT_EQ(SystemFiles().list_directory((dir / "sub").c_str(), &names), 0);
  EXPECT_TRUE(names.empty());

  EXPECT_EQ(SystemFiles().list_directory((dir / "missing").c_str(), &names), ENOENT);
  EXPECT_EQ(SystemFiles().list_directory((dir / "NODELIST.344").c_str(), &names), ENOTDIR);
}

TEST(PosixFileSystemTest, NamesOfHeldDescriptors) {
  nodrix_test::ScratchDir dir;
  ASSERT_EQ(symlink("/dev/stderr", (dir / "to-stderr").c_str()), 0);
  // Two links deep, with a relative target: "to-link" leads to "to-stderr" beside it, then to
  // /dev/stderr, which must be recognised as descriptor 2.
  ASSERT_EQ(symlink("to-stderr", (dir / "to-link").c_str()), 0);
  nodrix_test::WriteFile(dir / "plain", "x");
  // Where held is false, fd is only a filler. "/dev/fd/999999" has few enough digits to be read as
  // a number, so it counts as named though nothing is open there; "1x", "-1" and an empty number
  // are not numbers at all and are treated as plain paths.
  const struct {
    std::string name;
    bool held;
    FileHandle fd;
  } cases[] = {
      {"/dev/stdin", true, 0},           {"/dev/stdout", true, 1},
      {"/dev/stderr", true, 2},          {"/dev/fd/1", true, 1},
      {"/proc/self/fd/2", true, 2},      {"/proc/" + std::to_string(getpid()) + "/fd/1", true, 1},
      {dir / "to-stderr", true, 2},      {dir / "to-link", true, 2},
      {"/dev/fd/999999", true, kNoFile},  // named, but not open
      {"/dev/fd/", false, 0},            {"/dev/fd/1x", false, 0},
      {"/dev/fd/-1", false, 0},          {"/dev/null", false, 0},
      {dir / "plain", false, 0},         {dir / "missing", false, 0},
  };
  for (const auto& c : cases) {
    const NameTarget found = LookUpName(SystemFiles(), c.name);
    EXPECT_EQ(found.names_held, c.held) << c.name;
    if (!c.held) continue;
    EXPECT_EQ(found.held, c.fd) << c.name;
  }
}

TEST(PosixFileSystemTest, LookUpNameFollowsLinksAndGivesUpOnALoop) {
  nodrix_test::ScratchDir dir;
  nodrix_test::WriteFile(dir / "plain", "x");
  ASSERT_EQ(symlink("plain", (dir / "link").c_str()), 0);
  // "a" and "b" lead to each other, so no walk along them ends at a file.
  ASSERT_EQ(symlink("b", (dir / "a").c_str()), 0);
  ASSERT_EQ(symlink("a", (dir / "b").c_str()), 0);
  EXPECT_EQ(LookUpName(SystemFiles(), dir / "plain").path, dir / "plain");
  EXPECT_EQ(LookUpName(SystemFiles(), dir / "link").path, dir / "plain");
  const FileOps& files = SystemFiles();
  // Compares the identity of the files, not their names: the info was asked through the link and
  // must be that of "plain".
  EXPECT_TRUE(SameFile(LookUpName(files, dir / "link").info, QueryPath(files, dir / "plain")));
  // A missing file keeps its name, so that a caller can still create it there.
  EXPECT_EQ(LookUpName(SystemFiles(), dir / "missing").path, dir / "missing");
  // The walk runs out of hops without setting a path, which leaves it empty. The reason comes from
  // the query made through the name before the walk, where the system itself met the loop.
  const NameTarget looped = LookUpName(SystemFiles(), dir / "a");
  EXPECT_EQ(looped.path, "");
  EXPECT_EQ(looped.info.kind, PathKind::kMissing);
  EXPECT_EQ(looped.info.missing_because, ELOOP);
}

}  // namespace
}  // namespace nodrix
