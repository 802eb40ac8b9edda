#include "output/folder_lock.h"

namespace nodrix {

FolderLock::~FolderLock() { Release(); }

Status FolderLock::Take(const std::string& folder,
                        const std::function<void()>& before_waiting) {
  Release();
  ErrorCode code = files_.lock_folder(folder.c_str(), /*wait=*/false, &lock_);
  if (code == EWOULDBLOCK) {
    if (before_waiting) before_waiting();
    code = RetryInterrupted(
        [&] { return files_.lock_folder(folder.c_str(), /*wait=*/true, &lock_); });
  }
  if (code != 0) {
    lock_ = kNoFile;
    return Status::Failed("lock", code).While("locking the folder", folder);
  }
  return Status::Ok();
}

void FolderLock::Release() {
  if (lock_ == kNoFile) return;
  // Closing lets go of the lock whatever close says: nothing was written
  // through it.
  files_.close(lock_);
  lock_ = kNoFile;
}

}  // namespace nodrix
