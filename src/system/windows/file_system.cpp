// The calls of file_system.h on Windows: the wide command line, file
// attributes and identities, the standard streams and the console, the
// system's messages and the local date.

#include "system/file_system.h"

#include <cerrno>
#include <cstring>
#include <cwchar>

#include "system/windows/win32.h"

// After windows.h, which it needs.
#include <shellapi.h>

namespace nodrix {

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Writes all `count` bytes to `h`. A write that writes nothing fails as
// an input/output error (EIO), as the lines' writes do.
ErrorCode WriteAll(HANDLE h, const char* bytes, std::size_t count) {
  while (count > 0) {
    DWORD put = 0;
    if (!WriteFile(h, bytes, static_cast<DWORD>(count), &put, nullptr)) return LastError();
    if (put == 0) return EIO;
    bytes += put;
    count -= put;
  }
  return 0;
}

}  // namespace

std::vector<std::string> ProgramArguments(int argc, const char* const* argv) {
  // The ANSI argv has lost every character outside the ANSI code page.
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr || count != argc) {
    if (wide != nullptr) LocalFree(wide);
    return std::vector<std::string>(argv, argv + argc);
  }
  std::vector<std::string> arguments;
  for (int i = 0; i < count; ++i) arguments.push_back(Utf8(wide[i]));
  LocalFree(wide);
  return arguments;
}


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

// Windows has no names of held descriptors, and follows links itself.
NameTarget LookUpName(std::string_view name) {
  NameTarget found;
  found.path.assign(name);
  found.error = file_ops.query(found.path.c_str(), &found.info);
  return found;
}

NameTarget LookUpStandardOutput() {
  NameTarget found;
  found.names_held = true;
  const HANDLE h = GetStdHandle(STD_OUTPUT_HANDLE);
  if (h == nullptr || h == INVALID_HANDLE_VALUE) return found;
  found.held = reinterpret_cast<FileHandle>(h);
  BY_HANDLE_FILE_INFORMATION file;
  if (GetFileType(h) != FILE_TYPE_DISK) {
    found.info.kind = PathKind::kOther;  // a console, NUL or a pipe
  } else if (GetFileInformationByHandle(h, &file)) {
    found.info.kind = PathKind::kRegular;
    found.info.identified = true;
    found.info.device = file.dwVolumeSerialNumber;
    found.info.file = (std::uint64_t{file.nFileIndexHigh} << 32) | file.nFileIndexLow;
  }
  return found;
}

std::string DirectoryOf(const std::string& path) {
  std::size_t cut = path.size();
  while (cut > 0 && !IsSeparator(path[cut - 1])) --cut;
  const bool drive = path.size() >= 2 && path[1] == ':';
  if (cut == 0) return drive ? path.substr(0, 2) + "." : ".";  // "C:name": C:'s current directory
  // The root keeps its separator: "\name", "C:\name".
  const std::size_t root = drive ? 3 : 1;
  if (cut <= root) return path.substr(0, cut);
  return path.substr(0, cut - 1);
}

std::string_view BaseNameOf(std::string_view path) {
  std::size_t start = path.size();
  while (start > 0 && !IsSeparator(path[start - 1])) --start;
  if (start == 0 && path.size() >= 2 && path[1] == ':') start = 2;  // "C:name"
  return path.substr(start);
}

FileHandle StandardOutput() {
  return reinterpret_cast<FileHandle>(GetStdHandle(STD_OUTPUT_HANDLE));
}

FileHandle StandardError() {
  return reinterpret_cast<FileHandle>(GetStdHandle(STD_ERROR_HANDLE));
}

FileHandle StandardInput() {
  return reinterpret_cast<FileHandle>(GetStdHandle(STD_INPUT_HANDLE));
}

bool IsTerminal(FileHandle file) {
  // NUL is a character device too, but no console: only a console has a
  // console mode.
  DWORD mode = 0;
  return GetConsoleMode(reinterpret_cast<HANDLE>(file), &mode) != 0;
}

ErrorCode WriteConsoleText(FileHandle file, const void* buffer, std::size_t count,
                           std::size_t* wrote) {
  const HANDLE h = reinterpret_cast<HANDLE>(file);
  const std::wstring wide = Widen(std::string_view(static_cast<const char*>(buffer), count));
  DWORD mode = 0;
  if (GetConsoleMode(h, &mode)) {
    // A console shows characters: names outside every code page too.
    DWORD put = 0;
    for (std::size_t done = 0; done < wide.size(); done += put) {
      if (!WriteConsoleW(h, wide.data() + done, static_cast<DWORD>(wide.size() - done), &put,
                         nullptr))
        return LastError();
      if (put == 0) return EIO;
    }
    *wrote = count;
    return 0;
  }
  // Redirected: the ANSI code page's bytes, as programs that read it expect.
  const int size = static_cast<int>(wide.size());
  const int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string ansi(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(CP_ACP, 0, wide.data(), size, ansi.data(), n, nullptr, nullptr);
  if (const ErrorCode code = WriteAll(h, ansi.data(), ansi.size()); code != 0) return code;
  *wrote = count;
  return 0;
}

std::string_view ManualReference() { return "nodrix.txt, beside nodrix.exe"; }

std::string_view ConsoleLineEnd() { return "\r\n"; }

CalendarDay LocalToday() {
  static constexpr int kDaysBeforeMonth[12] = {0,   31,  59,  90,  120, 151,
                                               181, 212, 243, 273, 304, 334};
  SYSTEMTIME now;
  GetLocalTime(&now);
  const int year = now.wYear;
  const int leap_day = now.wMonth > 2 && DaysInYear(year) == 366 ? 1 : 0;
  return {year, kDaysBeforeMonth[now.wMonth - 1] + leap_day + now.wDay};
}

}  // namespace nodrix
