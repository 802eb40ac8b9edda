// Names and paths: what a name leads to, along which links, whether two
// names lead to one file, and the folder and last part of a path, as the
// platform separates them. Implemented once per platform, in
// posix/names.cpp and windows/names.cpp.

#ifndef NODRIX_SYSTEM_NAMES_H_
#define NODRIX_SYSTEM_NAMES_H_

#include <string>
#include <string_view>

#include "system/file_ops.h"

namespace nodrix {

// The bytes that separate the parts of a path: '/' on POSIX; on Windows
// the backslash too.
#ifdef _WIN32
inline constexpr std::string_view kPathSeparators = "/\\";
#else
inline constexpr std::string_view kPathSeparators = "/";
#endif

// What `path` leads to, asked through `files`, links followed; kMissing
// also when it cannot be told.
inline PathInfo QueryPath(const FileOps& files, const std::string& path) {
  PathInfo info;
  if (files.query(path.c_str(), &info) != 0) return PathInfo();
  return info;
}

// True when `a` and `b` are one file, reached through links or other paths.
inline bool SameFile(const PathInfo& a, const PathInfo& b) {
  return a.identified && b.identified && a.device == b.device && a.file == b.file;
}

// What a name leads to, found in one walk along its links.
struct NameTarget {
  PathInfo info;        // asked through the name itself, links followed
  ErrorCode error = 0;  // what the name leads to could not be told: why
  // The name leads, directly or through links, to a descriptor the process
  // already holds: /dev/stdin, /dev/stdout, /dev/stderr, /dev/fd/N or
  // /proc/self/fd/N (never on Windows, which has no such names; see
  // LookUpStandardOutput). `held` is then that descriptor, or kNoFile
  // when it is not open.
  bool names_held = false;
  FileHandle held = kNoFile;
  // The name once every symbolic link on it is followed (the target need
  // not exist); empty when the links loop or the name is held.
  // Windows replaces a link itself: there it is the name as it is.
  std::string path;
};

// Looks `name` up once through `files`: what it leads to and along which
// links.
NameTarget LookUpName(const FileOps& files, std::string_view name);
// What the standard output leads to, told as LookUpName tells of a name
// of it (names_held, on Windows too): held is StandardOutput(), or
// kNoFile when it is not open; info has the file's kind and
// identity where they can be told (asked through `files`).
NameTarget LookUpStandardOutput(const FileOps& files);

// The name `name` in the folder `folder`: the two joined by a '/', unless
// `folder` ends with a separator already (a root: / or, on Windows, C:\ );
// `name` alone when `folder` is empty.
inline std::string PathIn(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.empty() && kPathSeparators.find(path.back()) == std::string_view::npos) path += '/';
  path += name;
  return path;
}

// The directory part of `path`: "." when it has none.
std::string DirectoryOf(const std::string& path);
// The last part of `path`, its name within DirectoryOf(path): what follows
// its last separator ('/'; on Windows the backslash too, or a drive's
// colon), or all of `path` when it has none.
std::string_view BaseNameOf(std::string_view path);

}  // namespace nodrix

#endif  // NODRIX_SYSTEM_NAMES_H_
