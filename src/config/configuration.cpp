#include "config/configuration.h"

#include <string>
#include <string_view>
#include <vector>

#include <cerrno>

#include "bytes/byte_view.h"
#include "entry/template.h"
#include "system/errors.h"
#include "system/file_ops.h"
#include "system/names.h"
#include "textfile/line_reader.h"

namespace nodrix {

namespace {

using WarningKind = ConfigurationWarning::Kind;

// The keys carry their trailing blank. The value is what follows as many
// bytes from the start of the line as the key is long, blanks trimmed.
constexpr std::string_view kPointKey = "For_Point ";
constexpr std::string_view kNodeKey = "For_Node ";
constexpr std::string_view kReRecordingKey = "ReRecordingOutFile ";
constexpr std::string_view kLineKey = "For_Line ";
constexpr std::string_view kFormatKey = "Format ";
constexpr std::string_view kCharsetKey = "Charset ";
constexpr std::string_view kEndMarker = "Complete.";

bool IsComment(ByteView line) { return line.StartsWith(";") || line.StartsWith("#"); }

// True when the line holds nothing but blanks and tabs, or nothing at all.
bool IsBlank(ByteView line) {
  for (std::size_t i = 0; i < line.size; ++i)
    if (line[i] != ' ' && line[i] != '\t') return false;
  return true;
}

// The key a line is taken for: the first one it holds anywhere, in the
// order point, node, re-recording, line, format, charset; empty when it
// holds none.
std::string_view KeyOf(ByteView line) {
  for (const std::string_view key :
       {kPointKey, kNodeKey, kReRecordingKey, kLineKey, kFormatKey, kCharsetKey})
    if (line.Contains(key)) return key;
  return {};
}

bool SwitchesOff(ByteView value) {
  return value.Equals("0") || value.Equals("no") || value.Equals("No") || value.Equals("NO");
}

bool LeavesOn(ByteView value) {
  return value.Equals("1") || value.Equals("yes") || value.Equals("Yes") || value.Equals("YES");
}

// `value` with the blanks and tabs at its end removed.
ByteView TrimTrailingBlanksAndTabs(ByteView value) {
  while (value.size > 0 && (value[value.size - 1] == ' ' || value[value.size - 1] == '\t'))
    --value.size;
  return value;
}

// The letters that follow the '&' at `at` in `text`.
std::string LettersAfter(ByteView text, std::size_t at) {
  std::string word;
  for (std::size_t i = at + 1; i < text.size; ++i) {
    const unsigned char b = text[i];
    if (!((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z'))) break;
    word += static_cast<char>(b);
  }
  return word;
}

// Appends to *warnings what the template `value` of line `number`, of
// `kind`, is worth: nothing to expand, or a word after '&' that is no macro.
void CheckTemplate(ByteView value, EntryKind kind, std::size_t number,
                   std::vector<ConfigurationWarning>* warnings) {
  if (value.Empty()) {
    warnings->push_back({number, WarningKind::kEmptyTemplate, {}});
    return;
  }
  const std::size_t unknown = FirstUnknownMacro(value, kind);
  if (unknown < value.size)
    warnings->push_back({number, WarningKind::kUnknownMacro, LettersAfter(value, unknown)});
}

// Takes the format named `value`, of line `number`, into `config`; a name
// of none is warned of, and the format stays.
void TakeFormat(ByteView value, std::size_t number, Configuration* config,
                std::vector<ConfigurationWarning>* warnings) {
  if (const Format* format = FormatNamed(value.View()); format != nullptr) {
    config->format = format;
    return;
  }
  warnings->push_back({number, WarningKind::kUnknownFormat, std::string(value.View())});
}

// Takes the code page named `value`, of line `number`, into `config`; a
// name of none is warned of, and the page stays.
void TakeCharset(ByteView value, std::size_t number, Configuration* config,
                 std::vector<ConfigurationWarning>* warnings) {
  if (!CodePageNamed(value.View(), &config->code_page))
    warnings->push_back({number, WarningKind::kUnknownCharset, std::string(value.View())});
}

// Takes the setting of line `number`, `line`, which is no comment and does
// not end the reading, into `config`; appends to *warnings what the line is
// worth. *switched_off_at is the line that first switched re-recording off,
// 0 before any.
void TakeSetting(ByteView line, std::size_t number, Configuration* config,
                 std::vector<ConfigurationWarning>* warnings, std::size_t* switched_off_at) {
  const std::string_view key = KeyOf(line);
  if (key.empty()) {
    if (!IsBlank(line)) warnings->push_back({number, WarningKind::kNotUnderstood, {}});
    return;
  }
  const bool at_start = line.StartsWith(key);
  if (!at_start) warnings->push_back({number, WarningKind::kKeyNotAtStart, {}});
  const ByteView value = line.From(key.size()).TrimBlanks();
  if (key == kPointKey) {
    config->point_template.Assign(value.View());
    CheckTemplate(value, EntryKind::kPoint, number, warnings);
  } else if (key == kNodeKey) {
    config->node_template.Assign(value.View());
    CheckTemplate(value, EntryKind::kNode, number, warnings);
  } else if (key == kLineKey) {
    config->has_line_template = true;
    config->line_template.Assign(value.View());
    // A point's line knows every macro.
    CheckTemplate(value, EntryKind::kPoint, number, warnings);
  } else if (key == kFormatKey) {
    TakeFormat(TrimTrailingBlanksAndTabs(value), number, config, warnings);
  } else if (key == kCharsetKey) {
    TakeCharset(TrimTrailingBlanksAndTabs(value), number, config, warnings);
  } else {
    // An editor shows no tab at a line's end: "no" and a tab reads "no".
    const ByteView switch_value = TrimTrailingBlanksAndTabs(value);
    if (SwitchesOff(switch_value)) {
      config->re_recording = false;
      if (*switched_off_at == 0) *switched_off_at = number;
    } else if (LeavesOn(switch_value)) {
      if (*switched_off_at != 0)
        warnings->push_back({number, WarningKind::kYesAfterNo, {}, *switched_off_at});
    } else if (at_start) {
      warnings->push_back({number, WarningKind::kReRecordingValue, {}});
    }
  }
}

// Reads the configuration file `path` through `files` into `config` and *warnings, as
// ReadConfiguration says. A missing file is read as empty when
// `missing_is_empty`, else fails as the name's query told.
Status ReadFrom(const FileOps& files, const std::string& path, bool missing_is_empty,
                Configuration* config, std::vector<ConfigurationWarning>* warnings) {
  PathInfo found;
  if (const ErrorCode code = files.query(path.c_str(), &found); code != 0)
    return Status::Failed("stat", code);
  if (found.kind == PathKind::kMissing)
    return missing_is_empty ? Status::Ok() : Status::Failed("open", found.missing_because);
  // Windows opens a directory for reading nowhere, and POSIX fails its
  // first read: both are told the same way.
  if (found.kind == PathKind::kDirectory) return Status::Failed("open", EISDIR);
  // The open of a FIFO waits for its writer, and its reads for the data; a
  // device may give data for ever. Neither is opened.
  if (found.kind != PathKind::kRegular) return Status::Refused(kNotRegularReason);
  LineReader file;
  if (Status opened = file.Open(files, path); !opened.ok()) return opened;
  // Notepad's "Unicode" is UTF-16, in which no key is ever found.
  if (file.OpensWithUtf16Mark()) return Status::Refused(kUtf16Reason);
  // Editors on Windows open a UTF-8 file with a byte-order mark.
  file.SkipByteOrderMark();
  std::size_t number = 0;
  std::size_t switched_off_at = 0;
  while (!file.AtEnd()) {
    const ByteView line = file.ReadLine();
    ++number;
    if (IsComment(line)) continue;
    if (line.Contains(kEndMarker)) break;
    TakeSetting(line, number, config, warnings, &switched_off_at);
  }
  return file.Close();
}

}  // namespace

Status ReadConfiguration(const FileOps& files, Configuration* config,
                         std::vector<ConfigurationWarning>* warnings) {
  std::string folder;
  const ErrorCode code = files.working_folder(&folder);
  // A working folder that is gone holds no nodrix.cfg; one whose name is
  // too long to be given is there all the same, and holds it by its name.
  if (code == ENAMETOOLONG) return ReadFrom(files, kConfigurationName, true, config, warnings);
  if (code != 0) return IsNotFound(code) ? Status::Ok() : Status::Failed("getcwd", code);
  return ReadFrom(files, PathIn(folder, kConfigurationName), true, config, warnings);
}

Status ReadConfigurationFile(const FileOps& files, const std::string& path, Configuration* config,
                             std::vector<ConfigurationWarning>* warnings) {
  if (path.empty()) return Status::Failed("open", ENOENT);
  return ReadFrom(files, path, false, config, warnings);
}

}  // namespace nodrix
