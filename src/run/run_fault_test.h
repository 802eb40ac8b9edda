// The run through a recording file seam, made to fail one call at a time.
// A clean run is recorded through every entry of the seam, each call with
// what it did to the files; then any one of its calls can be made to fail
// again (RunFaultTest.BreakEveryCall), or the record replayed to see what
// a crash would leave (run_crash_test.cpp). Shared by the tests of both
// platforms; what differs is made in run_posix_test.cpp and
// run_windows_test.cpp.

#ifndef NODRIX_RUN_RUN_FAULT_TEST_H_
#define NODRIX_RUN_RUN_FAULT_TEST_H_

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "../tests/scratch_dir.h"
#include "bytes/crc16.h"
#include "run/run.h"
#include "system/calendar.h"
#include "system/file_ops.h"
#include "system/standard_streams.h"

namespace nodrix {

// Every entry of FileOps that can fail, once. An entry added to the seam
// is one more line here; the static_assert below fails until it is.
// (`is_terminal` and `today`, which never fail, are taken from the seam
// the test gives the recording.)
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
  X(query_file)                 \
  X(read_link)                  \
  X(list_directory)             \
  X(lock_folder)                \
  X(working_folder)

enum Op {
#define NODRIX_OP_ENUM(name) kOp_##name,
  NODRIX_EVERY_FILE_OP(NODRIX_OP_ENUM)
#undef NODRIX_OP_ENUM
  kOpCount
};

inline constexpr const char* kOpNames[kOpCount] = {
#define NODRIX_OP_NAME(name) #name,
    NODRIX_EVERY_FILE_OP(NODRIX_OP_NAME)
#undef NODRIX_OP_NAME
};

static_assert(sizeof(FileOps) ==
                  kOpCount * sizeof(FileOps::open) + sizeof(FileOps::is_terminal) +
                      sizeof(FileOps::today),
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
  // A second call to fail, after the first; none when then_nth is 0.
  Op then_op = kOp_open;
  int then_nth = 0;
  int counts[kOpCount] = {};
  std::vector<Call> calls;
  std::map<FileHandle, Call> opened;  // the open that gave each handle
  // Another process holds the folder: the run's first try for it finds it
  // taken, and the run waits (for a moment only: nothing holds it).
  bool busy = false;
  // Called as the run starts to wait, as what the other run did.
  void (*while_waiting)() = nullptr;
};
inline Recorder recorder;

inline const FileOps kSystem = SystemFileOps();

// True when the arguments after the first start with how a file is opened.
template <typename... Rest>
inline constexpr bool op_takes_how = false;
template <typename... Rest>
inline constexpr bool op_takes_how<OpenFor, Rest...> = true;

// The call about to be made, or nothing for a call on the console, which
// never fails a run and is not counted.
template <typename First, typename... Rest>
inline bool RecordCall(Op op, First first, Rest... rest) {
  Call call{op, 0, ""};
  if constexpr (std::is_same_v<First, FileHandle>) {
    if (first == StandardOutput()) return false;
    const auto origin = recorder.opened.find(first);
    if (origin != recorder.opened.end()) {
      call.path = origin->second.path;
      call.how = origin->second.how;
    }
  } else if constexpr (std::is_same_v<First, const char*> || std::is_same_v<First, char*>) {
    call.path = first;
    if constexpr (op_takes_how<Rest...>) call.how = std::get<0>(std::tie(rest...));
    // A lock is held on a directory, through a handle only closed.
    if (op == kOp_lock_folder) call.how = OpenFor::kDirectory;
  }
  call.nth = ++recorder.counts[op];
  recorder.calls.push_back(call);
  return true;
}

// Notes in `call` what the call `kOp` with `args` that returned `code`
// did, when it succeeded.
template <Op kOp, typename... Args>
void RememberEffect(Call* call, ErrorCode code, const std::tuple<Args...>& args) {
  call->succeeded = code == 0;
  if (!call->succeeded) return;
  if constexpr (std::is_same_v<std::tuple_element_t<0, std::tuple<Args...>>, FileHandle>)
    call->handle = std::get<0>(args);
  if constexpr (kOp == kOp_open || kOp == kOp_lock_folder) call->handle = *std::get<2>(args);
  if constexpr (kOp == kOp_create_temp) {
    call->handle = *std::get<1>(args);
    call->name = std::get<0>(args);
  }
  if constexpr (kOp == kOp_rename) call->name = std::get<1>(args);
  if constexpr (kOp == kOp_write) {
    const auto* bytes = static_cast<const char*>(std::get<1>(args));
    call->bytes.assign(bytes, *std::get<3>(args));
  }
  if constexpr (kOp == kOp_truncate) call->length = std::get<1>(args);
}

// The wrapper of one entry: records the call, and fails it with EIO when
// it is the one to fail.
template <auto kEntry, Op kOp>
struct Wrapped;

template <typename... Args, ErrorCode (*FileOps::*kEntry)(Args...), Op kOp>
struct Wrapped<kEntry, kOp> {
  static ErrorCode Call(Args... args) {
    if (!RecordCall(kOp, args...)) return (kSystem.*kEntry)(args...);
    if ((recorder.fail_op == kOp && recorder.fail_nth == recorder.counts[kOp]) ||
        (recorder.then_op == kOp && recorder.then_nth == recorder.counts[kOp])) {
      // A close that fails lets go of the handle all the same, as close(2)
      // does: the run cannot close it again, and Windows could not remove
      // a file left open.
      if constexpr (kOp == kOp_close) (kSystem.*kEntry)(args...);
      return EIO;
    }
    if constexpr (kOp == kOp_lock_folder) {
      const bool wait = std::get<1>(std::tie(args...));
      if (recorder.busy && !wait) return EWOULDBLOCK;
      if (wait && recorder.while_waiting != nullptr) recorder.while_waiting();
    }
    const ErrorCode code = (kSystem.*kEntry)(args...);
    RememberEffect<kOp>(&recorder.calls.back(), code, std::tuple<Args...>(args...));
    if constexpr (kOp == kOp_open || kOp == kOp_create_temp || kOp == kOp_lock_folder) {
      if (code == 0) recorder.opened[recorder.calls.back().handle] = recorder.calls.back();
    }
    return code;
  }
};

// The seam that records every call into `recorder` and fails the one it
// names; what never fails, whether a stream is a terminal and the day, it
// asks `base`.
inline FileOps RecordingFileOps(const FileOps& base) {
  FileOps ops;
#define NODRIX_WRAP(name) ops.name = Wrapped<&FileOps::name, kOp_##name>::Call;
  NODRIX_EVERY_FILE_OP(NODRIX_WRAP)
#undef NODRIX_WRAP
  ops.is_terminal = base.is_terminal;
  ops.today = base.today;
  return ops;
}

// True when `call` is one by which a replacing run compares the old
// output with its new one: a failure there counts as a difference, and the
// output is replaced. (An appending run reads them to copy and to cut.)
inline bool ComparesTheOutput(const Call& call, bool appending) {
  if (appending) return false;
  const bool old_output = call.path.ends_with("out") && call.how == OpenFor::kRead;
  const bool temp_file = call.path.find(".nodrix-") != std::string::npos;
  const bool reads = call.op == kOp_open || call.op == kOp_read || call.op == kOp_size;
  return (old_output && reads) ||
         (temp_file && (call.op == kOp_size || call.op == kOp_pread));
}

// The failures that do no harm, as the run is made today: the run goes on
// and succeeds. Every other failure must end the run with an error.
// `in_turn`: the call came after the run made its temporary file, in the
// folder's turn.
inline bool DoesNoHarm(const Call& call, bool appending, bool in_turn) {
  if (ComparesTheOutput(call, appending)) return true;
  // In its turn the run lists the output's folder for the temporary files
  // of runs that were killed, to remove them: a folder it cannot list
  // holds them a week more.
  if (in_turn && call.op == kOp_list_directory) return true;
  // The owner is passed on where the process may; where it may not, the
  // new output is the user's own.
  if (call.op == kOp_take_owner) return true;
  // Closing a descriptor that was only read from loses nothing: the probe
  // of the input, one opened only to sync a directory, and the old output
  // once copied whole for appending or compared, and the lock on the
  // folder. (Closing the input is reported: the run read through it.)
  if (call.op != kOp_close) return false;
  const bool old_output = call.path.ends_with("out") && call.how == OpenFor::kRead;
  return call.how == OpenFor::kProbe || call.how == OpenFor::kDirectory || old_output;
}

// The last part of `path`, the name of the file in its folder.
inline std::string FileName(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

inline std::string Describe(const Call& call) {
  return std::string(kOpNames[call.op]) + " #" + std::to_string(call.nth) +
         (call.path.empty() ? "" : " (" + call.path + ")");
}

// Made once per platform, in run_posix_test.cpp and run_windows_test.cpp:
//
// True when an interrupt that removes the temporary file is still held
// back: a run must leave the process as interruptible as it found it.
bool InterruptsHeldBack();
// Makes the named pipe `path` unless it is there; fails the test where the
// platform has none.
void MakePipe(const std::string& path);
// Opens the named pipe `path` to read, without waiting for a writer: its
// descriptor, or -1 (the test failed) where the platform has none.
int OpenPipeToRead(const std::string& path);

inline const std::string kPointList =
    "Boss,2:461/12\r\nPoint,1,St,Town,Ivan_Petrov,7-000,300,XA\r\n";
inline const std::string kOld = "old\r\n\x1A";
inline const std::string kNew = " \r\n2:461/12.1 12.1\xFFIvan\xFFPetrov\r\n";
inline const std::string kAppend = "ReRecordingOutFile no\r\n";
inline const std::string kCreated =
    " Please, wait...\r\n Create out\r\n\r\nHave a nice day! =)\r\n";
inline const std::string kWaited = " Waiting for out: another nodrix is writing it\r\n";

// A nodelist whose net 461 holds the node of kPointList's boss, with that
// point as a Point line, and another net; what it gives for net 461.
inline const std::string kNodelist =
    "Zone,2,Europe,Somewhere,Zone_Coord,1-000,300,CM\r\n"
    "Host,461,First_Net,Town,Bob_Stone,1-003,300,CM\r\n"
    ",12,Station,Town,Ivan_Petrov,1-004,300,CM\r\n"
    "Point,1,St,Town,Ivan_Petrov,7-000,300,XA\r\n"
    "Host,5020,Other_Net,Town,Al_Host,1-005,300,CM\r\n"
    ",1,Station,Town,Al_Node,1-006,300,CM\r\n";
inline const std::string kNodelistMade =
    " \r\n2:461/0 0\xFF" "Bob\xFFStone\r\n2:461/12 12\xFFIvan\xFFPetrov\r\n"
    "2:461/12.1 12.1\xFFIvan\xFFPetrov\r\n";
// A point list to read after another list: the point of kPointList again,
// one more of its boss, and a boss in net 5020.
inline const std::string kAddedPoints =
    "Boss,2:461/12\r\nPoint,1,St,Town,Ivan_Petrov,7-000,300,XA\r\n"
    "Point,2,St,Town,Olga_Petrova,7-000,300,XA\r\n"
    "Boss,2:5020/1\r\nPoint,3,St,Town,Al_Point,7-000,300,XA\r\n";
// What kAddedPoints gives after a list that wrote 2:461/12.1: the point
// 2 of that boss, and, unless only net 461 is taken, the point in 5020.
inline const std::string kAddedPoint = " \r\n2:461/12.2 12.2\xFFOlga\xFFPetrova\r\n";
inline const std::string kOtherNetsPoint = " \r\n2:5020/1.3 1.3\xFF" "Al\xFFPoint\r\n";

// A chain of point lists a week apart, as a stem inlist finds it on day
// 60 of 2026: the full list inlist.045, then the diffs indiff.052 and
// indiff.059 that make inlist.059, a list of kPointList, giving kNew.
inline CalendarDay DayOfTheChain() { return {2026, 60}; }

// A point list of `day` as it is sent out, whose first line states the CRC
// of `body`.
inline std::string SentPointList(const std::string& day, const std::string& body) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(body.data());
  const std::string crc = std::to_string(Crc16Update(0, bytes, body.size()) + 100000).substr(1);
  return ";A Points -- Day number " + day + " : " + crc + "\r\n" + body + "\x1A";
}

// The first line of SentPointList(day, body).
inline std::string FirstLineOf(const std::string& list) { return list.substr(0, list.find('\r')); }

inline const std::string kBodyOf045 =
    "Boss,2:461/12\r\nPoint,1,St,Town,Olga_Petrova,7-000,300,XA\r\n";
inline const std::string kBodyOf052 =
    "Boss,2:461/12\r\nPoint,1,St,Town,Anna_Lee,7-000,300,XA\r\n";
inline const std::string kList045 = SentPointList("045", kBodyOf045);
inline const std::string kList052 = SentPointList("052", kBodyOf052);
inline const std::string kList059 = SentPointList("059", kPointList);

// The diff that makes `made` of `old`, lists of one Boss line and one
// Point line, whose Point lines differ.
inline std::string PointDiff(const std::string& old, const std::string& made) {
  const std::size_t point = made.find("Point,");
  return FirstLineOf(old) + "\r\nD1\r\nA1\r\n" + FirstLineOf(made) + "\r\nC1\r\nD1\r\nA1\r\n" +
         made.substr(point, made.find('\r', point) - point) + "\r\n\x1A";
}

// The chain's diffs, by name.
inline const std::vector<std::pair<std::string, std::string>> kChainDiffs = {
    {"indiff.052", PointDiff(kList045, kList052)}, {"indiff.059", PointDiff(kList052, kList059)}};
inline const std::string kChainRead = " Reading inlist.045 + indiff.052 + indiff.059\r\n";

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
  bool busy = false;  // another process holds the folder as the run starts (Recorder::busy)
  bool quiet = false;  // run with -q
  // The names given on the command line: the input, then the output,
  // and the options after them.
  std::vector<std::string> names = {"in", "out"};
  // The name `config` is written under: one other than nodrix.cfg is
  // given with -c in `names`.
  std::string config_name = "nodrix.cfg";
  // A point list read after the input, given with -p in `names`; empty:
  // none. It is written under `points_name`, which "pnt" names on the
  // command line (a stem, when it is another).
  std::string points{};
  std::string points_name = "pnt";
  // Files laid out beside the input, by name: the diffs of a chain.
  std::vector<std::pair<std::string, std::string>> beside{};
  // With -u: the name of the list the diffs make, and its bytes after a
  // clean run; a run that fails leaves none of it or the whole of it.
  std::string built_name{};
  std::string built{};
};

// `console` as a run that replaced the output says it: " Create out" for
// " Unchanged out".
inline std::string AsReplaced(std::string console) {
  const std::string unchanged = " Unchanged out\r\n";
  const std::size_t at = console.find(unchanged);
  if (at != std::string::npos) console.replace(at, unchanged.size(), " Create out\r\n");
  return console;
}

// The console after the banner of a failed run: the error line naming
// what failed, and the reason line with the message of the injected EIO
// and, where that is not the file named, what was being done to which.
// The lists are named in, pnt, inlist or indiff, maybe with a day; the
// list that diffs make may be written, and fail to be, after the table.
inline const std::string kListNamed = "(?:in|pnt|inlist|indiff)(?:\\.[0-9]{3})?";
inline const std::regex kFailure(
    "( Reading " + kListNamed + "(?: \\+ " + kListNamed + ")*\r\n)*"
    "(?: Waiting for out: another nodrix is writing it\r\n)?"
    "( Please, wait\\.\\.\\.\r\n)?"
    "Error! Unable to (open " + kListNamed + "|read " + kListNamed + "|"
    "read nodrix\\.cfg|read fido\\.cfg|write out|write " + kListNamed + ")\r\n"
    "  " + std::string(std::strerror(EIO)) + "( \\([^\r\n]+\\))?\r\n");

class RunFaultTest : public ::testing::Test {
 protected:
  struct Outcome {
    int exit_status = -1;
    std::string console;  // after the banner's three lines
    std::string output;   // the output file, or what its reader got
  };

  // `console` with CR LF line ends, as the scenarios state it, after
  // checking that its lines end as the platform ends console lines.
  static std::string WithCrLf(const std::string& console) {
    const std::string_view end = ConsoleLineEnd();
    if (end == "\r\n") return console;
    EXPECT_EQ(console.find("\r\n"), std::string::npos) << console;
    std::string text;
    for (const char c : console) {
      if (c == '\n') text += '\r';
      text += c;
    }
    return text;
  }

  // Runs nodrix on `in` and `out` in the scratch directory through the
  // seam `files`, its console in a file, the output (a pipe) drained by a
  // reader opened beforehand.
  Outcome Run(const Scenario& s, const FileOps& files) {
    const std::string out = dir_ / "out";
    int reader = -1;
    if (s.fifo) reader = OpenPipeToRead(out);
    const std::string console = console_dir_ / "console";
    const int saved = dup(STDOUT_FILENO);
    const int fd = open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(fd, STDOUT_FILENO);
    close(fd);
    std::vector<const char*> argv = {"nodrix"};
    if (s.quiet) argv.push_back("-q");
    for (const std::string& name : s.names) argv.push_back(name.c_str());
    Outcome outcome;
    outcome.exit_status = RunNodrix(static_cast<int>(argv.size()), argv.data(), files);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    outcome.console = WithCrLf(nodrix_test::ReadFile(console));
    const std::size_t banner_end = outcome.console.find("\r\n\r\n", 2);
    if (banner_end != std::string::npos) outcome.console.erase(0, banner_end + 4);
    if (s.fifo) {
      char buffer[4096];
      ssize_t n;
      while ((n = read(reader, buffer, sizeof buffer)) > 0)
        outcome.output.append(buffer, static_cast<std::size_t>(n));
      close(reader);
    } else {
      outcome.output = nodrix_test::ReadFile(out);
    }
    return outcome;
  }

  // Lays out the scratch directory for a run of `s`: the input, its point
  // list, the configuration, and the old output, if any, of mode 0640 (or
  // the pipe).
  void Prepare(const Scenario& s) {
    nodrix_test::WriteFile(dir_ / s.input_name, s.input);
    if (!s.points.empty()) nodrix_test::WriteFile(dir_ / s.points_name, s.points);
    for (const auto& [name, bytes] : s.beside) nodrix_test::WriteFile(dir_ / name, bytes);
    if (!s.built_name.empty()) std::filesystem::remove(dir_ / s.built_name);
    if (!s.config.empty()) nodrix_test::WriteFile(dir_ / s.config_name, s.config);
    if (s.fifo) return MakePipe(dir_ / "out");
    if (!s.old) return;
    nodrix_test::WriteFile(dir_ / "out", *s.old);
    using std::filesystem::perms;
    std::filesystem::permissions(dir_ / "out",
                                 perms::owner_read | perms::owner_write | perms::group_read);
    // As the platform gives them back: Windows knows only read-only or not.
    old_permissions_ = std::filesystem::status(dir_ / "out").permissions();
  }

  // The names in the scratch directory, but the list diffs make with -u,
  // which a failed run may or may not have written; when there, it must
  // be whole.
  std::vector<std::string> NamesBut(const Scenario& s, const std::string& what) {
    std::vector<std::string> names = dir_.Names();
    if (s.built_name.empty()) return names;
    const auto built = std::find(names.begin(), names.end(), s.built_name);
    if (built == names.end()) return names;
    EXPECT_EQ(nodrix_test::ReadFile(dir_ / s.built_name), s.built) << what;
    names.erase(built);
    return names;
  }

  void RemoveTemporaryFiles() {
    for (const std::string& name : dir_.Names())
      if (name.starts_with(".nodrix-")) unlink((dir_ / name).c_str());
  }

  // Runs `s` through the recording seam, the `nth` call of `op` failing.
  Outcome RunFailing(const Scenario& s, Op op, int nth) {
    Prepare(s);
    recorder = Recorder{op, nth, kOp_open, 0, {}, {}, {}};
    recorder.busy = s.busy;
    return Run(s, Recording());
  }

  // The recording seam, with the day and the terminals of files_.
  FileOps Recording() const { return RecordingFileOps(files_); }

  // Records a clean run of `s`, then fails each of its calls in turn.
  void BreakEveryCall(const Scenario& s) {
    const Outcome clean = RunFailing(s, kOp_open, 0);
    ASSERT_EQ(clean.exit_status, 0) << s.what;
    ASSERT_EQ(clean.console, s.console) << s.what;
    ASSERT_EQ(clean.output, s.made) << s.what;
    if (!s.built_name.empty()) {
      ASSERT_EQ(nodrix_test::ReadFile(dir_ / s.built_name), s.built) << s.what;
    }
    const std::vector<Call> calls = recorder.calls;
    ASSERT_FALSE(calls.empty()) << s.what;
    // A point list after the input is read through the seam as the input is.
    if (!s.points.empty()) {
      const auto reads_points = [&](const Call& call) {
        return call.op == kOp_read && FileName(call.path) == s.points_name;
      };
      ASSERT_TRUE(std::any_of(calls.begin(), calls.end(), reads_points)) << s.what;
    }
    const std::vector<std::string> names = NamesBut(s, s.what);
    bool in_turn = false;
    for (const Call& call : calls) {
      const std::string what = std::string(s.what) + ": " + Describe(call);
      const Outcome r = RunFailing(s, call.op, call.nth);
      EXPECT_GE(recorder.counts[call.op], call.nth) << what << ": the call was not made again";
      const bool appending = s.config == kAppend;
      if (DoesNoHarm(call, appending, in_turn)) {
        EXPECT_EQ(r.exit_status, 0) << what;
        EXPECT_EQ(r.console, ComparesTheOutput(call, appending) ? AsReplaced(s.console) : s.console)
            << what;
        EXPECT_EQ(r.output, s.made) << what;
      } else {
        EXPECT_EQ(r.exit_status, 1) << what;
        std::smatch line;
        EXPECT_TRUE(std::regex_match(r.console, line, kFailure)) << what << ":\n" << r.console;
        // A call on one of the lists fails the run with an error that names
        // that list, not another (or the stem it was looked for by, and the
        // list in the reason).
        const std::string file = FileName(call.path);
        const bool beside = std::any_of(s.beside.begin(), s.beside.end(),
                                        [&](const auto& named) { return named.first == file; });
        const bool on_a_list =
            file == s.input_name || (!s.points.empty() && file == s.points_name) || beside;
        if (line.size() > 3 && on_a_list) {
          const bool names_it = line[3].str().substr(5) == file ||
                                r.console.find(" " + file + ")\r\n") != std::string::npos;
          EXPECT_TRUE(names_it) << what << ":\n" << r.console;
        }
        // A failure that names the output may come after the new output
        // is in place; any other leaves the old one.
        // So may one that names the list diffs make, written after it.
        const bool on_output =
            line.size() > 3 &&
            (line[3] == "write out" ||
             (!s.built_name.empty() && line[3] == "write " + s.built_name));
        const std::string old = s.fifo ? "" : s.old.value_or("");
        if (s.fifo) {
          EXPECT_EQ(s.made.compare(0, r.output.size(), r.output), 0) << what;
        } else if (!on_output || r.output != s.made) {
          EXPECT_EQ(r.output, old) << what;
        }
      }
      if (!s.fifo) {
        EXPECT_EQ(std::filesystem::status(dir_ / "out").permissions(), old_permissions_) << what;
      }
      // A temporary file whose removal failed is left, necessarily; it is
      // reported (ATemporaryFileThatCannotBeRemovedIsReported).
      if (call.op == kOp_remove) RemoveTemporaryFiles();
      EXPECT_EQ(NamesBut(s, what), names) << what << ": a temporary file is left";
      EXPECT_FALSE(InterruptsHeldBack()) << what;
      if (call.op == kOp_create_temp) in_turn = true;
    }
  }

  // The system's seam; a test may set its day or its terminals, which the
  // recording takes.
  FileOps files_ = SystemFileOps();
  nodrix_test::ScratchDir dir_;
  nodrix_test::WorkingDirectory in_dir_{dir_.path()};
  nodrix_test::ScratchDir console_dir_;
  std::filesystem::perms old_permissions_ = std::filesystem::perms::unknown;
};

}  // namespace nodrix

#endif  // NODRIX_RUN_RUN_FAULT_TEST_H_
