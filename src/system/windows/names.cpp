// Names and paths of names.h on Windows: names asked about through the
// seam as they are, and paths separated by slashes, backslashes and a
// drive's colon.

#include "system/names.h"

#include "system/windows/win32.h"

namespace nodrix {

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

}  // namespace

// Windows has no names of held descriptors, and follows links itself.
NameTarget LookUpName(const FileOps& files, std::string_view name) {
  NameTarget found;
  found.path.assign(name);
  found.error = files.query(found.path.c_str(), &found.info);
  return found;
}

NameTarget LookUpStandardOutput(const FileOps& files) {
  NameTarget found;
  found.names_held = true;
  const HANDLE h = GetStdHandle(STD_OUTPUT_HANDLE);
  if (h == nullptr || h == INVALID_HANDLE_VALUE) return found;
  found.held = reinterpret_cast<FileHandle>(h);
  PathInfo info;
  if (files.query_file(found.held, &info) != 0) return found;
  found.info = info;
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

}  // namespace nodrix
