// Two runs at once in one process, each through a file seam of its own
// that breaks one entry: neither sees the other's fault, its console or
// its files. On POSIX, where the console is written through the seam too.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "../tests/scratch_dir.h"
#include "run/run.h"
#include "system/file_ops.h"
#include "system/standard_streams.h"

namespace nodrix {
namespace {

const std::string kList = "Boss,2:461/12\r\nPoint,1,St,Town,Ivan_Petrov,7-000,300,XA\r\n";
const std::string kOldTable = "old\r\n";

// The seam of run `kRun`: the system's, but that its console is kept in
// `console`, its working folder is `folder`, and every call of the entry
// it breaks fails with EIO. Each kRun has state of its own.
template <int kRun>
struct SeamOfRun {
  static inline std::string console;
  static inline std::string folder;

  static ErrorCode Write(FileHandle file, const void* buffer, std::size_t count,
                         std::size_t* wrote) {
    if (file != StandardOutput()) return SystemFileOps().write(file, buffer, count, wrote);
    console.append(static_cast<const char*>(buffer), count);
    *wrote = count;
    return 0;
  }
  static ErrorCode WorkingFolder(std::string* working) {
    *working = folder;
    return 0;
  }
  static ErrorCode FailedRename(const char*, const char*) { return EIO; }
  static ErrorCode FailedRead(FileHandle, void*, std::size_t, std::size_t*) { return EIO; }
};

// Run 0 cannot put its table in place; run 1 cannot read its list.
FileOps SeamOfRun0() {
  FileOps files = SystemFileOps();
  files.write = SeamOfRun<0>::Write;
  files.working_folder = SeamOfRun<0>::WorkingFolder;
  files.rename = SeamOfRun<0>::FailedRename;
  return files;
}
FileOps SeamOfRun1() {
  FileOps files = SystemFileOps();
  files.write = SeamOfRun<1>::Write;
  files.working_folder = SeamOfRun<1>::WorkingFolder;
  files.read = SeamOfRun<1>::FailedRead;
  return files;
}

// What one thread saw of its runs.
struct Seen {
  std::vector<int> exit_statuses;
  std::vector<std::string> consoles;  // after the banner's three lines
  std::vector<std::string> tables;
  std::vector<std::vector<std::string>> names;  // the files of the folder after each run
};

// Runs nodrix `times` times in `dir` through `files`, whose console is
// `*console`, the old table laid out again before each run.
Seen RunTimes(const nodrix_test::ScratchDir& dir, const FileOps& files, std::string* console,
              int times) {
  const std::string in = dir / "in";
  const std::string out = dir / "out";
  Seen seen;
  for (int i = 0; i < times; ++i) {
    nodrix_test::WriteFile(in, kList);
    nodrix_test::WriteFile(out, kOldTable);
    console->clear();
    const char* argv[] = {"nodrix", in.c_str(), out.c_str()};
    seen.exit_statuses.push_back(RunNodrix(3, argv, files));
    std::string shown = *console;
    const std::size_t banner_end = shown.find("\n\n", 1);
    if (banner_end != std::string::npos) shown.erase(0, banner_end + 2);
    seen.consoles.push_back(shown);
    seen.tables.push_back(nodrix_test::ReadFile(out));
    seen.names.push_back(dir.Names());
  }
  return seen;
}

TEST(RunThreadsTest, TwoRunsAtOnceSeeOnlyTheFaultsOfTheirOwnSeams) {
  constexpr int kTimes = 40;
  nodrix_test::ScratchDir dir0;
  nodrix_test::ScratchDir dir1;
  SeamOfRun<0>::folder = dir0.path();
  SeamOfRun<1>::folder = dir1.path();
  const FileOps files0 = SeamOfRun0();
  const FileOps files1 = SeamOfRun1();
  Seen seen0;
  Seen seen1;
  std::thread run0([&] { seen0 = RunTimes(dir0, files0, &SeamOfRun<0>::console, kTimes); });
  std::thread run1([&] { seen1 = RunTimes(dir1, files1, &SeamOfRun<1>::console, kTimes); });
  run0.join();
  run1.join();

  const std::string eio(std::strerror(EIO));
  const std::string replacing = " Please, wait...\nError! Unable to write " + (dir0 / "out") +
                                "\n  " + eio + " (replacing the output with " + dir0.path() +
                                "/.nodrix-XXXXXX)\n";
  static const std::regex kTempName(R"(\.nodrix-[A-Za-z0-9]{6})");
  const std::string reading =
      " Please, wait...\nError! Unable to read " + (dir1 / "in") + "\n  " + eio + "\n";
  const std::vector<std::string> names = {"in", "out"};
  ASSERT_EQ(seen0.consoles.size(), static_cast<std::size_t>(kTimes));
  ASSERT_EQ(seen1.consoles.size(), static_cast<std::size_t>(kTimes));
  for (int i = 0; i < kTimes; ++i) {
    const std::string what = "run " + std::to_string(i);
    EXPECT_EQ(seen0.exit_statuses[i], 1) << what;
    EXPECT_EQ(std::regex_replace(seen0.consoles[i], kTempName, ".nodrix-XXXXXX"), replacing)
        << what;
    EXPECT_EQ(seen0.tables[i], kOldTable) << what;
    EXPECT_EQ(seen0.names[i], names) << what << ": a temporary file is left";

    EXPECT_EQ(seen1.exit_statuses[i], 1) << what;
    EXPECT_EQ(seen1.consoles[i], reading) << what;
    EXPECT_EQ(seen1.tables[i], kOldTable) << what;
    EXPECT_EQ(seen1.names[i], names) << what << ": a temporary file is left";
  }
}

}  // namespace
}  // namespace nodrix
