// The error codes of errors.h on POSIX: errno's values.

#include "system/errors.h"

#include <cerrno>
#include <cstring>

namespace nodrix {

bool IsNotFound(ErrorCode code) { return code == ENOENT; }

std::string SystemMessage(ErrorCode code) { return std::strerror(code); }

}  // namespace nodrix
