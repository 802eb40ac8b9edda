// The configuration file "nodrix.cfg" in the current directory: it may set
// the point template ("For_Point "), the node template ("For_Node ") and
// switch re-recording off ("ReRecordingOutFile " no), so that an existing
// output is appended to. "Complete." ends it; ';' starts a comment line.

#ifndef NODRIX_CONFIG_CONFIGURATION_H_
#define NODRIX_CONFIG_CONFIGURATION_H_

#include "bytes/short_text.h"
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
};

// Reads "nodrix.cfg" into `config`, which keeps its values for what the
// file does not set; without a file of that name, for everything. Fails
// when it cannot be told whether there is one, on a file that cannot be
// opened or read, a
// directory, or a file saved as UTF-16 (refused with kUtf16Reason);
// settings read before the failure stay in `config`.
Status ReadConfiguration(Configuration* config);

}  // namespace nodrix

#endif  // NODRIX_CONFIG_CONFIGURATION_H_
