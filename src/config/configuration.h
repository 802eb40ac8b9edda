// The configuration file "nodrix.cfg" in the current directory: it may set
// the point template ("For_Point "), the node template ("For_Node ") and
// switch re-recording off ("ReRecordingOutFile " no), so that an existing
// output is appended to. "Complete." ends it; ';' starts a comment line.

#ifndef NODRIX_CONFIG_CONFIGURATION_H_
#define NODRIX_CONFIG_CONFIGURATION_H_

namespace nodrix {

struct RunContext;

inline constexpr char kConfigurationName[] = "nodrix.cfg";

// Reads "nodrix.cfg" into `ctx`. A file that cannot be opened or read leaves
// the pending error set; settings read before the failure stay.
void ReadConfiguration(RunContext* ctx);

}  // namespace nodrix

#endif  // NODRIX_CONFIG_CONFIGURATION_H_
