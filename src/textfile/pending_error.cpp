#include "textfile/pending_error.h"

#include <cerrno>
#include <utility>

namespace nodrix {

namespace {
PendingError pending;
}  // namespace

void RecordError(int code, const TextFile* file) {
  pending = PendingError();
  // A failure without an errno still has to count as an error.
  pending.code = code != 0 ? code : EIO;
  pending.file = file;
}

void RecordError(int code, const TextFile* file, const char* doing, std::string_view about) {
  RecordError(code, file);
  pending.doing = doing;
  pending.about.assign(about);
}

void RecordRefusal(const TextFile* file, const char* why) {
  RecordError(EINVAL, file);
  pending.why = why;
}

bool ErrorPending() { return pending.code != 0; }

PendingError TakePendingError() {
  PendingError taken = std::move(pending);
  pending = PendingError();
  return taken;
}

}  // namespace nodrix
