#include "run/run.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>

#include "config/configuration.h"
#include "convert/nodelist.h"
#include "convert/point_list.h"
#include "entry/template.h"
#include "run/version.h"
#include "system/file_system.h"
#include "textfile/pending_error.h"
#include "bytes/short_text.h"
#include "output/staged_output.h"
#include "textfile/text_file.h"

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
};

// Writes `text` and `name` as one console line, cut at 255 bytes.
void Say(std::string_view text, std::string_view name = {}) {
  ShortText line;
  line.Assign(text);
  line.Append(name);
  WriteLine(Console(), line);
}

// The line under an error line that says why: two blanks, the system's
// message (or the error's own reason), and what was being done to which
// file when that is not the one named. A name too long for the line keeps
// its end, where the part that failed stands, behind "...".
ShortText Reason(const PendingError& error) {
  ShortText line;
  line.Assign("  ");
  line.Append(error.why != nullptr ? std::string_view(error.why) : SystemMessage(error.code));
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

// Reports `text` and `name`, then the reason `error` gives.
int Fail(const PendingError& error, std::string_view text, std::string_view name = {}) {
  Say(text, name);
  WriteLine(Console(), Reason(error));
  return kExitError;
}

// Takes the pending error and reports `text` and `name` with its reason.
int Fail(std::string_view text, std::string_view name = {}) {
  const PendingError error = TakePendingError();
  return Fail(error, text, name);
}

void WriteUsage() {
  for (const auto& row : kUsage) {
    Write(Console(), row[0]);
    WriteLine(Console(), row[1]);
  }
  WriteLine(Console());
}

}  // namespace

int RunNodrix(int argc, const char* const* argv) {
  PrepareProcess();
  // A lone option asks for the version or the usage screen.
  const std::string_view only = argc == 2 ? argv[1] : "";
  if (only == "--version" || only == "-V") {
    WriteLine(Console(), kBanner);
    return kExitDone;
  }
  WriteLine(Console());
  WriteLine(Console(), kBanner);
  WriteLine(Console());

  const int count = argc - 1;
  if (count < 2 || count > 3) {
    WriteUsage();
    return only == "--help" || only == "-h" ? kExitDone : kExitUsage;
  }
  const std::string in = argv[1];
  const std::string out = argv[2];
  ShortText selector;  // net or region number, or "00"; empty: a point list
  if (count == 3) selector.Assign(argv[3]);

  Configuration config;
  // Anything named nodrix.cfg is read: a directory too, which fails.
  if (QueryPath(kConfigurationName).kind != PathKind::kMissing) {
    config = ReadConfiguration();
    if (ErrorPending()) return Fail("Error! Unable to read ", kConfigurationName);
  }

  if (!FileExists(in) || !OpensForReading(in)) {
    RecordError(errno, nullptr);  // the reason either check gave
    return Fail("Error! Unable to open ", in);
  }
  if (SameFile(in, out)) {
    RecordRefusal(nullptr, "the output would overwrite the list being read");
    return Fail("Error! Input and output are the same file");
  }

  StagedOutput staged;
  TextFile output;
  staged.Open(out, config.re_recording, &output);
  if (ErrorPending()) return Fail("Error! Unable to write ", out);
  Say(" Please, wait...");
  const bool points = selector.Empty();
  const Template point_pattern = PrepareTemplate(config.point_template.Bytes(), EntryKind::kPoint);
  const Template node_pattern = PrepareTemplate(config.node_template.Bytes(), EntryKind::kNode);

  TextFile input;
  Bind(&input, in);
  OpenRead(&input);
  if (ErrorPending()) {
    Close(&output);
    return Fail("Error! Unable to open ", in);
  }
  const bool any_entry =
      points ? ConvertPointList(&input, &output, point_pattern)
             : ConvertNodelist(&input, &output, node_pattern, point_pattern, selector.Bytes());

  Close(&input);
  Close(&output);
  if (ErrorPending()) {
    const PendingError error = TakePendingError();
    return error.file == &input ? Fail(error, "Error! Unable to read ", in)
                                : Fail(error, "Error! Unable to write ", out);
  }

  // An output that got nothing is not kept, unless it was appended to.
  if (any_entry || staged.appending()) {
    staged.Commit(&output);
  } else {
    staged.Discard(&output);
  }
  if (ErrorPending()) return Fail("Error! Unable to write ", out);
  if (any_entry) {
    Say(" Create ", out);
  } else {
    Say(" Nothing to do!");
  }
  WriteLine(Console());
  WriteLine(Console(), "Have a nice day! =)");
  return kExitDone;
}

}  // namespace nodrix
