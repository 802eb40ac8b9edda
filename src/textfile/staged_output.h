// Staged output: the alias file is written as a new temporary file beside
// the output and put in its place only when the run succeeded, so that a
// failed or interrupted run leaves the old output exactly as it was.
// A symbolic link as output keeps the link and replaces the file it points
// to. An existing output that is not a regular file (a pipe, a terminal,
// /dev/null) cannot be replaced and is written directly.

#ifndef NODRIX_TEXTFILE_STAGED_OUTPUT_H_
#define NODRIX_TEXTFILE_STAGED_OUTPUT_H_

#include <string>
#include <string_view>

#include "textfile/text_file.h"

namespace nodrix {

struct StagedOutput {
  std::string target;  // the file to replace: the output name, links followed
  std::string temp;    // the temporary file; empty when writing directly
};

// Opens `file` for writing the output `name`. The temporary file starts
// empty, or, when `append` and the output exists, as a copy of it cut by the
// Ctrl-Z rule. A failure (a missing directory, a directory as output, a
// failed copy) records the pending error on `file` and leaves nothing behind.
void StageOutput(std::string_view name, bool append, StagedOutput* staged,
                 TextFile* file);
// Puts the closed temporary file in place of the target. A failure records
// the pending error on `file` and removes the temporary file.
void CommitOutput(StagedOutput* staged, TextFile* file);
// Removes the temporary file, if any; the target stays as it was.
void DiscardOutput(StagedOutput* staged);

// Makes SIGINT, SIGTERM, SIGHUP and SIGQUIT remove the temporary file before
// they end the process. Signals that were ignored stay ignored.
void InstallInterruptCleanup();

// The target of `name` once every symbolic link on it is followed, or the
// empty text (errno set) when the links loop. The target need not exist.
std::string FollowLinks(std::string_view name);

}  // namespace nodrix

#endif  // NODRIX_TEXTFILE_STAGED_OUTPUT_H_
