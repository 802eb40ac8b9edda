// The output file: the alias file is written as a new temporary file beside
// the output and put in its place only when the run succeeded, so that a
// failed or interrupted run leaves the old output exactly as it was. The
// output file owns the LineWriter its lines are written through and its
// TempFile (temp_file.h), which owns the temporary file and its handle:
// unless committed, the temporary file is removed when the output file goes
// out of scope. It runs the steps of an output in their order: it chooses
// how to write (way_to_write.h), keeps what is kept of the old output
// (old_output.h) and commits (staged_commit.h), in the output's turn.
//
// A symbolic link as output keeps the link and replaces the file it points
// to (on POSIX). "-" and a name of a standard stream (/dev/stdout,
// /dev/fd/N, ...; see LookUpName) are written through the descriptor the
// process holds, whatever file it leads to, so that a file opened by the
// shell's >> is appended to. An output that leads to anything but a
// regular file (a pipe, a terminal, /dev/null; on Windows CON, NUL, a
// named pipe), through links or not, is written directly. An existing
// output the process may not write is refused.
//
// A staged output is written in its turn: its folder is held (FolderLock)
// from before the old output is read until the new one is in place, so
// that of two runs writing one table the second works on the table the
// first left. A replaced output whose bytes would not change is left as
// it is.

#ifndef NODRIX_OUTPUT_OUTPUT_FILE_H_
#define NODRIX_OUTPUT_OUTPUT_FILE_H_

#include <functional>
#include <string>
#include <string_view>

#include "output/folder_lock.h"
#include "output/temp_file.h"
#include "system/file_ops.h"
#include "system/names.h"
#include "system/status.h"
#include "textfile/line_writer.h"

namespace nodrix {

// The output name that stands for the standard output, on every platform.
inline constexpr char kStandardOutputName[] = "-";

class OutputFile {
 public:
  // Looks the output `name` up through `files`, which must outlive it:
  // what it leads to decides how it is opened, and is looked up once more
  // when the run's turn has come. Every file of the output goes through
  // `files`.
  OutputFile(const FileOps& files, std::string_view name);
  // Closes the handle, dropping what is buffered, and removes the
  // temporary file unless it was committed.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // What the output's name leads to, as looked up.
  const PathInfo& leads_to() const { return found_.info; }
  // True when the output is the standard output: "-", or a name that leads
  // to its descriptor (/dev/stdout, /dev/fd/1, a link to one of them).
  bool to_standard_output() const;
  // Opens the output, deciding once how it is written: an existing output
  // is replaced when `replace`, else appended to (the temporary file then
  // starts as a copy of it, cut by the Ctrl-Z rule, its last line ended
  // with CR LF when it has no line end); anything but a regular file is
  // written directly. A replaced file keeps its permission bits, and its
  // owner where the process may set it. A staged output waits for its
  // turn first: when another process writes in its folder,
  // `before_waiting` (if set) is called once before the wait. A failure
  // says what was being done when it concerned another file, and leaves
  // nothing behind.
  Status Open(bool replace, const std::function<void()>& before_waiting = {});
  // Where the lines are written. REQUIRES: Open succeeded.
  LineWriter* lines() { return &lines_; }
  // The first failure to write the lines, or ok.
  const Status& written() const { return lines_.status(); }
  // True when the output existed and is being appended to.
  bool appending() const { return appending_; }
  // Writes out the lines and puts the temporary file in place of the
  // output: its data reaches the disk before the rename, the directory
  // entry after. A regular file replaced by the same bytes is left as it
  // was instead, the temporary file removed (see unchanged()). A failure
  // before the rename leaves the output as it was and no temporary file.
  // Ends the turn.
  Status Commit();
  // True when Commit found the replaced output to hold the new bytes
  // already, and left it as it was.
  bool unchanged() const { return unchanged_; }
  // Writes out and closes what is open, and removes the temporary file,
  // if any; the output stays as it was. Ends the turn.
  Status Discard();

 private:
  // Opens the output by its name, to be written directly.
  Status OpenDirectly(bool replace);
  // Stages the output at found_.path in its turn: creates the temporary
  // file beside it, takes the folder and looks the name up again. Sets
  // *settled when the name still leads to that path, a regular file or
  // none; else gives the turn and the temporary file up, to decide again.
  Status TakeTurn(const std::function<void()>& before_waiting, bool* settled);
  // Drops the lines, removes the temporary file, if any, and ends the
  // turn: `failure` is returned as it is.
  Status Abandon(Status failure);

  const FileOps& files_;
  std::string name_;    // as given
  NameTarget found_;    // what the name leads to; found_.path is the file to replace
  FolderLock turn_{files_};  // before temp_: held until the temporary file is gone
  TempFile temp_{files_};    // none when writing directly
  bool appending_ = false;
  bool unchanged_ = false;
  // The table's lines, whichever way they are written; after temp_, so that
  // it goes out of scope before the file it writes.
  LineWriter lines_;
};

}  // namespace nodrix

#endif  // NODRIX_OUTPUT_OUTPUT_FILE_H_
