// The run cut short by a crash (a power loss) after each call of a clean
// run: what the disk holds then must be the old output or the whole new
// one, and, once the run has said that it wrote the output, the whole new
// one. The calls are those recorded through the seam (run_fault_test.h).

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "../tests/scratch_dir.h"
#include "run/run_fault_test.h"
#include "system/calendar.h"
#include "system/file_ops.h"

namespace nodrix {
namespace {

using nodrix_test::ReadFile;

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
  bool busy = false;                // the run waits for its turn (Recorder::busy)
  std::string points{};             // the point list "pnt" read after the input; empty: none
  // The names given on the command line: the input, the output, and the
  // selectors and options after them.
  std::vector<std::string> names = {"in", "out"};
  // The name the input is written under, when not "in"; the files beside
  // it (a chain's diffs), and the day of the seam (none: today).
  std::string input_name = "in";
  std::vector<std::pair<std::string, std::string>> beside{};
  CalendarDay (*today)() = nullptr;
  // With -u: the name of the list the diffs make and its bytes, which a
  // crash leaves whole or not at all, and whole after a clean run's end.
  std::string built_name{};
  std::string built{};
};

// How a failure names the scenario.
void PrintTo(const CrashScenario& s, std::ostream* out) { *out << s.name; }

const CrashScenario kCrashScenarios[] = {
    {"Replacing", "", kPointList, kOld, kNew},
    {"First", "", kPointList, std::nullopt, kNew},
    {"Appending", kAppend, kPointList, kOld, "old\r\n" + kNew},
    {"AppendingToAnOpenLastLine", kAppend, kPointList, "old\x1A", "old\r\n" + kNew},
    {"FindingNothing", "", "; no points\r\n; no nodes\r\n", kOld, kOld},
    {"Unchanged", "", kPointList, kNew, kNew},
    {"ReplacingInTurn", "", kPointList, kOld, kNew, true},
    {"AppendingInTurn", kAppend, kPointList, kOld, "old\r\n" + kNew, true},
    // Two lists into one table: the points of the second are in the whole
    // new table, which no crash leaves in part.
    {"ReplacingFromANodelistAndAPointList", "", kNodelist, kOld, kNodelistMade + kAddedPoint,
     false, kAddedPoints, {"in", "out", "461", "-p", "pnt"}},
    {"FirstFromTwoPointLists", "", kPointList, std::nullopt,
     kNew + kAddedPoint + kOtherNetsPoint, false, kAddedPoints, {"in", "out", "-p", "pnt"}},
    {"AppendingFromANodelistAndAPointList", kAppend, kNodelist, kOld,
     "old\r\n" + kNodelistMade + kAddedPoint, false, kAddedPoints,
     {"in", "out", "2:461", "-p", "pnt"}},
    {"AppendingFromTwoPointListsInTurn", kAppend, kPointList, "old\x1A",
     "old\r\n" + kNew + kAddedPoint + kOtherNetsPoint, true, kAddedPoints,
     {"in", "out", "-p", "pnt"}},
    // A list made by two diffs, and with -u written beside them too.
    {"ReplacingFromTwoDiffs", "", kList045, kOld, kNew, false, {}, {"inlist", "out"},
     "inlist.045", kChainDiffs, DayOfTheChain},
    {"ReplacingAndWritingTheListTwoDiffsMake", "", kList045, kOld, kNew, false, {},
     {"inlist", "out", "-u"}, "inlist.045", kChainDiffs, DayOfTheChain, "inlist.059", kList059},
    {"FirstFromADiffWritingTheListItMakes", "", kList045, std::nullopt, kNew, false, {},
     {"indiff.059", "out", "--update"}, "inlist.045", kChainDiffs, DayOfTheChain, "inlist.059",
     kList059},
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
  // What is wrong with the list diffs make (-u) as a crash left it: ""
  // when it is not there or whole, and at the `end` of the run, whole.
  static std::string JudgeBuilt(const CrashScenario& s,
                                const std::map<std::string, std::string>& left, bool end) {
    if (s.built_name.empty()) return "";
    const auto built = left.find(s.built_name);
    if (built == left.end() ? !end : built->second == s.built) return "";
    return s.built_name + " is " +
           (built == left.end() ? "gone" : ::testing::PrintToString(built->second)) + ", not " +
           ::testing::PrintToString(s.built) + (end ? "" : " nor gone");
  }
};

// Every point of a clean run, with every first part of the directory's
// unsynced changes, leaves the old output or the whole new one; after the
// last call of a run that reported " Create out", the whole new one.
TEST_P(RunCrashTest, LeavesTheOldOutputOrTheWholeNewOne) {
  const CrashScenario& s = GetParam();
  if (s.today != nullptr) files_.today = s.today;
  Scenario run{s.name, s.config, s.input, false, s.made, ""};
  run.input_name = s.input_name;
  run.beside = s.beside;
  run.built_name = s.built_name;
  run.built = s.built;
  run.old = s.old;
  run.busy = s.busy;
  run.points = s.points;
  run.names = s.names;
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
          Judge(s, out == left.end() ? std::nullopt : std::optional(out->second), end) +
          JudgeBuilt(s, left, end);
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
