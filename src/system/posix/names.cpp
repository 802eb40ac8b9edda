// Names and paths of names.h on POSIX: symbolic links followed through
// the seam, and the names of the process's own descriptors.

#include "system/names.h"

#include <unistd.h>

#include <cerrno>

namespace nodrix {

namespace {

constexpr int kMaxLinkHops = 40;

// The descriptor that `path` names as one of the process's own, whatever
// file it leads to; -1 for any other name.
int DescriptorNamed(const std::string& path) {
  if (path == "/dev/stdin") return STDIN_FILENO;
  if (path == "/dev/stdout") return STDOUT_FILENO;
  if (path == "/dev/stderr") return STDERR_FILENO;
  const std::string own = "/proc/" + std::to_string(getpid()) + "/fd/";
  for (const std::string_view directory : {std::string_view("/dev/fd/"),
                                           std::string_view("/proc/self/fd/"),
                                           std::string_view("/proc/thread-self/fd/"),
                                           std::string_view(own)}) {
    if (path.compare(0, directory.size(), directory) != 0) continue;
    const std::string_view number = std::string_view(path).substr(directory.size());
    if (number.empty() || number.size() > 9) return -1;
    int fd = 0;
    for (const char digit : number) {
      if (digit < '0' || digit > '9') return -1;
      fd = fd * 10 + (digit - '0');
    }
    return fd;
  }
  return -1;
}

// True when readlink's failure `code` says only that the name is no link,
// or leads nowhere (which the name's query has told already).
bool IsNoLink(int code) {
  return code == EINVAL || code == ENOENT || code == ENOTDIR || code == ELOOP || code == EACCES ||
         code == ENAMETOOLONG;
}

// Sets *target to the target of the symbolic link `path`, relative to the
// link's directory made whole; to the empty text when `path` is no link.
// Fails when whether it is a link cannot be told.
ErrorCode LinkTarget(const FileOps& files, const std::string& path, std::string* target) {
  std::string link;
  target->clear();
  const ErrorCode code = files.read_link(path.c_str(), &link);
  if (code != 0) return IsNoLink(code) ? 0 : code;
  if (!link.empty()) *target = link[0] == '/' ? link : DirectoryOf(path) + "/" + link;
  return 0;
}

}  // namespace

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string_view BaseNameOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

NameTarget LookUpName(const FileOps& files, std::string_view name) {
  NameTarget found;
  // Asked through the name itself: the links of /dev/stdout into a pipe
  // lead to no path that could be asked about.
  std::string path(name);
  found.error = files.query(path.c_str(), &found.info);
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    const int held = DescriptorNamed(path);
    if (held >= 0) {
      PathInfo held_is;
      const bool open = files.query_file(held, &held_is) != EBADF;
      found.names_held = true;
      found.held = open ? held : kNoFile;
      return found;
    }
    std::string target;
    if (const ErrorCode code = LinkTarget(files, path, &target); code != 0) {
      found.error = code;
      return found;
    }
    if (target.empty()) {
      found.path = std::move(path);
      return found;
    }
    path = std::move(target);
  }
  return found;
}

NameTarget LookUpStandardOutput(const FileOps& files) {
  NameTarget found;
  found.names_held = true;
  PathInfo info;
  if (files.query_file(STDOUT_FILENO, &info) != 0) return found;
  found.held = STDOUT_FILENO;
  found.info = info;
  return found;
}

}  // namespace nodrix
