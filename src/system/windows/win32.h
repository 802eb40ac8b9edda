// What the Windows implementations of the file seam share: names, which
// nodrix holds in UTF-8 on Windows, turned into the wide names Windows
// opens and back, and Windows errors as the seam's error codes.

#ifndef NODRIX_SYSTEM_WINDOWS_WIN32_H_
#define NODRIX_SYSTEM_WINDOWS_WIN32_H_

#include <windows.h>

#include <string>
#include <string_view>

namespace nodrix {

// The error code of a failed Windows call: this plus GetLastError(), above
// every errno the C library has, so that the system's message can be found
// for it.
inline constexpr int kWindowsErrorBase = 1 << 20;

// `text` in UTF-8 as the wide text Windows takes; bytes that are no UTF-8
// become U+FFFD.
std::wstring Widen(std::string_view text);
// Wide text as UTF-8.
std::string Utf8(std::wstring_view text);

// The wide name Windows opens for `path`, given in UTF-8 (see
// ProgramArguments). A name too long for the classic calls (260
// characters) becomes an absolute name with the \\?\ prefix.
std::wstring WidePath(const char* path);

// The error code of the Windows error `error`.
inline int WindowsError(DWORD error) { return kWindowsErrorBase + static_cast<int>(error); }
// The error code of the Windows call that failed last on this thread.
inline int LastError() { return WindowsError(GetLastError()); }

}  // namespace nodrix

#endif  // NODRIX_SYSTEM_WINDOWS_WIN32_H_
