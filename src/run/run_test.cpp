// The run with one file operation made to fail. A clean run is recorded
// through every entry of the file seam; then each call it made is made to
// fail in turn, and the run must keep its promises: exit status 1 with one
// error line naming the input or the output and one reason line under it
// (or success, where the failure does no harm), the old output byte for
// byte or the whole new one, no temporary file left, and no interrupt left
// held back. A call the run makes tomorrow is covered without a new row.
//
// Then the run cut short by a crash (a power loss) after each call of a
// clean run: what the disk holds then must be the old output or the whole
// new one, and, once the run has said that it wrote the output, the whole
// new one.

#include "run/run.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>
#include <ostream>
#include <regex>
#include <string>
#include <tuple>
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
// a call on a handle, how that handle was opened; for a call that
// succeeded, what it did to the files, as a crash test replays it.
struct Call {
  Op op;
  int nth;
  std::string path;  // the name opened; for a handle, the name it was opened by
  OpenFor how = OpenFor::kRead;
  bool succeeded = false;
  FileHandle handle = kNoFile;  // the handle it was made on, or the one it gave
  std::string name{};           // create_temp: the name made; rename: the new name
  std::string bytes{};          // write: the bytes written
  FileOffset length = 0;        // truncate: the length cut to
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

// Notes in `call` what the call `kOp` with `args` that returned `result`
// did, when it succeeded.
template <Op kOp, typename R, typename... Args>
void RememberEffect(Call* call, R result, const std::tuple<Args...>& args) {
  call->succeeded = result >= 0;
  if (!call->succeeded) return;
  if constexpr (std::is_same_v<std::tuple_element_t<0, std::tuple<Args...>>, FileHandle>)
    call->handle = std::get<0>(args);
  if constexpr (kOp == kOp_open || kOp == kOp_create_temp) call->handle = result;
  if constexpr (kOp == kOp_create_temp) call->name = std::get<0>(args);
  if constexpr (kOp == kOp_rename) call->name = std::get<1>(args);
  if constexpr (kOp == kOp_write) {
    const auto* bytes = static_cast<const char*>(std::get<1>(args));
    call->bytes.assign(bytes, static_cast<std::size_t>(result));
  }
  if constexpr (kOp == kOp_truncate) call->length = std::get<1>(args);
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
    RememberEffect<kOp>(&recorder.calls.back(), result, std::tuple<Args...>(args...));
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
  std::optional<std::string> old = kOld;  // the output before the run; none: a first run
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
  // and the old output, if any, of mode 0640 (or the pipe).
  void Prepare(const Scenario& s) {
    WriteFile(dir_ / s.input_name, s.input);
    if (!s.config.empty()) WriteFile(dir_ / "nodrix.cfg", s.config);
    if (s.fifo) {
      if (access((dir_ / "out").c_str(), F_OK) != 0) mkfifo((dir_ / "out").c_str(), 0600);
      return;
    }
    if (!s.old) return;
    WriteFile(dir_ / "out", *s.old);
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
        const std::string old = s.fifo ? "" : s.old.value_or("");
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

// The scratch directory as the run changed it through the seam, and as a
// crash at that point could leave it on the disk, the worst case taken:
// a file holds only the bytes it held at its last sync (sync or
// sync_data), and the directory's entries are those of its last sync, with
// any first part of the changes made to them since (creations, renames,
// removals, in their order: a journal keeps them so). The run works in
// one directory, its working directory.
class CrashModel {
 public:
  // The files there before the run, name and bytes, all on the disk.
  explicit CrashModel(const std::map<std::string, std::string>& files) {
    for (const auto& [name, bytes] : files) {
      names_[name] = static_cast<int>(files_.size());
      files_.push_back({bytes, bytes});
    }
    synced_names_ = names_;
  }

  // Does what the clean run's `call` did. A call the model cannot follow
  // is noted in problem().
  void Apply(const Call& call) {
    if (!call.succeeded) return;
    switch (call.op) {
      case kOp_open: return Open(call);
      case kOp_create_temp: {
        const int file = NewFile();
        handles_[call.handle] = file;
        return Change(call.name, file);
      }
      case kOp_write:
        if (File* file = Written(call)) file->data += call.bytes;
        return;
      case kOp_truncate:
        if (File* file = Written(call)) file->data.resize(static_cast<std::size_t>(call.length));
        return;
      case kOp_sync:
      case kOp_sync_data:
        if (handles_.count(call.handle) != 0 && handles_[call.handle] == kFolder) {
          synced_names_ = names_;
          changes_.clear();
        } else if (File* file = Written(call)) {
          file->synced = file->data;
        }
        return;
      case kOp_rename: {
        const auto from = names_.find(Name(call.path));
        if (from == names_.end()) return Unknown(call);
        const int file = from->second;
        names_.erase(from);
        return Change(call.name, file);
      }
      case kOp_remove:
        return Change(call.path, kFolder);
      case kOp_close:
        handles_.erase(call.handle);
        return;
      default:  // reads and questions change nothing
        return;
    }
  }

  // The files as the run sees them, name and bytes.
  std::map<std::string, std::string> Now() const {
    std::map<std::string, std::string> now;
    for (const auto& [name, file] : names_) now[name] = files_[static_cast<std::size_t>(file)].data;
    return now;
  }
  // The number of changes to the directory's entries since its last sync.
  std::size_t changes() const { return changes_.size(); }
  // The files a crash now leaves, name and bytes, when the first `kept` of
  // the changes() reached the disk.
  std::map<std::string, std::string> AfterCrash(std::size_t kept) const {
    std::map<std::string, std::string> left;
    for (const auto& [name, file] : kept == 0 ? synced_names_ : changes_[kept - 1])
      left[name] = files_[static_cast<std::size_t>(file)].synced;
    return left;
  }
  // What the model could not follow; empty when it followed every call.
  const std::string& problem() const { return problem_; }

 private:
  struct File {
    std::string data;    // as the run sees it
    std::string synced;  // as the disk holds it
  };
  static constexpr int kFolder = -1;     // the handle of the directory; a name removed
  static constexpr int kUntracked = -2;  // a handle that is only read, outside the directory

  // `path` as a name in the directory: "" for the directory itself.
  static std::string Name(std::string path) {
    while (path.starts_with("./")) path.erase(0, 2);
    return path == "." ? "" : path;
  }

  int NewFile() {
    files_.push_back({});
    return static_cast<int>(files_.size()) - 1;
  }

  // Gives `path` to `file` (kFolder: removes it), remembering the entries
  // as they then stand.
  void Change(const std::string& path, int file) {
    const std::string name = Name(path);
    if (file == kFolder) {
      names_.erase(name);
    } else {
      names_[name] = file;
    }
    changes_.push_back(names_);
  }

  void Open(const Call& call) {
    const std::string name = Name(call.path);
    const auto found = names_.find(name);
    switch (call.how) {
      case OpenFor::kDirectory:
        if (!name.empty()) return Unknown(call);
        handles_[call.handle] = kFolder;
        return;
      case OpenFor::kRead:
      case OpenFor::kProbe:
        handles_[call.handle] = found == names_.end() ? kUntracked : found->second;
        return;
      case OpenFor::kCreate:
        if (found != names_.end()) {
          files_[static_cast<std::size_t>(found->second)].data.clear();
          handles_[call.handle] = found->second;
          return;
        }
        handles_[call.handle] = NewFile();
        return Change(call.path, handles_[call.handle]);
      case OpenFor::kAppend:
        if (found == names_.end()) return Unknown(call);
        handles_[call.handle] = found->second;
        return;
      case OpenFor::kWrite:  // writes from the start over what is there
        return Unknown(call);
    }
  }

  // The file in the directory that `call` writes, truncates or syncs.
  File* Written(const Call& call) {
    const auto handle = handles_.find(call.handle);
    if (handle == handles_.end() || handle->second < 0) {
      Unknown(call);
      return nullptr;
    }
    return &files_[static_cast<std::size_t>(handle->second)];
  }

  void Unknown(const Call& call) {
    if (problem_.empty()) problem_ = "the crash model cannot follow " + Describe(call);
  }

  std::vector<File> files_;                 // every file met, by number
  std::map<std::string, int> names_;        // the directory's entries as the run sees them
  std::map<std::string, int> synced_names_; // its entries as the disk holds them
  std::vector<std::map<std::string, int>> changes_;  // the entries after each change since
  std::map<FileHandle, int> handles_;       // the file of each open handle
  std::string problem_;
};

// One kind of run cut short by a crash.
struct CrashScenario {
  const char* name;                 // the test's suffix
  std::string config;               // nodrix.cfg; empty: none
  std::string input;
  std::optional<std::string> old;   // the output before the run; none: a first run
  std::string made;                 // the output after a clean run
};

// How a failure names the scenario.
void PrintTo(const CrashScenario& s, std::ostream* out) { *out << s.name; }

const CrashScenario kCrashScenarios[] = {
    {"Replacing", "", kPointList, kOld, kNew},
    {"First", "", kPointList, std::nullopt, kNew},
    {"Appending", kAppend, kPointList, kOld, "old\r\n" + kNew},
    {"AppendingToAnOpenLastLine", kAppend, kPointList, "old\x1A", "old\r\n" + kNew},
    {"FindingNothing", "", "; no points\r\n", kOld, kOld},
};

class RunCrashTest : public RunFaultTest, public ::testing::WithParamInterface<CrashScenario> {
 protected:
  // What is wrong with `out` as a crash left it (`left`, nullopt when it
  // is gone): "" when it is the old output or the whole new one, or
  // nothing where there was nothing; at the `end` of a run that said it
  // wrote the output, only the whole new one.
  static std::string Judge(const CrashScenario& s, const std::optional<std::string>& left,
                           bool end) {
    if (left == s.made) return "";
    if (!end && left == s.old) return "";
    const std::string was = left ? ::testing::PrintToString(*left) : "gone";
    return "the output is " + was + ", not " + ::testing::PrintToString(s.made) +
           (end ? "" : " nor the old " + (s.old ? ::testing::PrintToString(*s.old) : "nothing"));
  }
};

// Every point of a clean run, with every first part of the directory's
// unsynced changes, leaves the old output or the whole new one; after the
// last call of a run that reported " Create out", the whole new one.
TEST_P(RunCrashTest, LeavesTheOldOutputOrTheWholeNewOne) {
  const CrashScenario& s = GetParam();
  Scenario run{s.name, s.config, s.input, false, s.made, ""};
  run.old = s.old;
  // The files before the run, as RunFailing lays them out again.
  Prepare(run);
  std::map<std::string, std::string> before;
  for (const std::string& name : dir_.Names()) before[name] = ReadFile(dir_ / name);
  const Outcome clean = RunFailing(run, kOp_open, 0);
  ASSERT_EQ(clean.output, s.made);
  const bool wrote =
      clean.exit_status == 0 && clean.console.find(" Create out\r\n") != std::string::npos;
  EXPECT_EQ(wrote, s.made != s.old);

  CrashModel model(before);
  const std::vector<Call>& calls = recorder.calls;
  bool judged_bad = false;
  for (std::size_t done = 0; done <= calls.size(); ++done) {
    if (done > 0) model.Apply(calls[done - 1]);
    ASSERT_EQ(model.problem(), "");
    const bool end = done == calls.size() && wrote;
    const std::string when =
        done == 0 ? "before the first call" : "after call " + std::to_string(done) + " of " +
                                                  std::to_string(calls.size()) + ", " +
                                                  Describe(calls[done - 1]);
    for (std::size_t kept = 0; kept <= model.changes(); ++kept) {
      const std::map<std::string, std::string> left = model.AfterCrash(kept);
      const auto out = left.find("out");
      const std::string wrong =
          Judge(s, out == left.end() ? std::nullopt : std::optional(out->second), end);
      // Past the first bad point only the end is worth a word.
      if (wrong.empty() || (judged_bad && !end)) continue;
      judged_bad = true;
      ADD_FAILURE() << "a crash " << when << ", " << kept << " of the directory's "
                    << model.changes() << " unsynced changes on the disk: " << wrong;
      break;
    }
  }
  // The model followed the run: without a crash it holds what the run left.
  std::map<std::string, std::string> after;
  for (const std::string& name : dir_.Names()) after[name] = ReadFile(dir_ / name);
  EXPECT_EQ(model.Now(), after);
}

INSTANTIATE_TEST_SUITE_P(Runs, RunCrashTest, ::testing::ValuesIn(kCrashScenarios),
                         [](const ::testing::TestParamInfo<CrashScenario>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace nodrix
