// The pending-error state: one error for the whole process, recorded by any
// failing file operation. While it is set, every text-file read yields
// nothing and every write is dropped, so a run stops producing output until
// run control takes the error and reports it, with the reason it holds.

#ifndef NODRIX_TEXTFILE_PENDING_ERROR_H_
#define NODRIX_TEXTFILE_PENDING_ERROR_H_

#include <string>
#include <string_view>

namespace nodrix {

struct TextFile;

// What failed last: the system error code (0: nothing pending) and the file
// whose operation failed (null when no file is involved). Where the call
// concerned another file than the one the user named, `doing` says what was
// being done and `about` names that file; where no call failed, `why` says
// what was wrong in place of the system's message.
struct PendingError {
  int code = 0;
  const TextFile* file = nullptr;
  const char* doing = nullptr;  // e.g. "creating a temporary file in"
  std::string about;
  const char* why = nullptr;
};

// Records a failure on `file`, replacing any error already pending.
void RecordError(int code, const TextFile* file);
// The same, for a call that concerned `about` (not the named file) while
// `doing` was done.
void RecordError(int code, const TextFile* file, const char* doing, std::string_view about);
// Records a refusal on `file` that no failing call caused: `why` is its reason.
void RecordRefusal(const TextFile* file, const char* why);
// True while an error is pending.
bool ErrorPending();
// Returns the pending error and clears it.
PendingError TakePendingError();

}  // namespace nodrix

#endif  // NODRIX_TEXTFILE_PENDING_ERROR_H_
