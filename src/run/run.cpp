#include "run/run.h"

#include <algorithm>
#include <cerrno>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/configuration.h"
#include "run/built_list.h"
#include "run/command_line.h"
#include "source/crc_checked_source.h"
#include "source/gathering_source.h"
#include "source/list_chain.h"
#include "source/list_file.h"
#include "source/list_opening.h"
#include "source/newest_list.h"
#include "source/packed_list.h"
#include "convert/list_kind.h"
#include "convert/point_list.h"
#include "convert/run_context.h"
#include "convert/written_addresses.h"
#include "convert/entry_writer.h"
#include "entry/formats.h"
#include "bytes/code_pages.h"
#include "entry/template.h"
#include "run/version.h"
#include "system/file_ops.h"
#include "system/errors.h"
#include "system/names.h"
#include "system/standard_streams.h"
#include "system/interrupts.h"
#include "bytes/short_text.h"
#include "output/output_file.h"
#include "system/status.h"
#include "textfile/console.h"
#include "textfile/line_reader.h"
#include "textfile/line_writer.h"

namespace nodrix {

namespace {

constexpr char kBanner[] = " nodrix " NODRIX_VERSION " - FidoNet list to alias table converter";

// The usage screen: a nine-byte left column, then the text.
constexpr std::string_view kUsage[][2] = {
    {"  Usage: ", "nodrix <in_file> <out_file> [net or region]"},
    {"Example: ", "nodrix pnt4606.ndl kelmor.txt"},
    {"         ", "nodrix nodelist.225 tsysops.txt 4606"},
    {"         ", "nodrix nodelist.225 sysops.txt 00"},
    {"         ", "nodrix nodelist.225 zone2.txt 2:"},
    {"         ", "nodrix nodelist.225 nets.txt 4606 4607 2:5020"},
    {"         ", "nodrix -q NODELIST aliases.txt 2:5020"},
    {"         ", "nodrix NODELIST aliases.txt 2:5020 -p POINTS24"},
    {"         ", "unzip -p NODELIST.Z22 | nodrix - aliases.txt 00"},
    {"Options: ",
     "-q, --quiet    leaves out routine lines: errors, warnings and Nothing to do stay"},
    {"         ", "--no-crc       converts a list whose CRC does not match"},
    {"         ", "-u, --update   also writes the list nodediffs make (NODELIST.nnn)"},
    {"         ", "-c FILE        reads FILE in place of nodrix.cfg (--config FILE)"},
    {"         ", "-p LIST        adds the points of the point list LIST (--points LIST)"},
    {"         ", "-f FORMAT      writes a table as alias, fidouser, golded, msged, lbdb"},
    {"         ", "--charset NAME writes the names of code page NAME (cp866...) in UTF-8"},
    {"         ", "--max-age DAYS warns when a stem's newest list is older (14; 0: never)"},
    {"         ", "--             ends the options"},
    {"         ", "-h, --help     this screen; -V, --version: the version"},
    {"  Input: ", "a list, its zip or gzip archive, or - for the standard input;"},
    {"         ", "a stem (NODELIST) reads the newest NODELIST.nnn or NODELIST.Znn"},
    {"         ", "and the newer NODEDIFFs; a NODEDIFF is applied to its list"},
    {" Select: ", "a net or a region (4606), 00 for the whole list, a zone (2:),"},
    {"         ", "or a net or region of one zone (2:5020); none: a point list"},
    {" Config: ", "nodrix.cfg in the current directory or -c FILE (templates, appending)"},
    {" Manual: ", ""},  // ManualReference(): where this platform's manual is
};

// The line under an error line that says why: two blanks, the system's
// message (or the failure's own reason), and what was being done to which
// file when that is not the one named. A name too long for the line keeps
// its end, where the part that failed stands, behind "...".
ShortText Reason(const Status& error) {
  ShortText line;
  line.Assign("  ");
  std::string_view why = error.why;
  const std::string message = why.empty() ? SystemMessage(error.code) : std::string();
  if (why.empty()) why = message;
  if (error.doing == nullptr && line.length + why.size() > ShortText::kCapacity) {
    // A reason that names a file keeps its opening and the name's end.
    constexpr std::size_t kOpening = 64;
    line.Append(why.substr(0, kOpening));
    line.Append("...");
    why.remove_prefix(why.size() - (ShortText::kCapacity - line.length));
  }
  line.Append(why);
  if (error.doing == nullptr) return line;
  line.Append(" (");
  line.Append(error.doing);
  line.Append(" ");
  std::string_view about = error.about;
  const std::size_t room = ShortText::kCapacity - std::min(line.length + 1, ShortText::kCapacity);
  if (about.size() > room) {
    constexpr std::string_view kCut = "...";
    about.remove_prefix(about.size() - std::max(room, kCut.size()) + kCut.size());
    line.Append(kCut);
  }
  line.Append(about);
  line.Append(")");
  return line;
}

// Writes `text`, `name` and `after` as one console line. A line too long
// for 255 bytes keeps the end of the name, behind "...", where a path
// differs from its neighbours.
void WriteConsoleLine(const Console& console, std::string_view text, std::string_view name = {},
                      std::string_view after = {}) {
  constexpr std::string_view kCut = "...";
  ShortText line;
  line.Assign(text);
  const std::size_t room = ShortText::kCapacity - std::min(ShortText::kCapacity, text.size());
  if (name.size() + after.size() > room && room > kCut.size() + after.size()) {
    line.Append(kCut);
    name.remove_prefix(name.size() - (room - kCut.size() - after.size()));
  }
  line.Append(name);
  line.Append(after);
  console.WriteLine(line.View());
}

// How console lines name the file `name`: "-" as the input or the output
// is the standard stream.
std::string_view InputNamed(std::string_view name) {
  return name == kStandardInputName ? "the standard input" : name;
}
std::string_view OutputNamed(std::string_view name) {
  return name == kStandardOutputName ? "the standard output" : name;
}

// The console of a run: its routine lines, which a quiet run leaves out;
// the lines that ask for a look (warnings, nothing to do), and its errors,
// which every run shows.
struct Report {
  Console console;
  bool quiet = false;

  // Writes `text`, `name` and `after` as one routine line.
  void Say(std::string_view text = {}, std::string_view name = {},
           std::string_view after = {}) const {
    if (!quiet) WriteConsoleLine(console, text, name, after);
  }
  // Writes `text`, `name` and `after` as one line that a quiet run shows too.
  void Tell(std::string_view text, std::string_view name = {}, std::string_view after = {}) const {
    WriteConsoleLine(console, text, name, after);
  }
  // Writes the error line `text` and `name`, then the reason `error`
  // gives; returns the exit status of a failed run.
  int Error(const Status& error, std::string_view text, std::string_view name = {},
            std::string_view after = {}) const {
    WriteConsoleLine(console, text, name, after);
    console.WriteLine(Reason(error).View());
    return kExitError;
  }
};

// What the warning line about a line of the configuration says after its
// number.
std::string WarningReason(const ConfigurationWarning& warning) {
  using Kind = ConfigurationWarning::Kind;
  switch (warning.kind) {
    case Kind::kNotUnderstood: return " is not understood";
    case Kind::kKeyNotAtStart: return " has its key after the line's start";
    case Kind::kReRecordingValue: return " has a ReRecordingOutFile value other than yes or no";
    case Kind::kUnknownMacro: return " has &" + warning.word + ", which is no macro";
    case Kind::kEmptyTemplate: return " has an empty template";
    case Kind::kYesAfterNo:
      return ": yes cannot undo the no of line " + std::to_string(warning.earlier_line) +
             ": the table is appended to";
    case Kind::kUnknownFormat:
      if (warning.word.empty()) return " names no format: " + std::string(kFormatNames);
      return " has " + warning.word + ", which is no format: " + std::string(kFormatNames);
    case Kind::kUnknownCharset:
      if (warning.word.empty()) return " names no code page: " + std::string(CodePageNames());
      return " has " + warning.word + ", which is no code page: " + std::string(CodePageNames());
  }
  return " is not understood";
}

// How a warning line names the configuration file `file`: a name too long
// keeps its end behind "...", leaving the line room for its reason.
std::string WarnedName(std::string_view file) {
  constexpr std::size_t kMost = 128;
  constexpr std::string_view kCut = "...";
  if (file.size() <= kMost) return std::string(file);
  return std::string(kCut) + std::string(file.substr(file.size() - (kMost - kCut.size())));
}

// Writes one warning line for each warning about a line of the
// configuration file `file`, as named on the console.
void Warn(const Report& report, const std::vector<ConfigurationWarning>& warnings,
          std::string_view file) {
  const std::string text = " Warning! " + WarnedName(file) + " line ";
  for (const ConfigurationWarning& warning : warnings) {
    const std::string line_and_why = std::to_string(warning.line) + WarningReason(warning);
    report.Tell(text, line_and_why);
  }
}

// Checks that the input `name` is there to be read, before anything is
// written, and tells in *found what it is, for the same-file check, and in
// *missing whether it was found to be missing.
Status CheckInput(const FileOps& files, const std::string& name, PathInfo* found, bool* missing) {
  *missing = false;
  if (name.empty()) return Status::Failed("open", ENOENT);
  if (const ErrorCode code = files.query(name.c_str(), found); code != 0)
    return Status::Failed("open", code);
  *missing = found->kind == PathKind::kMissing;
  if (*missing) return Status::Failed("open", found->missing_because);
  if (found->kind == PathKind::kDirectory) return Status::Failed("open", EISDIR);
  return CheckOpensForReading(files, name);
}

// The selectors of `line`, the names after the output; an empty one
// selects nothing (with none, the list is a point list).
std::vector<ByteView> SelectorsOf(const CommandLine& line) {
  std::vector<ByteView> selectors;
  for (std::size_t i = 2; i < line.names.size(); ++i) {
    if (!line.names[i].empty()) selectors.push_back(ByteView::Of(line.names[i]));
  }
  return selectors;
}

// True when a selector selected a part of the list.
bool AnySelected(const Conversion& done) {
  return std::find(done.selected.begin(), done.selected.end(), true) != done.selected.end();
}

// `reason`, then the selectors joined by " or ".
std::string ForSelectors(std::string reason, const std::vector<ByteView>& selectors) {
  for (std::size_t i = 0; i < selectors.size(); ++i) {
    if (i > 0) reason += " or ";
    reason += selectors[i].View();
  }
  return reason;
}

// Why a conversion of the list by `selectors` wrote nothing, as the line
// under " Nothing to do!" says it.
std::string NothingToDoReason(const Conversion& done, const std::vector<ByteView>& selectors) {
  if (selectors.empty() && !done.any_part_header)
    return "  no Boss line: a nodelist takes a net, a region, a zone or 00 as its third argument";
  if (selectors.empty() && !done.any_asked_part) return "  no point line after a Boss line";
  const bool selected_points = done.point_list && !selectors.empty();
  if (selected_points && !AnySelected(done)) return ForSelectors("  no Boss line for ", selectors);
  if (selected_points && !done.any_asked_part)
    return ForSelectors("  no point line after a Boss line for ", selectors);
  if (!done.any_part_header) return "  no Host, Region or Zone line: a point list takes two arguments";
  if (done.any_asked_part) return "  every entry was passed over";
  return ForSelectors("  no Host, Region or Zone line for ", selectors);
}

// Writes a warning line for each selector that selected no section (or
// boss), in their order, naming it and the list `in`, when another one
// did; when none did, the reason under the report names them all.
void WarnOfSelectorsThatSelectNothing(const Report& report, const Conversion& done,
                                      const std::vector<ByteView>& selectors,
                                      std::string_view in) {
  if (!AnySelected(done)) return;
  for (std::size_t i = 0; i < selectors.size() && i < done.selected.size(); ++i) {
    if (done.selected[i]) continue;
    const std::string text = " Warning! " + std::string(selectors[i].View()) + " selects nothing in ";
    report.Tell(text, in);
  }
}

// Warns that `list`, the newest list of its stem, is `age` days old when
// that is more than `max_age` (0: never): the feed may have stopped. Told
// under -q too, as a weekly job must mail it.
void WarnOfAnOldList(const Report& report, std::string_view list, int age, int max_age) {
  if (max_age == 0 || age <= max_age) return;
  report.Tell(" Warning! ", list,
              " is " + std::to_string(age) + " days old: no newer list has come");
}

// The files of `chain` as the console names them: "NODELIST.122 +
// NODEDIFF.129 + NODEDIFF.136".
std::string ChainNamed(const ListChain& chain) {
  std::string named = chain.list;
  for (const std::string& diff : chain.diffs) named += " + " + diff;
  return named;
}

// Checks that the input *in is there to be read, and tells in *input_is
// what it is; where it is missing, sets *in to the newest list of that stem
// in its folder (see newest_list.h), when there is one, and *chain to it
// and the newer diffs of the stem (see list_chain.h), and names them on
// the console, with a warning when the newest of them is more than
// `max_age` days old; fails with what was looked for when there is none,
// unless the name is there but cannot be reached. The standard input ("-")
// is taken as it is.
Status FindInput(const FileOps& files, const Report& report, int max_age, std::string* in,
                 PathInfo* input_is, ListChain* chain) {
  chain->list = *in;
  if (*in == kStandardInputName) return Status::Ok();
  bool missing = false;
  Status status = CheckInput(files, *in, input_is, &missing);
  if (!missing) return status;
  const CalendarDay today = files.today();
  const Status found = FindStemChain(files, *in, today, chain);
  if (found.doing != nullptr) return found;  // the folder could not be listed
  if (!found.ok()) return IsNotFound(status.code) ? found : status;
  const std::string stem(BaseNameOf(*in));
  *in = chain->list;
  // A stem of diffs finds a diff, whose chain is found next, and named then.
  if (!IsNodediffName(*in)) report.Say(" Reading ", ChainNamed(*chain));
  const bool diffs = !chain->diffs.empty();
  const std::string& newest = diffs ? chain->diffs.back() : chain->list;
  WarnOfAnOldList(report, newest,
                  DaysOld(BaseNameOf(newest), diffs ? DiffStemOf(stem) : stem, today), max_age);
  return CheckInput(files, *in, input_is, &missing);
}

// Where the input `list` is a nodediff (by its name), sets *chain to the
// chain that makes the list it leads to, found in its folder, and names
// its files on the console. A failure is one to read the file *failed.
Status FindDiffChain(const FileOps& files, const Report& report, const std::string& list,
                     ListChain* chain, std::string* failed) {
  if (list == kStandardInputName || !IsNodediffName(list)) return Status::Ok();
  const Status found = FindChainTo(files, list, files.today(), chain, failed);
  if (found.ok()) report.Say(" Reading ", ChainNamed(*chain));
  return found;
}

// Refuses the standard input as the list where it is a terminal: the run
// would wait for a list typed by hand.
Status CheckStandardInput(const FileOps& files, const std::string& in) {
  if (in != kStandardInputName || !files.is_terminal(StandardInput())) return Status::Ok();
  return Status::Refused("the standard input is a terminal: pipe a list into nodrix");
}

// Writes the usage screen and the empty line under it.
void WriteUsage(const Console& console) {
  for (const auto& row : kUsage) {
    if (row[1].empty()) {
      console.Write(row[0]);
      console.WriteLine(ManualReference());
      continue;
    }
    console.Write(row[0]);
    console.WriteLine(row[1]);
  }
  console.WriteLine();
}

// Writes the empty line, the banner and the empty line that open the
// console of every run.
void SayBanner(const Report& report) {
  report.Say();
  report.Say(kBanner);
  report.Say();
}

// A list the run reads: the name given (a stem's replaced by its newest
// list), what it leads to, and what its conversion met.
struct RunList {
  std::string name;
  PathInfo is;
  Conversion done;
  // For a nodelist with -p, why a point of a list after it was passed over.
  std::string boss_not_written;
  // The files it is made of: the list alone, or a full list and diffs.
  ListChain chain;
  // Where a failure to read the chain comes from (see OpenChain).
  std::size_t failed_at = kNoPlace;
  // With -u, the list the diffs make, written beside them, and the name
  // it takes when its staging failed.
  std::unique_ptr<BuiltList> built;
  std::string not_staged;
};

// The name of the file whose failure to be read ended the reading of
// `list`: the list, or the file of its chain the failure comes from.
std::string_view FailedFileOf(const RunList& list) {
  if (!list.not_staged.empty()) return list.not_staged;
  if (list.chain.diffs.empty()) return InputNamed(list.name);
  return FileOfChain(list.chain, list.failed_at);
}

// Opens the chain of full list and diffs of `list` into *source, and with
// `update` stages the list it makes to be written (see built_list.h). A
// failure to stage it sets *error_text to the text of its error line.
Status OpenChainOf(const FileOps& files, bool update, RunList* list,
                   std::unique_ptr<ByteSource>* source, const char** error_text) {
  Status status = OpenChain(files, list->chain, &list->failed_at, source);
  if (!status.ok() || !update) return status;
  list->built = std::make_unique<BuiltList>(files);
  status = list->built->Stage(list->chain, source);
  if (!status.ok()) {
    *error_text = "Error! Unable to write ";
    list->not_staged = BuiltListName(list->chain, {}, files.today());
  }
  return status;
}

// Opens the file of the list `list` into *source, unpacked. A failure
// sets *error_text to the text of its error line.
Status OpenListAlone(const FileOps& files, const RunList& list,
                     std::unique_ptr<ByteSource>* source, const char** error_text) {
  *error_text = "Error! Unable to open ";
  std::unique_ptr<FileSource> file;
  Status status = OpenListFile(files, list.name, list.is.kind == PathKind::kRegular, &file);
  if (!status.ok()) return status;
  *error_text = "Error! Unable to read ";
  return OpenPackedList(std::move(file), list.name, source);
}

// Opens the list `list` into *input, its opening noted in *opening, its
// CRC checked when `check_crc`; a list made by diffs is staged to be
// written too when `update`. A failure sets *error_text to the text of its
// error line.
Status OpenList(const FileOps& files, RunList* list, bool check_crc, bool update,
                ListOpening* opening, LineReader* input, const char** error_text) {
  *error_text = "Error! Unable to read ";
  std::unique_ptr<ByteSource> source;
  Status status = list->chain.diffs.empty() ? OpenListAlone(files, *list, &source, error_text)
                                            : OpenChainOf(files, update, list, &source, error_text);
  if (!status.ok()) return status;
  // An empty list, one cut in its first line, or a nodediff is no list
  // to convert: its opening tells.
  source = std::make_unique<ListOpeningSource>(std::move(source), opening);
  if (check_crc) source = std::make_unique<CrcCheckedSource>(std::move(source));
  // Whole reads, from a pipe too: the reader then holds the lines that
  // tell the list's kind (list_kind.h).
  source = std::make_unique<GatheringSource>(std::move(source));
  input->Attach(list->name, std::move(source));
  return Status::Ok();
}

// What the run's lists met, as the console tells it: the first list's
// conversion, and when it is a point list, what every point list's
// selectors selected.
Conversion MetByAll(const std::vector<RunList>& lists) {
  Conversion met = lists[0].done;
  if (!met.point_list) return met;
  for (const RunList& list : std::span(lists).subspan(1)) {
    met.any_entry = met.any_entry || list.done.any_entry;
    met.any_part_header = met.any_part_header || list.done.any_part_header;
    met.any_asked_part = met.any_asked_part || list.done.any_asked_part;
    for (std::size_t i = 0; i < met.selected.size() && i < list.done.selected.size(); ++i)
      met.selected[i] = met.selected[i] || list.done.selected[i];
  }
  return met;
}

// How the warning of a selector that selected nothing names the lists it
// looked in: the first list, or every point list, joined by " or ".
std::string ListsSelectedFrom(const std::vector<RunList>& lists) {
  std::string named(InputNamed(lists[0].name));
  if (!lists[0].done.point_list) return named;
  for (std::size_t i = 1; i < lists.size(); ++i) named += " or " + std::string(InputNamed(lists[i].name));
  return named;
}

// Writes a warning line for each list of a run with -p that was read as a
// point list and holds no Boss line: a nodelist given to -p, say, or as the
// input without a selector (when the table got entries: else the reason
// under " Nothing to do!" says it).
void WarnOfListsWithoutBoss(const Report& report, const std::vector<RunList>& lists,
                            bool any_entry) {
  if (lists.size() == 1) return;
  if (any_entry && lists[0].done.point_list && !lists[0].done.any_part_header) {
    report.Tell(" Warning! ", InputNamed(lists[0].name),
                " holds no Boss line: a nodelist takes a net, a region, a zone or 00 as its third "
                "argument");
  }
  for (std::size_t i = 1; i < lists.size(); ++i) {
    if (lists[i].done.any_part_header) continue;
    report.Tell(" Warning! ", InputNamed(lists[i].name), " holds no Boss line: -p takes a point list");
  }
}

// Writes the line that counts the lines each list passed over, and names
// the first; when the run read more than one list, each line names its
// list.
void SayPassedOver(const Report& report, const std::vector<RunList>& lists) {
  for (const RunList& list : lists) {
    const PassedOver& passed = list.done.passed_over;
    if (passed.count == 0) continue;
    const bool one = passed.count == 1;
    const std::string counted =
        " Passed over " + std::to_string(passed.count) + (one ? " line" : " lines");
    const std::string first =
        (one ? " that is no entry; line " : " that are no entries; the first, line ") +
        std::to_string(passed.first_line) + ": " + std::string(passed.first_why);
    if (lists.size() == 1) {
      report.Say(counted, {}, first);
    } else {
      report.Say(counted + " of ", InputNamed(list.name), first);
    }
  }
}

// How a step of the run ended: ok, or with a failure and the error line
// that tells it, which the run writes once.
struct StepEnd {
  Status status;
  const char* text = "";   // the error line, before the name
  std::string name;        // the file it names, as the console names it
  const char* after = "";  // the error line after the name

  bool ok() const { return status.ok(); }
};

// The end of a step that failed for `status`, told by the error line
// `text`, `name` and `after`.
StepEnd Failed(const Status& status, const char* text, std::string_view name = {},
               const char* after = "") {
  return {status, text, std::string(name), after};
}

// True when a list of the run wrote an alias line.
bool AnyEntry(const std::vector<RunList>& lists) {
  return std::any_of(lists.begin(), lists.end(),
                     [](const RunList& list) { return list.done.any_entry; });
}

// The lists of the run that `line` asks for: the input, then the point
// lists of -p in their order.
std::vector<RunList> ListsOf(const CommandLine& line) {
  std::vector<RunList> lists(1 + line.point_lists.size());
  lists[0].name = line.names[0];
  for (std::size_t i = 0; i < line.point_lists.size(); ++i) lists[i + 1].name = line.point_lists[i];
  return lists;
}

// Reads the configuration into *config and warns of its lines not taken:
// the file `file` (-c), which must be there, or, when `file` is empty,
// nodrix.cfg of the working folder when there is one.
StepEnd ReadRunConfiguration(const FileOps& files, const Report& report,
                             const std::string& file, Configuration* config) {
  std::vector<ConfigurationWarning> warnings;
  const bool named = !file.empty();
  const std::string_view name =
      named ? std::string_view(file) : std::string_view(kConfigurationName);
  const Status status = named ? ReadConfigurationFile(files, file, config, &warnings)
                              : ReadConfiguration(files, config, &warnings);
  if (!status.ok()) return Failed(status, "Error! Unable to read ", name);
  Warn(report, warnings, name);
  return {};
}

// Checks that no file of the chain of `list` but the one found already is
// the table `output` itself.
StepEnd CheckChainIsNotTheTable(const FileOps& files, const RunList& list,
                                const OutputFile& output) {
  std::vector<std::string> others = list.chain.diffs;
  if (list.chain.list != list.name) others.push_back(list.chain.list);
  for (const std::string& file : others) {
    PathInfo is;
    if (const ErrorCode code = files.query(file.c_str(), &is); code != 0)
      return Failed(Status::Failed("open", code), "Error! Unable to read ", file);
    if (SameFile(is, output.leads_to())) {
      return Failed(Status::Refused("the output would overwrite the list being read"),
                    "Error! ", file, " is the output");
    }
  }
  return {};
}

// Finds every list of the run, before the table is touched, and checks
// that none is the table `output` itself.
StepEnd FindLists(const FileOps& files, const Report& report, int max_age,
                  const OutputFile& output, std::vector<RunList>* lists) {
  for (RunList& list : *lists) {
    Status status = FindInput(files, report, max_age, &list.name, &list.is, &list.chain);
    if (!status.ok()) return Failed(status, "Error! Unable to open ", InputNamed(list.name));
    status = CheckStandardInput(files, list.name);
    if (!status.ok()) return Failed(status, "Error! Unable to read ", InputNamed(list.name));
    std::string failed;
    status = FindDiffChain(files, report, list.name, &list.chain, &failed);
    if (!status.ok()) return Failed(status, "Error! Unable to read ", failed);
    if (SameFile(list.is, output.leads_to())) {
      return Failed(Status::Refused("the output would overwrite the list being read"),
                    "Error! ", InputNamed(list.name), " is the output");
    }
    if (const StepEnd end = CheckChainIsNotTheTable(files, list, output); !end.ok()) return end;
  }
  return {};
}

// Opens the table `output`, named `out`, to be replaced when `replace`,
// else appended to. Runs that write one table take turns; one that must
// wait says so.
StepEnd OpenTable(const Report& report, bool replace, std::string_view out, OutputFile* output) {
  const Status status = output->Open(replace, [&] {
    report.Say(" Waiting for ", OutputNamed(out), ": another nodrix is writing it");
  });
  if (!status.ok()) return Failed(status, "Error! Unable to write ", OutputNamed(out));
  report.Say(" Please, wait...");
  return {};
}

// Converts `list`, read as `line` asks (its CRC checked unless --no-crc;
// with -u the list its diffs make staged), into the run's table `output`,
// named as `line` names it: as its kind asks when it is the first list,
// else as a point list added with -p.
StepEnd ConvertList(const RunContext& run, const CommandLine& line, bool first,
                    const OutputFile& output, RunList* list) {
  const std::string_view out = line.names[1];
  LineReader input;
  ListOpening opening;
  const char* error_text = nullptr;
  const Status status =
      OpenList(*run.files, list, line.check_crc, line.update, &opening, &input, &error_text);
  if (!status.ok()) return Failed(status, error_text, FailedFileOf(*list));
  list->done = first ? ConvertByKind(&input, run) : ConvertPointList(&input, run);
  input.ReadToEnd();
  const Status read = CheckListOpening(opening, input.Close());
  // A failed write ended nothing, while a failed read ends the conversion:
  // a write that failed failed first. Either leaves the table as it was.
  const Status& wrote = output.written();
  if (!wrote.ok()) return Failed(wrote, "Error! Unable to write ", OutputNamed(out));
  if (!read.ok()) return Failed(read, "Error! Unable to read ", FailedFileOf(*list));
  return {};
}

// Sets `run` for the point lists added with -p, read after `first`, the
// input: after a point list, the points of the bosses the selectors
// select; after a nodelist, those of the bosses it wrote as nodes, the
// others passed over for a reason that names it, kept in *first.
void PlaceAddedLists(RunList* first, RunContext* run) {
  run->place.after_others = true;
  if (first->done.point_list) return;
  first->boss_not_written = "its boss is not in " + std::string(InputNamed(first->name));
  run->place.under_written_bosses = true;
  run->place.boss_not_written = first->boss_not_written;
  run->selectors = {};
}

// The templates of the lines of a table in `format`: the configuration's
// "For_Line " where it has one, else the format's line templates, else the
// configuration's node and point templates.
void PrepareTemplates(const Configuration& config, const Format& format, Template* node,
                      Template* point) {
  if (config.has_line_template) {
    *node = PrepareLineTemplate(config.line_template.Bytes(), EntryKind::kNode);
    *point = PrepareLineTemplate(config.line_template.Bytes(), EntryKind::kPoint);
  } else if (!format.node_line.empty()) {
    *node = PrepareLineTemplate(ByteView::Of(format.node_line), EntryKind::kNode);
    *point = PrepareLineTemplate(ByteView::Of(format.point_line), EntryKind::kPoint);
  } else {
    *node = PrepareTemplate(config.node_template.Bytes(), EntryKind::kNode);
    *point = PrepareTemplate(config.point_template.Bytes(), EntryKind::kPoint);
  }
}

// What a table's opening comment says it was made of: the lists, the
// selectors and the point lists of `line`, as `lists` found them.
std::string TableMadeOf(const std::vector<RunList>& lists, std::span<const ByteView> selectors) {
  // A list that diffs make is named by its files.
  const auto named = [](const RunList& list) {
    return list.chain.diffs.empty() ? std::string(InputNamed(list.name)) : ChainNamed(list.chain);
  };
  std::string about = named(lists[0]);
  for (const ByteView selector : selectors) about += " " + std::string(selector.View());
  for (std::size_t i = 1; i < lists.size(); ++i) about += ", points of " + named(lists[i]);
  return about;
}

// Converts the run's lists in their order, as `line` asks, into the table
// `output`, in `format` with the names in `page`, with the templates of
// `config` and `selectors`, and then writes what the table holds back
// (its sorted records). When there are lists after the first, the
// addresses written are kept, so that no address is written twice.
StepEnd ConvertLists(const FileOps& files, const CommandLine& line, const Configuration& config,
                     const Format& format, CodePage page, std::span<const ByteView> selectors,
                     OutputFile* output, std::vector<RunList>* lists) {
  Template node;
  Template point;
  PrepareTemplates(config, format, &node, &point);
  EntryWriter entries(format, page, &node, &point, output->lines(), TableMadeOf(*lists, selectors));
  RunContext run;
  run.files = &files;
  run.selectors = selectors;
  run.entries = &entries;
  WrittenAddresses written;
  if (lists->size() > 1) run.place.written = &written;
  for (std::size_t i = 0; i < lists->size(); ++i) {
    if (i == 1) PlaceAddedLists(&lists->front(), &run);
    const StepEnd end = ConvertList(run, line, i == 0, *output, &(*lists)[i]);
    if (!end.ok()) return end;
    if (run.place.written != nullptr) run.place.written->EndList();
  }
  entries.Finish();
  const Status& wrote = output->written();
  if (!wrote.ok()) return Failed(wrote, "Error! Unable to write ", OutputNamed(line.names[1]));
  return {};
}

// Whether the table is replaced: as the configuration says, but a format
// that cannot be appended to is replaced, with a warning when appending
// was asked for.
bool ReplacesTable(const Report& report, const Configuration& config, const Format& format) {
  if (config.re_recording) return true;
  if (format.appends) return false;
  report.Tell(" Warning! A ", format.name,
              " table is sorted and cannot be appended to: the table is replaced");
  return true;
}

// Keeps the table `output`, named `out`, written once from every list:
// one that got nothing is not kept, replacing or appending.
StepEnd KeepTable(const std::vector<RunList>& lists, std::string_view out, OutputFile* output) {
  const bool keep = AnyEntry(lists);
  const Status status = keep ? output->Commit() : output->Discard();
  if (!status.ok()) return Failed(status, "Error! Unable to write ", OutputNamed(out));
  return {};
}

// Puts in place each list the run's diffs made, staged with -u, after the
// table: one whose name is taken already, or that does not match its CRC
// (read with --no-crc), is not written, with a warning.
StepEnd KeepBuiltLists(const FileOps& files, const Report& report,
                       const std::vector<RunList>& lists) {
  for (const RunList& list : lists) {
    if (list.built == nullptr) continue;
    std::string name;
    Kept kept = Kept::kWritten;
    const Status status = list.built->Keep(list.chain, files.today(), &name, &kept);
    if (!status.ok()) return Failed(status, "Error! Unable to write ", name);
    switch (kept) {
      case Kept::kWritten:
        report.Say(" Create ", name);
        break;
      case Kept::kThereAlready:
        report.Tell(" Warning! ", name, " is there already: not written");
        break;
      case Kept::kCrcMismatch:
        report.Tell(" Warning! ", name, " does not match its CRC: not written");
        break;
    }
  }
  return {};
}

// Reports what the run made of its lists with `selectors`: the table
// `output`, named `out`, created or unchanged, or nothing to do and why;
// the warnings about selectors and lists, and the lines passed over.
void SayWhatWasMade(const Report& report, const OutputFile& output, std::string_view out,
                    const std::vector<RunList>& lists, const std::vector<ByteView>& selectors) {
  const Conversion met = MetByAll(lists);
  const bool any_entry = AnyEntry(lists);
  if (any_entry) {
    report.Say(output.unchanged() ? " Unchanged " : " Create ", OutputNamed(out));
  } else {
    report.Tell(" Nothing to do!");
    report.Tell(NothingToDoReason(met, selectors));
  }
  WarnOfSelectorsThatSelectNothing(report, met, selectors, ListsSelectedFrom(lists));
  WarnOfListsWithoutBoss(report, lists, any_entry);
  SayPassedOver(report, lists);
  report.Say();
  report.Say("Have a nice day! =)");
}

// The run that converts, from its banner on, as `line` asks; returns the
// exit status.
int RunConversion(const FileOps& files, const CommandLine& line) {
  const std::string& out = line.names[1];
  // Nets, regions, zones or "00"; none: a point list.
  const std::vector<ByteView> selectors = SelectorsOf(line);
  OutputFile output(files, out);
  // An output on the standard output is the alias table alone: the console
  // lines go to the standard error then, from the banner on.
  const FileHandle stream = output.to_standard_output() ? StandardError() : StandardOutput();
  const Report report{Console(files, stream), line.quiet};
  SayBanner(report);
  Configuration config;
  std::vector<RunList> lists = ListsOf(line);
  StepEnd end = ReadRunConfiguration(files, report, line.config_file, &config);
  if (end.ok()) end = FindLists(files, report, line.max_age, output, &lists);
  const Format& format = line.format != nullptr ? *line.format : *config.format;
  const CodePage page = line.code_page_given ? line.code_page : config.code_page;
  if (end.ok()) end = OpenTable(report, ReplacesTable(report, config, format), out, &output);
  if (end.ok()) end = ConvertLists(files, line, config, format, page, selectors, &output, &lists);
  if (end.ok()) end = KeepTable(lists, out, &output);
  if (end.ok()) end = KeepBuiltLists(files, report, lists);
  if (!end.ok()) return report.Error(end.status, end.text, end.name, end.after);
  SayWhatWasMade(report, output, out, lists, selectors);
  return kExitDone;
}

}  // namespace

int RunNodrix(int argc, const char* const* argv, const FileOps& files) {
  PrepareProcess();
  const CommandLine line = ParseCommandLine(argc, argv);
  if (line.ask == CommandLine::Ask::kRun) return RunConversion(files, line);
  // A table asked for on the standard output keeps it for the table alone,
  // a usage error's lines too.
  const bool table_to_standard_output = line.names.size() >= 2 && line.names[1] == "-";
  const Console console(files, table_to_standard_output ? StandardError() : StandardOutput());
  if (line.ask == CommandLine::Ask::kVersion) {
    console.WriteLine(kBanner);
    return kExitDone;
  }
  // Under -q a usage error is its error line and the usage screen.
  const bool quiet_error = line.quiet && line.ask == CommandLine::Ask::kUsage;
  SayBanner(Report{console, quiet_error});
  if (!line.usage_error.empty()) {
    console.WriteLine(line.usage_error);
    console.WriteLine();
  }
  WriteUsage(console);
  return line.ask == CommandLine::Ask::kHelp ? kExitDone : kExitUsage;
}

}  // namespace nodrix
