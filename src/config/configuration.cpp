#include "config/configuration.h"

#include <string_view>

#include "run/run_context.h"
#include "textfile/text_file.h"

namespace nodrix {

namespace {

// The keys carry their trailing blank. The value is what follows as many
// bytes from the start of the line as the key is long, blanks trimmed.
constexpr std::string_view kPointKey = "For_Point ";
constexpr std::string_view kNodeKey = "For_Node ";
constexpr std::string_view kReRecordingKey = "ReRecordingOutFile ";
constexpr std::string_view kEndMarker = "Complete.";

void TakeValue(std::string_view key, ShortText* line) {
  line->RemoveFront(key.size());
  line->TrimBlanks();
}

bool SwitchesOff(const ShortText& value) {
  return value.Equals("0") || value.Equals("no") || value.Equals("No") || value.Equals("NO");
}

}  // namespace

void ReadConfiguration(RunContext* ctx) {
  TextFile file;
  Bind(&file, kConfigurationName);
  OpenRead(&file);
  // Editors on Windows open a UTF-8 file with a byte-order mark.
  SkipByteOrderMark(&file);
  ShortText& line = ctx->LineBuffer;
  while (!AtEnd(&file)) {
    ReadLine(&file, &line);
    if (line.StartsWith(";")) continue;
    if (line.Contains(kEndMarker)) break;
    if (line.Contains(kPointKey)) {
      TakeValue(kPointKey, &line);
      ctx->PointTemplate = line;
    } else if (line.Contains(kNodeKey)) {
      TakeValue(kNodeKey, &line);
      ctx->NodeTemplate = line;
    } else if (line.Contains(kReRecordingKey)) {
      TakeValue(kReRecordingKey, &line);
      if (SwitchesOff(line)) ctx->ReRecording = false;
    }
  }
  if (file.mode != FileMode::kClosed) Close(&file);
}

}  // namespace nodrix
