// The configuration file: "nodrix.cfg" in the working folder (as the file
// seam names it, FileOps::working_folder), or one the user names. It may
// set the point template ("For_Point "), the node template ("For_Node "),
// a line template for every entry ("For_Line "), the table's format
// ("Format ") and the code page of the lists' names ("Charset "), and
// switch re-recording off ("ReRecordingOutFile " no), so that an existing
// output is appended to. "Complete." ends it; ';' or '#' starts a
// comment line. A line read otherwise than its writer most likely meant is told
// as a warning, for the run to show.

#ifndef NODRIX_CONFIG_CONFIGURATION_H_
#define NODRIX_CONFIG_CONFIGURATION_H_

#include <cstddef>
#include <string>
#include <vector>

#include "bytes/code_pages.h"
#include "bytes/short_text.h"
#include "entry/formats.h"
#include "system/file_ops.h"
#include "system/status.h"

namespace nodrix {

inline constexpr char kConfigurationName[] = "nodrix.cfg";
// Why a nodrix.cfg that opens with a UTF-16 byte-order mark is refused.
inline constexpr char kUtf16Reason[] = "saved as UTF-16: save it as ANSI or UTF-8";

// The templates of a run whose configuration sets none.
inline constexpr char kDefaultPointTemplate[] = "&node.&point &fullname";
inline constexpr char kDefaultNodeTemplate[] = "&node &fullname";

// The settings of a run; without a configuration file, the defaults.
struct Configuration {
  ShortText point_template = ShortText::Of(kDefaultPointTemplate);
  ShortText node_template = ShortText::Of(kDefaultNodeTemplate);
  bool re_recording = true;  // replace an existing output (false: append to it)
  // "For_Line ": the line of every entry, in place of the address, a blank
  // and the templates above.
  bool has_line_template = false;
  ShortText line_template;
  const Format* format = &kAliasFormat;  // "Format "
  CodePage code_page = CodePage::kNone;  // "Charset ": none, the bytes as they are
};

// Why a nodrix.cfg that is no file (a FIFO, a device) is refused: opening
// or reading it could wait for ever.
inline constexpr char kNotRegularReason[] = "it is not a regular file";

// A line of nodrix.cfg that is read otherwise than its writer most likely
// meant.
struct ConfigurationWarning {
  enum class Kind {
    kNotUnderstood,     // not empty, no comment, and no key and no "Complete."
    kKeyNotAtStart,     // its key stands after the line's start; the value
                        // is cut as if the key stood there
    kReRecordingValue,  // a ReRecordingOutFile value neither yes nor no,
                        // which leaves re-recording as it is
    kUnknownMacro,      // a template's '&' and letters open no macro, and
                        // stay in every line as they are
    kEmptyTemplate,     // a template key with nothing after it
    kYesAfterNo,        // a ReRecordingOutFile yes after a no, which stays:
                        // the output is appended to
    kUnknownFormat,     // a Format that names none; `word` holds it
    kUnknownCharset,    // a Charset that names no code page; `word` holds it
  };

  std::size_t line = 0;  // counted from 1
  Kind kind = Kind::kNotUnderstood;
  std::string word = {};  // kUnknownMacro: the letters after the first such '&'
  std::size_t earlier_line = 0;  // kYesAfterNo: the line of the first no

  bool operator==(const ConfigurationWarning&) const = default;
};

// Reads "nodrix.cfg" in the working folder, through `files`, into
// `config`, which keeps its values for what the file does not set; without
// a file of that name, or a working folder that is gone, for everything.
// Appends to *warnings one warning for each way a line is read otherwise
// than meant, in the order of the lines; a line of nothing but blanks and
// tabs is no such line. Fails when the working folder, or whether there is
// a file, cannot be told, on a file that cannot be opened or read, a
// directory, a FIFO or a device (refused with kNotRegularReason, without
// opening it), or a file saved as UTF-16 (refused with kUtf16Reason); what
// was read before the failure stays in `config` and *warnings.
Status ReadConfiguration(const FileOps& files, Configuration* config,
                         std::vector<ConfigurationWarning>* warnings);

// Reads the configuration file `path` (relative to the working folder, or
// absolute) as ReadConfiguration reads nodrix.cfg, and fails as it does;
// where nodrix.cfg may be missing, `path` must exist: a name that leads to
// no file fails with the reason the system gives (ENOENT for the empty
// name).
Status ReadConfigurationFile(const FileOps& files, const std::string& path, Configuration* config,
                             std::vector<ConfigurationWarning>* warnings);

}  // namespace nodrix

#endif  // NODRIX_CONFIG_CONFIGURATION_H_
