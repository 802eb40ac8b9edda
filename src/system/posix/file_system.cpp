// The system calls of file_system.h on POSIX: symbolic links, the names of
// the process's own descriptors and the messages of errno.

#include "system/file_system.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "system/file_ops.h"

namespace nodrix {

namespace {

// Bounds both walks below, so that links that lead back to each other end. FollowLinks reads at
// most 40 names: it resolves a chain of 39 links and gives up on one of 40. NamesHeldDescriptor
// looks at one name more.
constexpr int kMaxLinkHops = 40;

// The descriptor that `path` names as one of the process's own, whatever
// file it leads to; -1 for any other name.
int DescriptorNamed(const std::string& path) {
  if (path == "/dev/stdin") return STDIN_FILENO;
  if (path == "/dev/stdout") return STDOUT_FILENO;
  if (path == "/dev/stderr") return STDERR_FILENO;
  // Another process's number must not match here, as its descriptors are not ours.
  const std::string own = "/proc/" + std::to_string(getpid()) + "/fd/";
  for (const std::string_view directory : {std::string_view("/dev/fd/"),
                                           std::string_view("/proc/self/fd/"),
                                           std::string_view("/proc/thread-self/fd/"),
                                           std::string_view(own)}) {
    if (path.compare(0, directory.size(), directory) != 0) continue;
    const std::string_view number = std::string_view(path).substr(directory.size());
    // Nine digits at most keep the sum below within an int: 999999999 fits, ten digits may not.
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

// The target of the symbolic link `path`, relative to the link's directory
// made whole; the empty text when `path` is no link.
std::string LinkTarget(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return {};
  char link[PATH_MAX];
  // readlink writes no terminating null, so one byte is kept back for it.
  const ssize_t n = readlink(path.c_str(), link, sizeof link - 1);
  if (n <= 0) return {};
  link[n] = '\0';
  // A relative target counts from the link's own directory, not the working one: "b" read from
  // "dir/a" becomes "dir/b".
  return link[0] == '/' ? std::string(link) : DirectoryOf(path) + "/" + link;
}

}  // namespace

std::vector<std::string> ProgramArguments(int argc, const char* const* argv) {
  return std::vector<std::string>(argv, argv + argc);
}

// Tests each name before following it, since the links behind /dev/stdout lead on to the file or
// pipe itself and the descriptor would be missed. A closed descriptor still gives true, with
// kNoFile and EBADF; on false *fd is left alone.
bool NamesHeldDescriptor(std::string_view name, FileHandle* fd) {
  std::string path(name);
  for (int hop = 0; hop <= kMaxLinkHops && !path.empty(); ++hop) {
    const int held = DescriptorNamed(path);
    if (held >= 0) {
      const bool open = fcntl(held, F_GETFD) != -1;
      if (!open) errno = EBADF;
      *fd = open ? held : kNoFile;
      return true;
    }
    path = LinkTarget(path);
  }
  return false;
}

std::string SystemMessage(int code) { return std::strerror(code); }

PathInfo QueryPath(const std::string& path) {
  PathInfo info;
  struct stat st;
  // stat follows links, so a link that leads nowhere gives the default PathInfo, as a missing name
  // does.
  if (stat(path.c_str(), &st) != 0) return info;
  info.kind = S_ISREG(st.st_mode)   ? PathKind::kRegular
              : S_ISDIR(st.st_mode) ? PathKind::kDirectory
                                    : PathKind::kOther;
  info.mode = st.st_mode & 07777;
  info.owner = st.st_uid;
  info.group = st.st_gid;
  return info;
}

// Inode numbers are unique only within one device, so both must match. Two missing names are not
// the same file.
bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // Cutting "/out" at its slash would leave an empty name instead of the root.
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A name that does not exist is no link and comes back as it is. An empty result with ELOOP means
// too many links; an empty name also gives an empty result, but leaves ELOOP unset.
std::string FollowLinks(std::string_view name) {
  std::string path(name);
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    std::string target = LinkTarget(path);
    if (target.empty()) return path;
    path = std::move(target);
  }
  errno = ELOOP;
  return {};
}

FileHandle StandardOutput() { return STDOUT_FILENO; }

ssize_t WriteConsoleText(FileHandle file, const void* buffer, std::size_t count) {
  return file_ops.write(file, buffer, count);
}

}  // namespace nodrix
