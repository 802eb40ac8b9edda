// The system's table of the file seam, entry by entry, on either platform:
// every entry is filled, and the entries of one signature are told apart
// by what they do, so that two swapped where the table is filled fail
// here.

#include "system/file_ops.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "../tests/scratch_dir.h"
#include "system/calendar.h"
#include "system/names.h"

namespace nodrix {
namespace {

const FileOps kSystem = SystemFileOps();

TEST(FileOpsTest, EveryEntryIsFilled) {
  EXPECT_NE(kSystem.open, nullptr);
  EXPECT_NE(kSystem.read, nullptr);
  EXPECT_NE(kSystem.pread, nullptr);
  EXPECT_NE(kSystem.write, nullptr);
  EXPECT_NE(kSystem.close, nullptr);
  EXPECT_NE(kSystem.create_temp, nullptr);
  EXPECT_NE(kSystem.size, nullptr);
  EXPECT_NE(kSystem.take_owner, nullptr);
  EXPECT_NE(kSystem.take_mode, nullptr);
  EXPECT_NE(kSystem.sync, nullptr);
  EXPECT_NE(kSystem.sync_data, nullptr);
  EXPECT_NE(kSystem.truncate, nullptr);
  EXPECT_NE(kSystem.rename, nullptr);
  EXPECT_NE(kSystem.remove, nullptr);
  EXPECT_NE(kSystem.may_write, nullptr);
  EXPECT_NE(kSystem.query, nullptr);
  EXPECT_NE(kSystem.query_file, nullptr);
  EXPECT_NE(kSystem.read_link, nullptr);
  EXPECT_NE(kSystem.list_directory, nullptr);
  EXPECT_NE(kSystem.lock_folder, nullptr);
  EXPECT_NE(kSystem.working_folder, nullptr);
  EXPECT_NE(kSystem.is_terminal, nullptr);
  EXPECT_NE(kSystem.today, nullptr);
}

// A file is no terminal, nor is a handle that is not open.
TEST(FileOpsTest, AFileIsNoTerminal) {
  const nodrix_test::ScratchDir dir;
  const std::string path = dir / "file";
  FileHandle file = kNoFile;
  ASSERT_EQ(kSystem.open(path.c_str(), OpenFor::kCreate, &file), 0);
  EXPECT_FALSE(kSystem.is_terminal(file));
  EXPECT_EQ(kSystem.close(file), 0);
  EXPECT_FALSE(kSystem.is_terminal(kNoFile));
}

// close, sync and sync_data take the same handle: only close lets go of
// it, so that writing through it fails afterwards.
TEST(FileOpsTest, TheSyncsKeepTheFileOpenAndCloseLetsGoOfIt) {
  const nodrix_test::ScratchDir dir;
  const std::string path = dir / "file";
  FileHandle file = kNoFile;
  ASSERT_EQ(kSystem.open(path.c_str(), OpenFor::kCreate, &file), 0);
  std::size_t wrote = 0;
  ASSERT_EQ(kSystem.write(file, "a", 1, &wrote), 0);
  EXPECT_EQ(kSystem.sync(file), 0);
  EXPECT_EQ(kSystem.write(file, "b", 1, &wrote), 0) << "sync closed the file";
  EXPECT_EQ(kSystem.sync_data(file), 0);
  EXPECT_EQ(kSystem.write(file, "c", 1, &wrote), 0) << "sync_data closed the file";
  EXPECT_EQ(kSystem.close(file), 0);
  EXPECT_NE(kSystem.write(file, "d", 1, &wrote), 0) << "close left the file open";
  EXPECT_EQ(nodrix_test::ReadFile(path), "abc");
}

// remove and may_write take the same name: only remove takes the file away.
TEST(FileOpsTest, MayWriteLeavesTheFileAndRemoveTakesIt) {
  const nodrix_test::ScratchDir dir;
  const std::string path = dir / "file";
  nodrix_test::WriteFile(path, "list");
  EXPECT_EQ(kSystem.may_write(path.c_str()), 0);
  EXPECT_EQ(nodrix_test::ReadFile(path), "list") << "may_write took the file away";
  EXPECT_EQ(kSystem.remove(path.c_str()), 0);
  EXPECT_EQ(QueryPath(kSystem, path).kind, PathKind::kMissing) << "remove left the file";
  EXPECT_NE(kSystem.may_write(path.c_str()), 0);
}

// query_file tells of an open file what query tells of its name; a handle
// that is closed is no file.
TEST(FileOpsTest, QueryFileTellsWhatAnOpenFileIs) {
  const nodrix_test::ScratchDir dir;
  const std::string path = dir / "file";
  nodrix_test::WriteFile(path, "list");
  FileHandle file = kNoFile;
  ASSERT_EQ(kSystem.open(path.c_str(), OpenFor::kRead, &file), 0);
  PathInfo open;
  EXPECT_EQ(kSystem.query_file(file, &open), 0);
  EXPECT_EQ(open.kind, PathKind::kRegular);
  EXPECT_TRUE(SameFile(open, QueryPath(kSystem, path)));
  ASSERT_EQ(kSystem.close(file), 0);
  EXPECT_NE(kSystem.query_file(file, &open), 0);
}

// The working folder is the one a name without a folder is found in.
TEST(FileOpsTest, TheWorkingFolderIsWhereANameWithoutAFolderIsFound) {
  const nodrix_test::ScratchDir dir;
  const nodrix_test::WorkingDirectory in(dir.path());
  std::string folder;
  ASSERT_EQ(kSystem.working_folder(&folder), 0);
  EXPECT_TRUE(SameFile(QueryPath(kSystem, folder), QueryPath(kSystem, dir.path()))) << folder;
  nodrix_test::WriteFile("here", "");
  EXPECT_EQ(QueryPath(kSystem, folder + "/here").kind, PathKind::kRegular) << folder;
}

// A folder is held by one taker at a time, in one process too: a second
// take on a handle of its own, not waiting, would block until the first
// is closed, and then succeeds. Neither leaves a file in the folder.
TEST(FileOpsTest, AFolderIsTakenOnceUntilItsLockIsClosed) {
  const nodrix_test::ScratchDir dir;
  const std::string folder = dir.path();
  FileHandle first = kNoFile;
  ASSERT_EQ(kSystem.lock_folder(folder.c_str(), /*wait=*/false, &first), 0);
  FileHandle second = kNoFile;
  EXPECT_EQ(kSystem.lock_folder(folder.c_str(), /*wait=*/false, &second), EWOULDBLOCK);
  EXPECT_EQ(second, kNoFile) << "a lock that would block was given a handle";
  EXPECT_EQ(kSystem.close(first), 0);
  ASSERT_EQ(kSystem.lock_folder(folder.c_str(), /*wait=*/false, &second), 0);
  FileHandle third = kNoFile;
  EXPECT_EQ(kSystem.lock_folder(folder.c_str(), /*wait=*/false, &third), EWOULDBLOCK);
  EXPECT_EQ(kSystem.close(second), 0);
  std::vector<std::string> names;
  ASSERT_EQ(kSystem.list_directory(folder.c_str(), &names), 0);
  EXPECT_TRUE(names.empty()) << names.front();
}

// The system's clock and the C library's agree on the day (the test may
// run across midnight).
TEST(FileOpsTest, TodayIsTheCLibrarysDay) {
  const CalendarDay before = kSystem.today();
  const std::time_t now = std::time(nullptr);
  const std::tm local = *std::localtime(&now);
  const CalendarDay after = kSystem.today();
  const auto is_c_librarys = [&](CalendarDay day) {
    return day.year == local.tm_year + 1900 && day.day == local.tm_yday + 1;
  };
  EXPECT_TRUE(is_c_librarys(before) || is_c_librarys(after))
      << before.year << " " << before.day << " / " << local.tm_year + 1900 << " "
      << local.tm_yday + 1;
}

// A test sets the day in a seam of its own; the system's seam, the one
// main passes in, keeps the system's day.
TEST(FileOpsTest, ACopySetsTheDay) {
  {
    FileOps files = SystemFileOps();
    files.today = [] { return CalendarDay{2024, 366}; };
    EXPECT_EQ(files.today().year, 2024);
    EXPECT_EQ(files.today().day, 366);
  }
  EXPECT_EQ(SystemFiles().today, kSystem.today);
  EXPECT_EQ(SystemFiles().open, kSystem.open);
  EXPECT_EQ(&SystemFiles(), &SystemFiles());
}

}  // namespace
}  // namespace nodrix
