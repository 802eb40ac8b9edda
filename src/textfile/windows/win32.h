// What the Windows implementations of the file seam share: names turned
// into the wide names Windows opens, and Windows errors turned into errno.

#ifndef NODRIX_TEXTFILE_WINDOWS_WIN32_H_
#define NODRIX_TEXTFILE_WINDOWS_WIN32_H_

#include <windows.h>

#include <string>

namespace nodrix {

// The wide name Windows opens for `path`, given in the ANSI code page as
// the command line gives it. A name too long for the classic calls (260
// characters) becomes an absolute name with the \\?\ prefix.
std::wstring WidePath(const char* path);

// Sets errno from GetLastError() and returns -1.
int FailWithLastError();

}  // namespace nodrix

#endif  // NODRIX_TEXTFILE_WINDOWS_WIN32_H_
