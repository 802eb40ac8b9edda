// The run with one file operation made to fail: for every call a run makes
// through the file seam, the console line, the exit status, the output and
// the absence of a temporary file when exactly that call fails.

#include "run/run.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "../tests/scratch_dir.h"
#include "system/file_ops.h"
#include "system/file_system.h"

namespace nodrix {
namespace {

using nodrix_test::ReadFile;
using nodrix_test::ScratchDir;
using nodrix_test::WorkingDirectory;
using nodrix_test::WriteFile;

enum Op { kOpen, kRead, kPread, kWrite, kClose, kCreateTemp, kSize, kTakeMode, kTakeOwner,
          kSync, kTruncate, kRename, kRemove, kMayWrite, kQuery, kReadLink, kOpCount };

const char* const kOpNames[kOpCount] = {"open",        "read",      "pread",     "write",
                                        "close",       "create_temp", "size",    "take_mode",
                                        "take_owner",  "sync",      "truncate",  "rename",
                                        "remove",      "may_write", "query",     "read_link"};

// Which call fails (the `nth` call of `op`, from 1; 0: none) and how many
// calls of each operation the run has made. Calls on the console
// (descriptor 1) are not counted: the console never fails a run.
struct Injection {
  Op op = kOpen;
  int nth = 0;
  std::array<int, kOpCount> calls{};
};
Injection injection;

bool Fails(Op op, FileHandle fd = kNoFile) {
  if (fd == StandardOutput()) return false;
  return ++injection.calls[op] == injection.nth && injection.op == op;
}

template <typename T>
T Refuse() {
  errno = EIO;
  return static_cast<T>(-1);
}

const FileOps kSystem = SystemFileOps();

FileOps CountingFileOps() {
  FileOps ops;
  ops.open = [](const char* p, OpenFor how) {
    return Fails(kOpen) ? Refuse<FileHandle>() : kSystem.open(p, how);
  };
  ops.read = [](FileHandle fd, void* b, std::size_t n) {
    return Fails(kRead, fd) ? Refuse<ssize_t>() : kSystem.read(fd, b, n);
  };
  ops.pread = [](FileHandle fd, void* b, std::size_t n, FileOffset o) {
    return Fails(kPread) ? Refuse<ssize_t>() : kSystem.pread(fd, b, n, o);
  };
  ops.write = [](FileHandle fd, const void* b, std::size_t n) {
    return Fails(kWrite, fd) ? Refuse<ssize_t>() : kSystem.write(fd, b, n);
  };
  ops.close = [](FileHandle fd) { return Fails(kClose, fd) ? Refuse<int>() : kSystem.close(fd); };
  ops.create_temp = [](char* p) {
    return Fails(kCreateTemp) ? Refuse<FileHandle>() : kSystem.create_temp(p);
  };
  ops.size = [](FileHandle fd, FileOffset* size) {
    return Fails(kSize) ? Refuse<int>() : kSystem.size(fd, size);
  };
  ops.take_owner = [](FileHandle fd, const PathInfo& old) {
    return Fails(kTakeOwner) ? Refuse<int>() : kSystem.take_owner(fd, old);
  };
  ops.take_mode = [](FileHandle fd, const PathInfo& old) {
    return Fails(kTakeMode) ? Refuse<int>() : kSystem.take_mode(fd, old);
  };
  ops.sync = [](FileHandle fd) { return Fails(kSync) ? Refuse<int>() : kSystem.sync(fd); };
  ops.truncate = [](FileHandle fd, FileOffset l) {
    return Fails(kTruncate) ? Refuse<int>() : kSystem.truncate(fd, l);
  };
  ops.rename = [](const char* a, const char* b) {
    return Fails(kRename) ? Refuse<int>() : kSystem.rename(a, b);
  };
  ops.remove = [](const char* p) { return Fails(kRemove) ? Refuse<int>() : kSystem.remove(p); };
  ops.may_write = [](const char* p) {
    return Fails(kMayWrite) ? Refuse<int>() : kSystem.may_write(p);
  };
  ops.query = [](const char* p, PathInfo* info) {
    return Fails(kQuery) ? Refuse<int>() : kSystem.query(p, info);
  };
  ops.read_link = [](const char* p, std::string* target) {
    return Fails(kReadLink) ? Refuse<int>() : kSystem.read_link(p, target);
  };
  return ops;
}

// True when a signal that removes the temporary file is still blocked: a
// run must leave the process as interruptible as it found it.
bool InterruptsHeldBack() {
  sigset_t blocked;
  sigprocmask(SIG_BLOCK, nullptr, &blocked);
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
    if (sigismember(&blocked, sig) == 1) return true;
  return false;
}

struct RunOutcome {
  int exit_status = -1;
  std::string console;  // after the banner's three lines, temporary names as .nodrix-XXXXXX
};

const std::string kPointList = "Boss,2:461/12\r\nPoint,1,St,Town,Ivan_Petrov,7-000,300,XA\r\n";
const std::string kOld = "old\r\n\x1A";
const std::string kNew = " \r\n2:461/12.1 12.1\xFFIvan\xFFPetrov\r\n";
const std::string kAppended = "old\r\n" + kNew;

// What a run must end with when one call fails.
enum class Expect {
  kDone,      // the failure does no harm: the run succeeds
  kOpenIn,    // "Error! Unable to open in" at the input check
  kOpenInLate,  // the same once " Please, wait..." is out
  kReadIn,    // "Error! Unable to read in"
  kReadCfg,   // "Error! Unable to read nodrix.cfg"
  kWriteOut,  // "Error! Unable to write out", the old output kept
  kWriteOutLate,  // the same, staging done
  kUnsynced,  // "Error! Unable to write out" after the new output is in place
};

// The reason line under every error line the table expects: the message
// of the injected EIO.
const std::string kReason = "  " + std::string(std::strerror(EIO));

struct FaultCase {
  Op op;
  int nth;
  Expect expect;
  // What the reason line adds after the message: what was being done, and
  // to which file, where that is not the output.
  std::string doing = "";
};

const std::string kCreating = " (creating a temporary file in .)";
const std::string kSettingBits = " (setting the permissions of ./.nodrix-XXXXXX)";
const std::string kCopying = " (copying the old output into ./.nodrix-XXXXXX)";
const std::string kSyncing = " (writing to the disk ./.nodrix-XXXXXX)";
const std::string kRenaming = " (replacing the output with ./.nodrix-XXXXXX)";
const std::string kSyncingDirectory = " (writing to the disk the directory .)";

class RunFaultTest : public ::testing::Test {
 protected:
  void TearDown() override { file_ops = SystemFileOps(); }

  // Runs nodrix in the scratch directory with its console in a file.
  RunOutcome Run(const std::vector<const char*>& args) {
    std::vector<const char*> argv = {"nodrix"};
    argv.insert(argv.end(), args.begin(), args.end());
    const std::string console = console_dir_ / "console";
    const int saved = dup(STDOUT_FILENO);
    const int fd = open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, STDOUT_FILENO);
    close(fd);
    RunOutcome outcome;
    outcome.exit_status = RunNodrix(static_cast<int>(argv.size()), argv.data());
    dup2(saved, STDOUT_FILENO);
    close(saved);
    outcome.console = ReadFile(console);
    unlink(console.c_str());
    const std::size_t banner_end = outcome.console.find("\r\n\r\n", 2);
    if (banner_end != std::string::npos) outcome.console.erase(0, banner_end + 4);
    static const std::regex kTempName(R"(\.nodrix-[A-Za-z0-9]{6})");
    outcome.console = std::regex_replace(outcome.console, kTempName, ".nodrix-XXXXXX");
    return outcome;
  }

  // Runs every case of `cases` on a fresh old output, then checks that the
  // cases name every call a clean run makes, each exactly once.
  void RunTable(const std::vector<FaultCase>& cases, bool appending) {
    const std::string done = " Please, wait...\r\n Create out\r\n\r\nHave a nice day! =)\r\n";
    const std::map<Expect, std::string> console = {
        {Expect::kDone, done},
        {Expect::kOpenIn, "Error! Unable to open in\r\n"},
        {Expect::kOpenInLate, " Please, wait...\r\nError! Unable to open in\r\n"},
        {Expect::kReadIn, " Please, wait...\r\nError! Unable to read in\r\n"},
        {Expect::kReadCfg, "Error! Unable to read nodrix.cfg\r\n"},
        {Expect::kWriteOut, "Error! Unable to write out\r\n"},
        {Expect::kWriteOutLate, " Please, wait...\r\nError! Unable to write out\r\n"},
        {Expect::kUnsynced, " Please, wait...\r\nError! Unable to write out\r\n"},
    };
    const auto expected_console = [&](const FaultCase& c) {
      const std::string& lines = console.at(c.expect);
      return c.expect == Expect::kDone ? lines : lines + kReason + c.doing + "\r\n";
    };
    const std::string made = appending ? kAppended : kNew;
    std::map<Op, int> covered;
    for (const FaultCase& c : cases) {
      const std::string what = std::string(kOpNames[c.op]) + " #" + std::to_string(c.nth);
      WriteFile(dir_ / "out", kOld);
      chmod((dir_ / "out").c_str(), 0640);
      injection = Injection{c.op, c.nth, {}};
      file_ops = CountingFileOps();
      const RunOutcome r = Run({"in", "out"});
      file_ops = SystemFileOps();
      EXPECT_EQ(injection.calls[c.op] >= c.nth, true) << what << ": the run made fewer calls";
      const bool ok = c.expect == Expect::kDone;
      EXPECT_EQ(r.exit_status, ok ? 0 : 1) << what;
      EXPECT_EQ(r.console, expected_console(c)) << what;
      const bool replaced = ok || c.expect == Expect::kUnsynced;
      EXPECT_EQ(ReadFile(dir_ / "out"), replaced ? made : kOld) << what;
      struct stat st;
      ASSERT_EQ(stat((dir_ / "out").c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, 0640u) << what;
      const std::vector<std::string> names =
          appending ? std::vector<std::string>{"in", "nodrix.cfg", "out"}
                    : std::vector<std::string>{"in", "out"};
      EXPECT_EQ(dir_.Names(), names) << what << ": a temporary file is left";
      EXPECT_FALSE(InterruptsHeldBack()) << what;
      ++covered[c.op];
    }
    // A clean run: the calls it makes are the calls the table must name.
    WriteFile(dir_ / "out", kOld);
    injection = Injection{};
    file_ops = CountingFileOps();
    const RunOutcome clean = Run({"in", "out"});
    file_ops = SystemFileOps();
    ASSERT_EQ(clean.exit_status, 0);
    EXPECT_EQ(ReadFile(dir_ / "out"), made);
    for (int op = 0; op < kOpCount; ++op)
      EXPECT_EQ(covered[static_cast<Op>(op)], injection.calls[op]) << kOpNames[op];
  }

  ScratchDir dir_;
  WorkingDirectory in_dir_{dir_.path()};
  ScratchDir console_dir_;
};

TEST_F(RunFaultTest, EveryCallOfAReplacingRun) {
  WriteFile(dir_ / "in", kPointList);
  RunTable(
      {
          {kQuery, 1, Expect::kReadCfg},        // asking for nodrix.cfg
          {kQuery, 2, Expect::kOpenIn},         // asking about the input
          {kOpen, 1, Expect::kOpenIn},          // probing the input
          {kClose, 1, Expect::kDone},           // ...a read-only probe loses nothing
          {kQuery, 3, Expect::kWriteOut},       // looking the output up
          {kReadLink, 1, Expect::kDone},        // ...whether it is a link: taken as none
          {kQuery, 4, Expect::kDone},           // the input again, to compare: not refused
          {kMayWrite, 1, Expect::kWriteOut},    // asking whether the old output may be written
          {kCreateTemp, 1, Expect::kWriteOut, kCreating},  // the temporary file
          {kTakeOwner, 1, Expect::kDone},       // the owner, where the process may
          {kTakeMode, 1, Expect::kWriteOut, kSettingBits},  // the permission bits
          {kOpen, 2, Expect::kOpenInLate},      // opening the input
          {kRead, 1, Expect::kReadIn},          // its lines
          {kRead, 2, Expect::kReadIn},          // its end
          {kClose, 2, Expect::kReadIn},         // closing it
          {kWrite, 1, Expect::kWriteOutLate},   // the alias lines
          {kSync, 1, Expect::kWriteOutLate, kSyncing},  // putting the temporary file on the disk
          {kClose, 3, Expect::kWriteOutLate},   // closing it
          {kRename, 1, Expect::kWriteOutLate, kRenaming},  // putting it in place of the output
          {kOpen, 3, Expect::kUnsynced, kSyncingDirectory},  // opening the directory
          {kSync, 2, Expect::kUnsynced, kSyncingDirectory},  // putting its entry on the disk
          {kClose, 4, Expect::kDone},           // ...a read-only descriptor
      },
      /*appending=*/false);
}

TEST_F(RunFaultTest, EveryCallOfAnAppendingRun) {
  WriteFile(dir_ / "in", kPointList);
  WriteFile(dir_ / "nodrix.cfg", "ReRecordingOutFile no\r\n");
  RunTable(
      {
          {kQuery, 1, Expect::kReadCfg},        // asking for nodrix.cfg
          {kOpen, 1, Expect::kReadCfg},         // opening nodrix.cfg
          {kRead, 1, Expect::kReadCfg},         // its lines
          {kRead, 2, Expect::kReadCfg},         // its end
          {kClose, 1, Expect::kReadCfg},        // closing it
          {kQuery, 2, Expect::kOpenIn},         // asking about the input
          {kOpen, 2, Expect::kOpenIn},          // probing the input
          {kClose, 2, Expect::kDone},           // ...a read-only probe
          {kQuery, 3, Expect::kWriteOut},       // looking the output up
          {kReadLink, 1, Expect::kDone},        // ...whether it is a link: taken as none
          {kQuery, 4, Expect::kDone},           // the input again, to compare: not refused
          {kMayWrite, 1, Expect::kWriteOut},    // asking whether the old output may be written
          {kCreateTemp, 1, Expect::kWriteOut, kCreating},  // the temporary file
          {kTakeOwner, 1, Expect::kDone},       // the owner, where the process may
          {kTakeMode, 1, Expect::kWriteOut, kSettingBits},  // the permission bits
          {kOpen, 3, Expect::kWriteOut, kCopying},  // opening the old output to copy it
          {kRead, 3, Expect::kWriteOut, kCopying},  // reading it
          {kRead, 4, Expect::kWriteOut, kCopying},  // its end
          {kWrite, 1, Expect::kWriteOut, kCopying},  // writing the copy
          {kClose, 3, Expect::kDone},           // ...the old output, read whole
          {kSize, 1, Expect::kWriteOut, kCopying},  // the copy's size, for the Ctrl-Z cut
          {kPread, 1, Expect::kWriteOut, kCopying},  // its last bytes
          {kTruncate, 1, Expect::kWriteOut, kCopying},  // the cut at the Ctrl-Z
          {kOpen, 4, Expect::kOpenInLate},      // opening the input
          {kRead, 5, Expect::kReadIn},          // its lines
          {kRead, 6, Expect::kReadIn},          // its end
          {kClose, 4, Expect::kReadIn},         // closing it
          {kWrite, 2, Expect::kWriteOutLate},   // the alias lines
          {kSync, 1, Expect::kWriteOutLate, kSyncing},  // putting the temporary file on the disk
          {kClose, 5, Expect::kWriteOutLate},   // closing it
          {kRename, 1, Expect::kWriteOutLate, kRenaming},  // putting it in place of the output
          {kOpen, 5, Expect::kUnsynced, kSyncingDirectory},  // opening the directory
          {kSync, 2, Expect::kUnsynced, kSyncingDirectory},  // putting its entry on the disk
          {kClose, 6, Expect::kDone},           // ...a read-only descriptor
      },
      /*appending=*/true);
}

// Removing the temporary file of a run that found nothing can fail too.
TEST_F(RunFaultTest, ATemporaryFileThatCannotBeRemovedIsReported) {
  WriteFile(dir_ / "in", "; no points\r\n");
  WriteFile(dir_ / "out", kOld);
  injection = Injection{kRemove, 1, {}};
  file_ops = CountingFileOps();
  const RunOutcome r = Run({"in", "out"});
  file_ops = SystemFileOps();
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.console, " Please, wait...\r\nError! Unable to write out\r\n" + kReason +
                           " (removing ./.nodrix-XXXXXX)\r\n");
  EXPECT_EQ(ReadFile(dir_ / "out"), kOld);
}

}  // namespace
}  // namespace nodrix
