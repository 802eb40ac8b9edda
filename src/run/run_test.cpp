// The run with one file operation made to fail. A clean run is recorded
// through every entry of the file seam; then each call it made is made to
// fail in turn, and the run must keep its promises: exit status 1 with one
// error line naming the input or the output and one reason line under it
// (or success, where the failure does no harm), the old output byte for
// byte or the whole new one, no temporary file left, and no interrupt left
// held back. A call the run makes tomorrow is covered without a new row.

#include "run/run.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <regex>
#include <string>
#include <type_traits>
#include <vector>

#include "../tests/scratch_dir.h"
#include "bytes/crc16.h"
#include "system/file_ops.h"
#include "system/file_system.h"
#include "system/scoped_file_ops.h"

namespace nodrix {
namespace {

using nodrix_test::ReadFile;
using nodrix_test::ScratchDir;
using nodrix_test::WorkingDirectory;
using nodrix_test::WriteFile;

// Every entry of FileOps, once. An entry added to the seam is one more
// line here; the static_assert below fails until it is.
#define NODRIX_EVERY_FILE_OP(X) \
  X(open)                       \
  X(read)                       \
  X(pread)                      \
  X(write)                      \
  X(close)                      \
  X(create_temp)                \
  X(size)                       \
  X(take_owner)                 \
  X(take_mode)                  \
  X(sync)                       \
  X(sync_data)                  \
  X(truncate)                   \
  X(rename)                     \
  X(remove)                     \
  X(may_write)                  \
  X(query)                      \
  X(read_link)                  \
  X(list_directory)

enum Op {
#define NODRIX_OP_ENUM(name) kOp_##name,
  NODRIX_EVERY_FILE_OP(NODRIX_OP_ENUM)
#undef NODRIX_OP_ENUM
  kOpCount
};

constexpr const char* kOpNames[kOpCount] = {
#define NODRIX_OP_NAME(name) #name,
    NODRIX_EVERY_FILE_OP(NODRIX_OP_NAME)
#undef NODRIX_OP_NAME
};

static_assert(sizeof(FileOps) == kOpCount * sizeof(FileOps::open),
              "an entry of FileOps is missing from NODRIX_EVERY_FILE_OP");

// One call through the seam: the `nth` call of `op` in the run, and, for
// a call on a handle, how that handle was opened.
struct Call {
  Op op;
  int nth;
  std::string path;  // the name opened; for a handle, the name it was opened by
  OpenFor how = OpenFor::kRead;
};

// What the seam has seen in the current run, and which call is to fail
// (the `fail_nth` call of `fail_op`; 0: none).
struct Recorder {
  Op fail_op = kOp_open;
  int fail_nth = 0;
  int counts[kOpCount] = {};
  std::vector<Call> calls;
  std::map<FileHandle, Call> opened;  // the open that gave each handle
};
Recorder recorder;

const FileOps kSystem = SystemFileOps();

// The call about to be made, or nothing for a call on the console, which
// never fails a run and is not counted.
template <typename First, typename... Rest>
bool RecordCall(Op op, First first, Rest... rest) {
  Call call{op, 0, ""};
  if constexpr (std::is_same_v<First, FileHandle>) {
    if (first == StandardOutput()) return false;
    const auto origin = recorder.opened.find(first);
    if (origin != recorder.opened.end()) {
      call.path = origin->second.path;
      call.how = origin->second.how;
    }
  } else if constexpr (std::is_same_v<First, const char*>) {
    call.path = first;
    if constexpr (sizeof...(Rest) == 1 && (std::is_same_v<Rest, OpenFor> && ...))
      call.how = (rest, ...);
  }
  call.nth = ++recorder.counts[op];
  recorder.calls.push_back(call);
  return true;
}

// The wrapper of one entry: records the call, and fails it with EIO when
// it is the one to fail.
template <auto kEntry, Op kOp>
struct Wrapped;

template <typename R, typename... Args, R (*FileOps::*kEntry)(Args...), Op kOp>
struct Wrapped<kEntry, kOp> {
  static R Call(Args... args) {
    if (!RecordCall(kOp, args...)) return (kSystem.*kEntry)(args...);
    if (recorder.fail_op == kOp && recorder.fail_nth == recorder.counts[kOp]) {
      errno = EIO;
      return static_cast<R>(-1);
    }
    const R result = (kSystem.*kEntry)(args...);
    if constexpr (kOp == kOp_open || kOp == kOp_create_temp) {
      if (result != kNoFile) recorder.opened[result] = recorder.calls.back();
    }
    return result;
  }
};

FileOps RecordingFileOps() {
  FileOps ops;
#define NODRIX_WRAP(name) ops.name = Wrapped<&FileOps::name, kOp_##name>::Call;
  NODRIX_EVERY_FILE_OP(NODRIX_WRAP)
#undef NODRIX_WRAP
  return ops;
}

// The failures that do no harm, as the run is made today: the run goes on
// and succeeds. Every other failure must end the run with an error.
bool DoesNoHarm(const Call& call) {
  // The owner is passed on where the process may; where it may not, the
  // new output is the user's own.
  if (call.op == kOp_take_owner) return true;
  // Closing a descriptor that was only read from loses nothing: the probe
  // of the input, one opened only to sync a directory, and the old output
  // once copied whole for appending. (Closing the input is reported: the
  // run read through it.)
  if (call.op != kOp_close) return false;
  const bool old_output = call.path.ends_with("out") && call.how == OpenFor::kRead;
  return call.how == OpenFor::kProbe || call.how == OpenFor::kDirectory || old_output;
}

std::string Describe(const Call& call) {
  return std::string(kOpNames[call.op]) + " #" + std::to_string(call.nth) +
         (call.path.empty() ? "" : " (" + call.path + ")");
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

const std::string kPointList = "Boss,2:461/12\r\nPoint,1,St,Town,Ivan_Petrov,7-000,300,XA\r\n";
const std::string kOld = "old\r\n\x1A";
const std::string kNew = " \r\n2:461/12.1 12.1\xFFIvan\xFFPetrov\r\n";
const std::string kAppend = "ReRecordingOutFile no\r\n";
const std::string kCreated = " Please, wait...\r\n Create out\r\n\r\nHave a nice day! =)\r\n";

// One kind of run to break.
struct Scenario {
  const char* what;
  std::string config;  // nodrix.cfg; empty: none
  std::string input;
  bool fifo;           // the output a named pipe, written directly
  std::string made;    // the output (or what the pipe gets) after a clean run
  std::string console; // a clean run's console after the banner
  // The name the input is written under; "in" is given on the command
  // line, so that another name is found as the newest list of stem "in".
  std::string input_name = "in";
  std::string old = kOld;  // the output before the run
};

// The console after the banner of a failed run: the error line naming
// what failed, and the reason line with the message of the injected EIO
// and, where that is not the file named, what was being done to which.
const std::regex kFailure("( Reading in\\.[0-9]{3}\r\n)?( Please, wait\\.\\.\\.\r\n)?"
                          "Error! Unable to (open in(\\.[0-9]{3})?|read in(\\.[0-9]{3})?|"
                          "read nodrix\\.cfg|write out)\r\n"
                          "  " + std::string(std::strerror(EIO)) + "( \\([^\r\n]+\\))?\r\n");

class RunFaultTest : public ::testing::Test {
 protected:
  struct Outcome {
    int exit_status = -1;
    std::string console;  // after the banner's three lines
    std::string output;   // the output file, or what its reader got
  };

  // Runs nodrix on `in` and `out` in the scratch directory, its console in
  // a file, the output (a pipe) drained by a reader opened beforehand.
  Outcome Run(const Scenario& s) {
    const std::string out = dir_ / "out";
    int reader = -1;
    if (s.fifo) reader = open(out.c_str(), O_RDONLY | O_NONBLOCK);
    const std::string console = console_dir_ / "console";
    const int saved = dup(STDOUT_FILENO);
    const int fd = open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, STDOUT_FILENO);
    close(fd);
    const char* argv[] = {"nodrix", "in", "out"};
    Outcome outcome;
    outcome.exit_status = RunNodrix(3, argv);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    outcome.console = ReadFile(console);
    const std::size_t banner_end = outcome.console.find("\r\n\r\n", 2);
    if (banner_end != std::string::npos) outcome.console.erase(0, banner_end + 4);
    if (s.fifo) {
      char buffer[4096];
      ssize_t n;
      while ((n = read(reader, buffer, sizeof buffer)) > 0)
        outcome.output.append(buffer, static_cast<std::size_t>(n));
      close(reader);
    } else {
      outcome.output = ReadFile(out);
    }
    return outcome;
  }

  // Lays out the scratch directory for a run of `s`: the input, nodrix.cfg,
  // and an old output of mode 0640 (or the pipe).
  void Prepare(const Scenario& s) {
    WriteFile(dir_ / s.input_name, s.input);
    if (!s.config.empty()) WriteFile(dir_ / "nodrix.cfg", s.config);
    if (s.fifo) {
      if (access((dir_ / "out").c_str(), F_OK) != 0) mkfifo((dir_ / "out").c_str(), 0600);
      return;
    }
    WriteFile(dir_ / "out", s.old);
    chmod((dir_ / "out").c_str(), 0640);
  }

  void RemoveTemporaryFiles() {
    for (const std::string& name : dir_.Names())
      if (name.starts_with(".nodrix-")) unlink((dir_ / name).c_str());
  }

  // Runs `s` through the recording seam, the `nth` call of `op` failing.
  Outcome RunFailing(const Scenario& s, Op op, int nth) {
    Prepare(s);
    recorder = Recorder{op, nth, {}, {}, {}};
    const ScopedFileOps recording(RecordingFileOps());
    return Run(s);
  }

  // Records a clean run of `s`, then fails each of its calls in turn.
  void BreakEveryCall(const Scenario& s) {
    const Outcome clean = RunFailing(s, kOp_open, 0);
    ASSERT_EQ(clean.exit_status, 0) << s.what;
    ASSERT_EQ(clean.console, s.console) << s.what;
    ASSERT_EQ(clean.output, s.made) << s.what;
    const std::vector<Call> calls = recorder.calls;
    ASSERT_FALSE(calls.empty()) << s.what;
    const std::vector<std::string> names = dir_.Names();
    for (const Call& call : calls) {
      const std::string what = std::string(s.what) + ": " + Describe(call);
      const Outcome r = RunFailing(s, call.op, call.nth);
      EXPECT_GE(recorder.counts[call.op], call.nth) << what << ": the call was not made again";
      if (DoesNoHarm(call)) {
        EXPECT_EQ(r.exit_status, 0) << what;
        EXPECT_EQ(r.console, s.console) << what;
        EXPECT_EQ(r.output, s.made) << what;
      } else {
        EXPECT_EQ(r.exit_status, 1) << what;
        std::smatch line;
        EXPECT_TRUE(std::regex_match(r.console, line, kFailure)) << what << ":\n" << r.console;
        // A failure that names the output may come after the new output
        // is in place; any other leaves the old one.
        const bool on_output = line.size() > 3 && line[3] == "write out";
        const std::string old = s.fifo ? "" : s.old;
        if (s.fifo) {
          EXPECT_EQ(s.made.compare(0, r.output.size(), r.output), 0) << what;
        } else if (!on_output || r.output != s.made) {
          EXPECT_EQ(r.output, old) << what;
        }
      }
      if (!s.fifo) {
        struct stat st;
        ASSERT_EQ(stat((dir_ / "out").c_str(), &st), 0) << what;
        EXPECT_EQ(st.st_mode & 07777, 0640u) << what;
      }
      // A temporary file whose removal failed is left, necessarily; it is
      // reported (ATemporaryFileThatCannotBeRemovedIsReported).
      if (call.op == kOp_remove) RemoveTemporaryFiles();
      EXPECT_EQ(dir_.Names(), names) << what << ": a temporary file is left";
      EXPECT_FALSE(InterruptsHeldBack()) << what;
    }
  }

  ScratchDir dir_;
  WorkingDirectory in_dir_{dir_.path()};
  ScratchDir console_dir_;
};

TEST_F(RunFaultTest, EveryCallOfAReplacingRun) {
  BreakEveryCall({"replacing", "", kPointList, false, kNew, kCreated});
}

TEST_F(RunFaultTest, EveryCallOfAnAppendingRun) {
  BreakEveryCall({"appending", kAppend, kPointList, false, "old\r\n" + kNew, kCreated});
}

// The old output's last line has no line end once cut at its Ctrl-Z: it
// is ended before the new lines.
TEST_F(RunFaultTest, EveryCallOfARunAppendingToAnOpenLastLine) {
  Scenario s{"appending to an open last line", kAppend, kPointList, false, "old\r\n" + kNew,
             kCreated};
  s.old = "old\x1A";
  BreakEveryCall(s);
}

TEST_F(RunFaultTest, EveryCallOfARunWrittenDirectly) {
  BreakEveryCall({"direct", "", kPointList, true, kNew, kCreated});
}

// A list that states its CRC is read to its end, also past the part that
// is converted.
TEST_F(RunFaultTest, EveryCallOfARunOnAListWithItsCrc) {
  const std::string body = kPointList + "; the end\r\n";
  const auto* bytes = reinterpret_cast<const unsigned char*>(body.data());
  const std::string crc = std::to_string(Crc16Update(0, bytes, body.size()) + 100000).substr(1);
  BreakEveryCall({"checked", "", ";A Points -- Day number 122 : " + crc + "\r\n" + body, false,
                  kNew, kCreated});
}

// A zipped list: the archive's directory is read at its offsets, then the
// list streamed and checked at its end.
TEST_F(RunFaultTest, EveryCallOfARunOnAZippedList) {
  const std::string zipped = ReadFile(std::string(NODRIX_TEST_DATA) + "/archives/R24PNT.Z50");
  ASSERT_FALSE(zipped.empty());
  BreakEveryCall({"zipped", "", zipped, false,
                  " \r\n2:461/12.1 12.1\xFF" "Ann\xFFLee\r\n2:461/12.2 12.2\xFF" "Bob\xFFStone\r\n"
                  " \r\n2:461/13.1 13.1\xFFOlga\xFFPetrova\r\n",
                  kCreated});
}

// The input found as the newest list of its stem: the folder is listed.
TEST_F(RunFaultTest, EveryCallOfARunOnTheNewestListOfAStem) {
  const std::string today = std::to_string(LocalToday().day + 1000).substr(1);
  Scenario s{"stem", "", kPointList, false, kNew, " Reading in." + today + "\r\n" + kCreated};
  s.input_name = "in." + today;
  BreakEveryCall(s);
}

TEST_F(RunFaultTest, EveryCallOfARunThatFindsNothing) {
  BreakEveryCall({"nothing found", "", "; no points\r\n", false, kOld,
                  " Please, wait...\r\n Nothing to do!\r\n  no Boss line: a nodelist takes a net, a "
                  "region, a zone or 00 as its third argument\r\n\r\nHave a nice day! =)\r\n"});
}

// The reason line of a temporary file that cannot be removed names it.
TEST_F(RunFaultTest, ATemporaryFileThatCannotBeRemovedIsReported) {
  const Scenario nothing = {"nothing found", "", "; no points\r\n", false, kOld, ""};
  const Outcome r = RunFailing(nothing, kOp_remove, 1);
  static const std::regex kTempName(R"(\.nodrix-[A-Za-z0-9]{6})");
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(std::regex_replace(r.console, kTempName, ".nodrix-XXXXXX"),
            " Please, wait...\r\nError! Unable to write out\r\n  " +
                std::string(std::strerror(EIO)) + " (removing ./.nodrix-XXXXXX)\r\n");
  EXPECT_EQ(r.output, kOld);
}

}  // namespace
}  // namespace nodrix
