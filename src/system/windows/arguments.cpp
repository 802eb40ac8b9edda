// The command line of arguments.h on Windows: the wide command line, in
// UTF-8.

#include "system/arguments.h"

#include "system/windows/win32.h"

// After windows.h, which it needs.
#include <shellapi.h>

namespace nodrix {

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

}  // namespace nodrix
