/*
 * WidePath widens a name and rewrites it only when it is long; FailWithLastError must run before
 * another Windows call replaces the last error.
 */
#include "textfile/windows/win32.h"

#include <cerrno>

namespace nodrix {

namespace {

// Leaves room below MAX_PATH for the 8.3 name some calls add.
constexpr std::size_t kClassicPathLimit = MAX_PATH - 12;

std::wstring Widen(const char* text) {
  // With -1 the count includes the terminating NUL, which the last resize drops.
  const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (n <= 0) return {};
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), n);
  wide.resize(static_cast<std::size_t>(n - 1));
  return wide;
}

int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    // Codes not listed still have to yield a nonzero errno.
    default:
      return EIO;
  }
}

}  // namespace

std::wstring WidePath(const char* path) {
  std::wstring wide = Widen(path);
  if (wide.size() < kClassicPathLimit || wide.rfind(L"\\\\?\\", 0) == 0) return wide;
  const DWORD n = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (n == 0) return wide;
  std::wstring full(n, L'\0');
  // The first call returned the size with the NUL, this one returns the length without it, so the
  // resize trims the NUL.
  full.resize(GetFullPathNameW(wide.c_str(), n, full.data(), nullptr));
  // \\server\share becomes \\?\UNC\server\share: the prefix replaces the two leading backslashes.
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

int FailWithLastError() {
  errno = ErrnoOf(GetLastError());
  return -1;
}

}  // namespace nodrix
