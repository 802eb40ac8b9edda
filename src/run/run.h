// The run: the whole of one nodrix invocation, from the banner to the exit
// status. It checks the command line, reads the configuration, stages the
// output, converts the input and reports on the console.

#ifndef NODRIX_RUN_RUN_H_
#define NODRIX_RUN_RUN_H_

#include "system/file_ops.h"

namespace nodrix {

// Exit statuses of the program.
inline constexpr int kExitDone = 0;   // the run reached its report
inline constexpr int kExitError = 1;  // an error line was written
inline constexpr int kExitUsage = 2;  // the usage screen was written

// Runs nodrix on the command line `argv` (argv[0] is the program) and
// returns the exit status. Every file, the console and today are reached
// through `files` (main gives SystemFiles()). Every failure is reported
// on the console.
int RunNodrix(int argc, const char* const* argv, const FileOps& files);

}  // namespace nodrix

#endif  // NODRIX_RUN_RUN_H_
