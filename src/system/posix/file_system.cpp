// The system calls of file_system.h on POSIX: stat(2), symbolic links,
// the names of the process's own descriptors, descriptors 0 to 2 and signals.

#include "system/file_system.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "system/file_ops.h"

namespace nodrix {

namespace {

constexpr int kMaxLinkHops = 40;
constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The temporary file that a signal handler must remove; empty when none.
char interrupt_temp[PATH_MAX];
// The signal mask an InterruptHold puts back.
sigset_t held_mask;

void OnInterrupt(int sig) {
  if (interrupt_temp[0] != '\0') unlink(interrupt_temp);
  signal(sig, SIG_DFL);
  raise(sig);
}

void InstallInterruptCleanup() {
  for (int sig : kCleanupSignals) {
    struct sigaction old;
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
  }
}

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

// The target of the symbolic link `path`, relative to the link's directory
// made whole; the empty text when `path` is no link.
std::string LinkTarget(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return {};
  char link[PATH_MAX];
  const ssize_t n = readlink(path.c_str(), link, sizeof link - 1);
  if (n <= 0) return {};
  link[n] = '\0';
  return link[0] == '/' ? std::string(link) : DirectoryOf(path) + "/" + link;
}

}  // namespace

std::vector<std::string> ProgramArguments(int argc, const char* const* argv) {
  return std::vector<std::string>(argv, argv + argc);
}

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
  if (stat(path.c_str(), &st) != 0) return info;
  info.kind = S_ISREG(st.st_mode)   ? PathKind::kRegular
              : S_ISDIR(st.st_mode) ? PathKind::kDirectory
                                    : PathKind::kOther;
  info.mode = st.st_mode & 07777;
  info.owner = st.st_uid;
  info.group = st.st_gid;
  return info;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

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

void PrepareProcess() {
  // A descriptor 0, 1 or 2 that is closed would be handed out by the next
  // open, and console lines would land in the output.
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF)
      open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
  }
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  InstallInterruptCleanup();
}

void SetInterruptTemp(const std::string& path) {
  // A name too long for the buffer was refused by the system already.
  if (path.size() >= sizeof interrupt_temp) {
    interrupt_temp[0] = '\0';
    return;
  }
  std::memcpy(interrupt_temp, path.c_str(), path.size() + 1);
}

InterruptHold::InterruptHold() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kCleanupSignals) sigaddset(&set, sig);
  sigprocmask(SIG_BLOCK, &set, &held_mask);
}

InterruptHold::~InterruptHold() { sigprocmask(SIG_SETMASK, &held_mask, nullptr); }

}  // namespace nodrix
