// A change of the file seam that lasts for one scope: tests and fuzz
// targets swap entries of file_ops (a failing write, reads cut into
// pieces, the day a run takes for today) and get the operations they
// found back when the scope ends, whichever way it ends.

#ifndef NODRIX_SYSTEM_SCOPED_FILE_OPS_H_
#define NODRIX_SYSTEM_SCOPED_FILE_OPS_H_

#include "system/file_ops.h"

namespace nodrix {

class ScopedFileOps {
 public:
  // Saves the operations in use; the scope may then change any entry.
  ScopedFileOps() : saved_(file_ops) {}
  // Saves the operations in use and puts `ops` in their place.
  explicit ScopedFileOps(const FileOps& ops) : saved_(file_ops) { file_ops = ops; }
  // Puts the saved operations back.
  ~ScopedFileOps() { file_ops = saved_; }
  ScopedFileOps(const ScopedFileOps&) = delete;
  ScopedFileOps& operator=(const ScopedFileOps&) = delete;

 private:
  const FileOps saved_;
};

}  // namespace nodrix

#endif  // NODRIX_SYSTEM_SCOPED_FILE_OPS_H_
