// WayToWrite: how an output is written, as what its name leads to decides.
// A standard stream is written through the descriptor the process holds;
// anything but a regular file (a pipe, a terminal, a device), through
// links or not, is opened by its name and written directly; a regular
// file, or none yet, is staged: written as a temporary file beside it that
// is put in its place (see staged_commit.h). An output that may not be
// written is refused before any way is chosen.

#ifndef NODRIX_OUTPUT_WAY_TO_WRITE_H_
#define NODRIX_OUTPUT_WAY_TO_WRITE_H_

#include <string_view>

#include "system/file_ops.h"
#include "system/names.h"
#include "system/status.h"

namespace nodrix {

// How an output is written, as ChooseWayToWrite chooses.
enum class WayToWrite {
  kThroughHeldStream,  // through NameTarget::held, never closed
  kDirectly,           // opened by its name, written and closed
  kStaged,             // a temporary file put in place of NameTarget::path
};

// Chooses how the output named `name`, which leads to `found` (as
// LookUpName or LookUpStandardOutput told), is written, in *way. Refuses,
// as a failure to open it and choosing none: an empty name (ENOENT), a
// held descriptor that is not open (EBADF), what could not be looked up
// (stat's error), a directory (EISDIR), a regular file the process may not
// write (asked through `files`: see FileOps::may_write), and links that
// loop (ELOOP).
Status ChooseWayToWrite(const FileOps& files, std::string_view name, const NameTarget& found,
                        WayToWrite* way);

}  // namespace nodrix

#endif  // NODRIX_OUTPUT_WAY_TO_WRITE_H_
