// The pending-error state: one error for the whole process, recorded by any
// failing file operation. While it is set, every text-file read yields
// nothing and every write is dropped, so a run stops producing output until
// run control takes the error and reports it.

#ifndef NODRIX_TEXTFILE_PENDING_ERROR_H_
#define NODRIX_TEXTFILE_PENDING_ERROR_H_

namespace nodrix {

struct TextFile;

// What failed last: the system error code (0: nothing pending) and the file
// whose operation failed (null when no file is involved).
struct PendingError {
  int code = 0;
  const TextFile* file = nullptr;
};

// Records a failure on `file`, replacing any error already pending.
void RecordError(int code, const TextFile* file);
// True while an error is pending.
bool ErrorPending();
// Returns the pending error and clears it.
PendingError TakePendingError();

}  // namespace nodrix

#endif  // NODRIX_TEXTFILE_PENDING_ERROR_H_
