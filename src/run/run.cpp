#include "run/run.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "config/configuration.h"
#include "run/command_line.h"
#include "source/crc_checked_source.h"
#include "source/list_file.h"
#include "source/list_opening.h"
#include "source/newest_list.h"
#include "source/packed_list.h"
#include "convert/nodelist.h"
#include "convert/point_list.h"
#include "entry/template.h"
#include "run/version.h"
#include "system/file_system.h"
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
    {"         ", "unzip -p NODELIST.Z22 | nodrix - aliases.txt 00"},
    {"Options: ", "-q, --quiet    only errors are written to the console"},
    {"         ", "--no-crc       converts a list whose CRC does not match"},
    {"         ", "--             ends the options"},
    {"         ", "-h, --help     this screen; -V, --version: the version"},
    {"  Input: ", "a list, its zip or gzip archive, or - for the standard input;"},
    {"         ", "a stem (NODELIST) reads the newest NODELIST.nnn or NODELIST.Znn"},
    {" Select: ", "a net or a region (4606), 00 for the whole list, a zone (2:),"},
    {"         ", "or a net or region of one zone (2:5020); none: a point list"},
    {" Config: ", "nodrix.cfg in the current directory (templates, appending)"},
    {" Manual: ", "man nodrix"},
};

// The line under an error line that says why: two blanks, the system's
// message (or the failure's own reason), and what was being done to which
// file when that is not the one named. A name too long for the line keeps
// its end, where the part that failed stands, behind "...".
ShortText Reason(const Status& error) {
  ShortText line;
  line.Assign("  ");
  line.Append(!error.why.empty() ? error.why : SystemMessage(error.code));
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

// Writes `text` and `name` as one console line, cut at 255 bytes.
void WriteConsoleLine(std::string_view text, std::string_view name = {}) {
  ShortText line;
  line.Assign(text);
  line.Append(name);
  ConsoleWriteLine(line.View());
}

// The console of a run: its report, which a quiet run leaves out, and its
// errors, which every run shows.
struct Report {
  bool quiet = false;

  // Writes `text` and `name` as one line of the report.
  void Say(std::string_view text = {}, std::string_view name = {}) const {
    if (!quiet) WriteConsoleLine(text, name);
  }
  // Writes the error line `text` and `name`, then the reason `error`
  // gives; returns the exit status of a failed run.
  int Error(const Status& error, std::string_view text, std::string_view name = {}) const {
    WriteConsoleLine(text, name);
    ConsoleWriteLine(Reason(error).View());
    return kExitError;
  }
};

// What the warning line about a line of nodrix.cfg says after its number.
std::string_view WarningReason(ConfigurationWarning::Kind kind) {
  switch (kind) {
    case ConfigurationWarning::Kind::kNotUnderstood: return "is not understood";
    case ConfigurationWarning::Kind::kKeyNotAtStart: return "has its key after the line's start";
    case ConfigurationWarning::Kind::kReRecordingValue:
      return "has a ReRecordingOutFile value other than yes or no";
  }
  return "is not understood";
}

// Writes one warning line for each line of nodrix.cfg in `warnings`.
void Warn(const Report& report, const std::vector<ConfigurationWarning>& warnings) {
  for (const ConfigurationWarning& warning : warnings) {
    std::string line_and_why = std::to_string(warning.line);
    line_and_why += ' ';
    line_and_why += WarningReason(warning.kind);
    report.Say(" Warning! nodrix.cfg line ", line_and_why);
  }
}

// Checks that the input `name` is there to be read, before anything is
// written, and tells in *found what it is, for the same-file check, and in
// *missing whether it was found to be missing.
Status CheckInput(const std::string& name, PathInfo* found, bool* missing) {
  *missing = false;
  if (name.empty()) return Status::Failed("open", ENOENT);
  if (const ErrorCode code = file_ops.query(name.c_str(), found); code != 0)
    return Status::Failed("open", code);
  *missing = found->kind == PathKind::kMissing;
  if (*missing) return Status::Failed("open", found->missing_because);
  if (found->kind == PathKind::kDirectory) return Status::Failed("open", EISDIR);
  return CheckOpensForReading(name);
}

// Converts `input` into `output`: a point list when `selectors` is empty,
// else the parts of a nodelist they select. Failures are kept on the files.
Conversion Convert(LineReader* input, LineWriter* output, const Configuration& config,
                   const std::vector<ByteView>& selectors) {
  const Template point_pattern = PrepareTemplate(config.point_template.Bytes(), EntryKind::kPoint);
  if (selectors.empty()) return ConvertPointList(input, output, point_pattern);
  const Template node_pattern = PrepareTemplate(config.node_template.Bytes(), EntryKind::kNode);
  return ConvertNodelist(input, output, node_pattern, point_pattern, selectors);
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

// Why a conversion of the list by `selectors` wrote nothing, as the line
// under " Nothing to do!" says it.
std::string NothingToDoReason(const Conversion& done, const std::vector<ByteView>& selectors) {
  if (selectors.empty() && !done.met_parts)
    return "  no Boss line: a nodelist takes a net, a region, a zone or 00 as its third argument";
  if (selectors.empty() && !done.met_asked) return "  no point line after a Boss line";
  if (!done.met_parts) return "  no Host, Region or Zone line: a point list takes two arguments";
  if (done.met_asked) return "  every entry was passed over";
  std::string reason = "  no Host, Region or Zone line for ";
  for (std::size_t i = 0; i < selectors.size(); ++i) {
    if (i > 0) reason += " or ";
    reason += selectors[i].View();
  }
  return reason;
}

// The line that counts the lines passed over, and names the first.
std::string PassedOverLine(const PassedOver& passed) {
  return " Passed over " + std::to_string(passed.count) + " lines that are no entries; the first, line " +
         std::to_string(passed.first_line) + ": " + std::string(passed.first_why);
}

// Checks that the input *in is there to be read, and tells in *input_is
// what it is; where it is missing, sets *in to the newest list of that stem
// in its folder (see newest_list.h), when there is one, and names it on the
// console; fails with what was looked for when there is none, unless the
// name is there but cannot be reached. The standard input ("-") is taken
// as it is.
Status FindInput(const Report& report, std::string* in, PathInfo* input_is) {
  if (*in == kStandardInputName) return Status::Ok();
  bool missing = false;
  Status status = CheckInput(*in, input_is, &missing);
  if (!missing) return status;
  std::string newest;
  const Status found = FindNewestList(*in, LocalToday(), &newest);
  if (found.doing != nullptr) return found;  // the folder could not be listed
  if (!found.ok()) return IsNotFound(status.code) ? found : status;
  *in = newest;
  report.Say(" Reading ", *in);
  return CheckInput(*in, input_is, &missing);
}

// Refuses the standard input as the list where it is a terminal: the run
// would wait for a list typed by hand.
Status CheckStandardInput(const std::string& in) {
  if (in != kStandardInputName || !IsTerminal(StandardInput())) return Status::Ok();
  return Status::Refused("the standard input is a terminal: pipe a list into nodrix");
}

// Writes the usage screen and the empty line under it.
void WriteUsage() {
  for (const auto& row : kUsage) {
    ConsoleWrite(row[0]);
    ConsoleWriteLine(row[1]);
  }
  ConsoleWriteLine();
}

// Writes the empty line, the banner and the empty line that open the
// console of every run.
void SayBanner(const Report& report) {
  report.Say();
  report.Say(kBanner);
  report.Say();
}

// The run that converts, from its banner on, as `line` asks; returns the
// exit status.
int RunConversion(const CommandLine& line) {
  std::string in = line.names[0];
  const std::string& out = line.names[1];
  // Nets, regions, zones or "00"; none: a point list.
  const std::vector<ByteView> selectors = SelectorsOf(line);
  OutputFile output(out);
  // An output on the standard output is the alias table alone: the console
  // lines go to the standard error then, from the banner on.
  if (output.to_standard_output()) SetConsoleStream(StandardError());
  const Report report{line.quiet};
  SayBanner(report);

  Configuration config;
  std::vector<ConfigurationWarning> warnings;
  Status status = ReadConfiguration(&config, &warnings);
  if (!status.ok()) return report.Error(status, "Error! Unable to read ", kConfigurationName);
  Warn(report, warnings);
  PathInfo input_is;
  status = FindInput(report, &in, &input_is);
  if (!status.ok()) return report.Error(status, "Error! Unable to open ", in);
  status = CheckStandardInput(in);
  if (!status.ok()) return report.Error(status, "Error! Unable to read ", in);
  if (SameFile(input_is, output.leads_to())) {
    return report.Error(Status::Refused("the output would overwrite the list being read"),
                        "Error! Input and output are the same file");
  }
  status = output.Open(config.re_recording);
  if (!status.ok()) return report.Error(status, "Error! Unable to write ", out);
  report.Say(" Please, wait...");

  LineReader input;
  std::unique_ptr<FileSource> file;
  status = OpenListFile(in, input_is.kind == PathKind::kRegular, &file);
  if (!status.ok()) return report.Error(status, "Error! Unable to open ", in);
  std::unique_ptr<ByteSource> list;
  status = OpenPackedList(std::move(file), in, &list);
  if (!status.ok()) return report.Error(status, "Error! Unable to read ", in);
  // An empty list, one cut in its first line, or a nodediff is no list
  // to convert: its opening tells.
  ListOpening opening;
  list = std::make_unique<ListOpeningSource>(std::move(list), &opening);
  if (line.check_crc) list = std::make_unique<CrcCheckedSource>(std::move(list));
  input.Attach(in, std::move(list));
  const Conversion done = Convert(&input, output.lines(), config, selectors);
  input.ReadToEnd();
  const Status read = CheckListOpening(opening, input.Close());
  // A failed write ended nothing, while a failed read ends the conversion:
  // a write that failed failed first.
  const Status& written = output.written();
  if (!written.ok()) return report.Error(written, "Error! Unable to write ", out);
  if (!read.ok()) return report.Error(read, "Error! Unable to read ", in);

  // An output that got nothing is not kept, unless it was appended to.
  status = done.any_entry || output.appending() ? output.Commit() : output.Discard();
  if (!status.ok()) return report.Error(status, "Error! Unable to write ", out);
  if (done.any_entry) {
    report.Say(" Create ", out);
  } else {
    report.Say(" Nothing to do!");
    report.Say(NothingToDoReason(done, selectors));
  }
  if (done.passed_over.count > 0) report.Say(PassedOverLine(done.passed_over));
  report.Say();
  report.Say("Have a nice day! =)");
  return kExitDone;
}

}  // namespace

int RunNodrix(int argc, const char* const* argv) {
  PrepareProcess();
  const CommandLine line = ParseCommandLine(argc, argv);
  if (line.ask == CommandLine::Ask::kRun) return RunConversion(line);
  if (line.ask == CommandLine::Ask::kVersion) {
    ConsoleWriteLine(kBanner);
    return kExitDone;
  }
  SayBanner(Report{});
  WriteUsage();
  return line.ask == CommandLine::Ask::kHelp ? kExitDone : kExitUsage;
}

}  // namespace nodrix
