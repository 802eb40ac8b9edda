// The error codes the file seam returns, as the user is told of them: the
// system's own words for a code, and whether a code says that a name
// leads to no file. Implemented once per platform, in posix/errors.cpp and
// windows/errors.cpp.

#ifndef NODRIX_SYSTEM_ERRORS_H_
#define NODRIX_SYSTEM_ERRORS_H_

#include <string>

#include "system/file_ops.h"

namespace nodrix {

// True when the error `code` says that a name leads to no file: there is
// none of that name (ENOENT; on Windows, no such file or path), rather than
// one that cannot be reached.
bool IsNotFound(ErrorCode code);

// The system's own message for the error `code` that a call of the seam
// returned: strerror on POSIX, FormatMessage on Windows; in UTF-8 on
// Windows, as console text is.
std::string SystemMessage(ErrorCode code);

}  // namespace nodrix

#endif  // NODRIX_SYSTEM_ERRORS_H_
