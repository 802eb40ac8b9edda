// FolderLock: a run's turn at writing a table. Runs that write tables in
// one folder take turns there: from before the old table is read until
// after the new one is in place, the folder is held by one run, and
// another waits for it. The hold leaves no file behind, and goes with the
// process however it ends (see FileOps::lock_folder).

#ifndef NODRIX_OUTPUT_FOLDER_LOCK_H_
#define NODRIX_OUTPUT_FOLDER_LOCK_H_

#include <functional>
#include <string>

#include "system/file_ops.h"
#include "system/status.h"

namespace nodrix {

class FolderLock {
 public:
  // Takes folders through `files`, which must outlive the lock.
  explicit FolderLock(const FileOps& files) : files_(files) {}
  // Lets go of the folder, if held.
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Takes the folder `folder`. When another process holds it, calls
  // `before_waiting` (if set) once and waits for its turn. A failure names
  // the folder; nothing is held then.
  Status Take(const std::string& folder, const std::function<void()>& before_waiting);
  // True from a successful Take until Release.
  bool held() const { return lock_ != kNoFile; }
  // Lets go of the folder, if held; another run may then take it.
  void Release();

 private:
  const FileOps& files_;
  FileHandle lock_ = kNoFile;
};

}  // namespace nodrix

#endif  // NODRIX_OUTPUT_FOLDER_LOCK_H_
