// Fuzzes the configuration reader followed by a conversion with the
// templates it set: arbitrary bytes as nodrix.cfg, then a point list or a
// nodelist. The alias file must be well formed and the same on a second
// run; keys the file does not hold keep their defaults, and the warnings
// name each line at most once, in the order of the lines.
//
// Input: a byte choosing the list (bit 0 clear: a point list; set: a
// nodelist, bits 1-2 picking the selector), the configuration up to the
// first NUL byte, then the list.

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "config/configuration.h"
#include "entry/template.h"
#include "fuzz_support.h"
#include "system/file_ops.h"

namespace {

using nodrix_fuzz::Require;

constexpr const char* kSelectors[] = {"00", "461", "46", "2"};

struct Outcome {
  std::string output;
  nodrix::ShortText point_template;
  nodrix::ShortText node_template;
  bool rerecording = true;
  bool any_entry = false;
};

bool Same(const nodrix::ShortText& a, const nodrix::ShortText& b) {
  return a.View() == b.View();
}

// The configuration `bytes` is read from the current directory, as the
// program does; the scratch directory is current only while it is read.
nodrix::Configuration ReadConfigurationIn(const std::string& bytes) {
  static const int home = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  Require(home >= 0 && chdir(nodrix_fuzz::ScratchDir().c_str()) == 0, "cannot enter the scratch dir");
  nodrix::Configuration config;
  std::vector<nodrix::ConfigurationWarning> warnings;
  const nodrix::Status read =
      nodrix::ReadConfiguration(nodrix::SystemFiles(), &config, &warnings);
  Require(fchdir(home) == 0, "cannot leave the scratch dir");
  // In the order of the lines; a line gets at most two: how its key stands,
  // and what its value is.
  for (std::size_t i = 0; i < warnings.size(); ++i) {
    const std::size_t before = i == 0 ? 0 : warnings[i - 1].line;
    const bool second = warnings[i].line == before && i > 0 &&
                        warnings[i - 1].kind == nodrix::ConfigurationWarning::Kind::kKeyNotAtStart &&
                        warnings[i].kind != nodrix::ConfigurationWarning::Kind::kKeyNotAtStart;
    Require(warnings[i].line > before || second,
            "the warnings are not in the order of the lines, or too many for one");
    using Kind = nodrix::ConfigurationWarning::Kind;
    const Kind kind = warnings[i].kind;
    Require(kind == Kind::kUnknownMacro || kind == Kind::kUnknownFormat ||
                kind == Kind::kUnknownCharset || warnings[i].word.empty(),
            "a warning names a word that is no macro's, format's or code page's");
  }
  // A file saved as UTF-16, and only such a file, is refused; the settings
  // are then the defaults.
  const bool utf16 = bytes.rfind("\xFF\xFE", 0) == 0 || bytes.rfind("\xFE\xFF", 0) == 0;
  Require(utf16 ? read.why == nodrix::kUtf16Reason : read.ok(),
          "a configuration was refused, or one saved as UTF-16 read");
  return config;
}

Outcome RunOnce(const std::string& config, const std::string& selector, const std::string& list) {
  nodrix_fuzz::WriteWholeFile(nodrix_fuzz::ScratchPath(nodrix::kConfigurationName), config);
  const nodrix::Configuration settings = ReadConfigurationIn(config);
  Outcome outcome;
  outcome.point_template = settings.point_template;
  outcome.node_template = settings.node_template;
  outcome.rerecording = settings.re_recording;
  const nodrix::Template point = nodrix::PrepareTemplate(settings.point_template.Bytes(),
                                                         nodrix::EntryKind::kPoint);
  const nodrix::Template node =
      nodrix::PrepareTemplate(settings.node_template.Bytes(), nodrix::EntryKind::kNode);
  for (const nodrix::Template* t : {&point, &node}) {
    Require(!t->pattern.Contains(" ") && !t->pattern.Contains("_"),
            "a prepared template still holds a blank or an underscore");
  }
  outcome.output = nodrix_fuzz::Convert(selector, point, node, list, &outcome.any_entry);
  return outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  nodrix_fuzz::Cursor cursor(data, size);
  const std::uint8_t choice = cursor.Byte();
  const std::string selector = (choice & 1) ? kSelectors[(choice >> 1) & 3] : "";
  const std::string rest = cursor.Rest();
  const std::size_t nul = rest.find('\0');
  const std::string config = rest.substr(0, nul);
  const std::string list = nul == std::string::npos ? std::string() : rest.substr(nul + 1);

  const Outcome first = RunOnce(config, selector, list);
  nodrix_fuzz::RequireAliasLines(first.output);
  const Outcome second = RunOnce(config, selector, list);
  Require(second.output == first.output && second.any_entry == first.any_entry &&
              Same(second.point_template, first.point_template) &&
              Same(second.node_template, first.node_template) &&
              second.rerecording == first.rerecording,
          "the same configuration and list gave another result");

  const nodrix::Configuration defaults;
  if (config.find("For_Point ") == std::string::npos)
    Require(Same(first.point_template, defaults.point_template), "the point template changed unasked");
  if (config.find("For_Node ") == std::string::npos)
    Require(Same(first.node_template, defaults.node_template), "the node template changed unasked");
  if (config.find("ReRecordingOutFile ") == std::string::npos)
    Require(first.rerecording, "re-recording was switched off unasked");
  return 0;
}
