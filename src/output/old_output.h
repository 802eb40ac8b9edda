// The old output, kept in the new one: the temporary file that is to take
// its place takes over its owner, where the process may set it, and its
// permission bits; and where the new lines are appended to it, it starts as
// a copy of the old bytes, cut before a Ctrl-Z that ends them, their last
// line ended, so that the lines appended start lines of their own.

#ifndef NODRIX_OUTPUT_OLD_OUTPUT_H_
#define NODRIX_OUTPUT_OLD_OUTPUT_H_

#include <string>

#include "output/temp_file.h"
#include "system/file_ops.h"
#include "system/status.h"

namespace nodrix {

// Gives `temp`, created and not yet written, what it keeps of the output
// `path`, whose attributes are `old` (kMissing: there is none): its owner,
// where the process may (as root, or as its owner; else it goes on
// without), and its permission bits, or the usual bits of a new file; and,
// when `append`, the output's bytes, cut by the Ctrl-Z rule (see
// CutAtTrailingCtrlZ), its last line ended with CR LF when it has no line
// end. Every file is reached through `files`. A failure says what was
// being done to `temp`; what `temp` holds is then to be given up.
Status KeepOldOutput(const FileOps& files, const std::string& path, const PathInfo& old,
                     bool append, const TempFile& temp);

// Cuts the open file `fd` before the first Ctrl-Z among its last 128
// bytes, through `files`; with none there it stays whole. Writes go on at
// the new end.
Status CutAtTrailingCtrlZ(const FileOps& files, FileHandle fd);

}  // namespace nodrix

#endif  // NODRIX_OUTPUT_OLD_OUTPUT_H_
