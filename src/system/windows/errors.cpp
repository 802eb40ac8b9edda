// The error codes of errors.h on Windows: errno's values, and the Windows
// errors above kWindowsErrorBase (win32.h) in the system's own words.

#include "system/errors.h"

#include <cerrno>
#include <cstring>

#include "system/windows/win32.h"

namespace nodrix {

bool IsNotFound(ErrorCode code) {
  return code == ENOENT || code == WindowsError(ERROR_FILE_NOT_FOUND) ||
         code == WindowsError(ERROR_PATH_NOT_FOUND);
}

std::string SystemMessage(ErrorCode code) {
  if (code < kWindowsErrorBase) return std::strerror(code);
  const DWORD error = static_cast<DWORD>(code - kWindowsErrorBase);
  wchar_t* text = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (n == 0 || text == nullptr) return "Windows error " + std::to_string(error);
  std::wstring message(text, n);
  LocalFree(text);
  // The message ends its line itself.
  while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' ||
                              message.back() == L' '))
    message.pop_back();
  return Utf8(message);
}

}  // namespace nodrix
