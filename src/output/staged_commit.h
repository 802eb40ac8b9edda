// The commit of a staged output: its temporary file, written whole, is put
// in place of the output as one step, its data on the disk before the
// rename and the folder's entry after, so that a crash leaves the old
// output or the new one, each whole. An output that holds the new bytes
// already is left as it is: its time, its file and its links stay, and
// programs that watch it have nothing to do.

#ifndef NODRIX_OUTPUT_STAGED_COMMIT_H_
#define NODRIX_OUTPUT_STAGED_COMMIT_H_

#include <string>

#include "output/temp_file.h"
#include "system/file_ops.h"
#include "system/status.h"

namespace nodrix {

// What a commit did with the output.
enum class Committed {
  kReplaced,     // the temporary file took its place
  kLeftAsItWas,  // it held the new bytes already; the temporary file is removed
};

// Commits `temp`, written whole and still open, as the output `target`,
// through `files`: when `keep_if_same` and `target` is a file that holds
// the same bytes, it is left as it was (a failure to tell counts as a difference); else the
// temporary file's data reaches the disk, it is renamed over `target`, and
// the entries of `target`'s folder reach the disk. What was done is in
// *committed. A failure before the rename leaves `target` as it was and
// `temp` removed; a failure to put the folder on the disk comes after the
// new output is in place, and names the folder.
Status CommitStaged(const FileOps& files, TempFile* temp, const std::string& target,
                    bool keep_if_same, Committed* committed);

}  // namespace nodrix

#endif  // NODRIX_OUTPUT_STAGED_COMMIT_H_
