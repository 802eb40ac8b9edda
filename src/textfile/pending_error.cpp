#include "textfile/pending_error.h"

namespace nodrix {

namespace {
PendingError pending;
}  // namespace

void RecordError(int code, const TextFile* file) {
  // A failure without an errno still has to count as an error.
  pending.code = code != 0 ? code : -1;
  pending.file = file;
}

bool ErrorPending() { return pending.code != 0; }

PendingError TakePendingError() {
  PendingError taken = pending;
  pending = PendingError();
  return taken;
}

}  // namespace nodrix
