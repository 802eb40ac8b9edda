// TempFile: the staged output's temporary file, made beside the file it is
// to take the place of. It is the one owner of that file: its name, its
// handle from the moment it is created, its record with the interrupt
// handler (an interrupt that ends the process removes it), and its
// removal. Unless it was put in place of its target, it is closed and
// removed when it goes out of scope.

#ifndef NODRIX_OUTPUT_TEMP_FILE_H_
#define NODRIX_OUTPUT_TEMP_FILE_H_

#include <string>
#include <string_view>

#include "system/file_ops.h"
#include "system/status.h"

namespace nodrix {

class TempFile {
 public:
  // Makes and removes files through `files`, which must outlive it.
  explicit TempFile(const FileOps& files) : files_(files) {}
  // Closes the handle, if open, and removes the file unless it was put in
  // place of its target; a failure there is not reported.
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  // Creates the file, exclusively, beside `target`, open to read and to
  // append: a table's, made in its folder's turn, or, with `beside_a_list`,
  // the list a run builds from its diffs, which is made out of that
  // folder's turn and so has a name that runs holding it leave alone. A
  // failure names the folder it was to be made in.
  Status Create(const std::string& target, bool beside_a_list = false);
  // True from a successful Create until the file is put in place or removed.
  bool exists() const { return !path_.empty(); }
  // The file's name, as made. REQUIRES: exists().
  const std::string& path() const { return path_; }
  // The file's handle. REQUIRES: exists() and not closed.
  FileHandle handle() const { return fd_; }

  // Puts the file's data, and what reading it back needs, on the disk. A
  // failure names the file.
  Status Sync();
  // Closes the handle; a failure to close may have lost data, and is
  // reported as a failure to write the file.
  Status Close();
  // Puts the file in place of `target`, replacing it, as one step; it is
  // then no temporary file any more. The handle must be closed. A failure
  // leaves the file as it was, and names it.
  Status PutInPlaceOf(const std::string& target);
  // Closes the handle, if open, and removes the file. A failure names it;
  // the file is forgotten either way.
  Status Remove();
  // Closes the handle and removes the file, for data given up after it was
  // written: a failure to close comes first (the file is removed all the
  // same), then a failure to remove, which names the file.
  Status Discard();

 private:
  const FileOps& files_;
  std::string path_;
  FileHandle fd_ = kNoFile;
};

// True when `name`, a name in a folder, is one TempFile::Create makes:
// ".nodrix-" and six more bytes.
bool IsTempFileName(std::string_view name);

// Removes, through `files`, the temporary files beside `target` but `own`
// (a path as TempFile::path gives it): those a run that was killed left
// there, as a live run makes one only in its folder's turn. REQUIRES: the
// caller holds the turn of the folder of `target`. A folder that cannot be
// listed, or a file that cannot be removed, is passed over: it harms
// nothing.
void RemoveTempFilesLeftBeside(const FileOps& files, const std::string& target,
                               const std::string& own);

}  // namespace nodrix

#endif  // NODRIX_OUTPUT_TEMP_FILE_H_
