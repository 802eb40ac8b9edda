// Status: the outcome of a call that can fail, as a value. Ok, or the
// first failure: the operation that failed and the system's error code;
// where the call concerned another file than the one the user named, what
// was being done and that file; where no call failed, the reason in place
// of the system's message. Passed up by the callers and reported once.

#ifndef NODRIX_SYSTEM_STATUS_H_
#define NODRIX_SYSTEM_STATUS_H_

#include <cerrno>
#include <string>
#include <string_view>
#include <utility>

namespace nodrix {

struct Status {
  int code = 0;                     // the system's error code; 0: ok
  const char* operation = nullptr;  // e.g. "open", "read", "write"
  const char* doing = nullptr;      // e.g. "creating a temporary file in"
  std::string about;                // the file `doing` concerned
  std::string why;                  // a reason no failing call gave

  bool ok() const { return code == 0; }

  // Success.
  static Status Ok() { return Status(); }
  // `operation` failed with `code`; a code of 0 still counts as a failure
  // (EIO).
  static Status Failed(const char* operation, int code) {
    Status s;
    s.operation = operation;
    s.code = code != 0 ? code : EIO;
    return s;
  }
  // A refusal that no failing call caused: `why` is its reason.
  static Status Refused(std::string_view why) {
    Status s = Failed("refuse", EINVAL);
    s.why = why;
    return s;
  }

  // This status, saying that `doing` was being done to `file` when it failed.
  Status While(const char* what, std::string_view file) && {
    doing = what;
    about.assign(file);
    return std::move(*this);
  }
};

}  // namespace nodrix

#endif  // NODRIX_SYSTEM_STATUS_H_
