// The standard streams and the console of standard_streams.h on Windows:
// the standard handles, and console text in UTF-8 written to a console as
// its characters and elsewhere in the ANSI code page.

#include "system/standard_streams.h"

#include <cerrno>
#include <string>

#include "system/windows/win32.h"

namespace nodrix {

namespace {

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

FileHandle StandardOutput() {
  return reinterpret_cast<FileHandle>(GetStdHandle(STD_OUTPUT_HANDLE));
}

FileHandle StandardError() {
  return reinterpret_cast<FileHandle>(GetStdHandle(STD_ERROR_HANDLE));
}

FileHandle StandardInput() {
  return reinterpret_cast<FileHandle>(GetStdHandle(STD_INPUT_HANDLE));
}

ErrorCode WriteConsoleText(const FileOps& /*files*/, FileHandle file, const void* buffer,
                           std::size_t count, std::size_t* wrote) {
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

}  // namespace nodrix
