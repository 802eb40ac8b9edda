#include "config/configuration.h"

#include <string_view>

#include <cerrno>

#include "bytes/byte_view.h"
#include "system/file_ops.h"
#include "textfile/text_file.h"

namespace nodrix {

namespace {

// The keys carry their trailing blank. The value is what follows as many
// bytes from the start of the line as the key is long, blanks trimmed.
constexpr std::string_view kPointKey = "For_Point ";
constexpr std::string_view kNodeKey = "For_Node ";
constexpr std::string_view kReRecordingKey = "ReRecordingOutFile ";
constexpr std::string_view kEndMarker = "Complete.";

ByteView ValueAfter(std::string_view key, ByteView line) {
  return line.From(key.size()).TrimBlanks();
}

bool SwitchesOff(ByteView value) {
  return value.Equals("0") || value.Equals("no") || value.Equals("No") || value.Equals("NO");
}

}  // namespace

Status ReadConfiguration(Configuration* config) {
  PathInfo found;
  if (file_ops.query(kConfigurationName, &found) != 0) return Status::FromErrno("stat");
  if (found.kind == PathKind::kMissing) return Status::Ok();
  // Anything else of that name is read. Windows opens a directory for
  // reading nowhere, and POSIX fails its first read: both are told the
  // same way.
  if (found.kind == PathKind::kDirectory) return Status::Failed("open", EISDIR);
  TextFile file;
  Bind(&file, kConfigurationName);
  if (Status opened = OpenRead(&file); !opened.ok()) return opened;
  // Notepad's "Unicode" is UTF-16, in which no key is ever found.
  if (OpensWithUtf16Mark(&file)) return Status::Refused(kUtf16Reason);
  // Editors on Windows open a UTF-8 file with a byte-order mark.
  SkipByteOrderMark(&file);
  while (!AtEnd(&file)) {
    const ByteView line = ReadLine(&file);
    if (line.StartsWith(";")) continue;
    if (line.Contains(kEndMarker)) break;
    if (line.Contains(kPointKey)) {
      config->point_template.Assign(ValueAfter(kPointKey, line).View());
    } else if (line.Contains(kNodeKey)) {
      config->node_template.Assign(ValueAfter(kNodeKey, line).View());
    } else if (line.Contains(kReRecordingKey)) {
      if (SwitchesOff(ValueAfter(kReRecordingKey, line))) config->re_recording = false;
    }
  }
  return Close(&file);
}

}  // namespace nodrix
