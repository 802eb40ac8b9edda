#include "textfile/staged_output.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "textfile/file_ops.h"
#include "textfile/pending_error.h"

namespace nodrix {

namespace {

constexpr int kMaxLinkHops = 40;
constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The temporary file that a signal handler must remove; empty when none.
char interrupt_temp[PATH_MAX];

// Blocks the cleanup signals while the temporary file is created, renamed or
// removed, so that the handler never sees it half recorded.
class SignalBlock {
 public:
  SignalBlock() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kCleanupSignals) sigaddset(&set, sig);
    sigprocmask(SIG_BLOCK, &set, &saved_);
  }
  ~SignalBlock() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
  SignalBlock(const SignalBlock&) = delete;
  SignalBlock& operator=(const SignalBlock&) = delete;

 private:
  sigset_t saved_;
};

void OnInterrupt(int sig) {
  if (interrupt_temp[0] != '\0') unlink(interrupt_temp);
  signal(sig, SIG_DFL);
  raise(sig);
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

bool CopyFileTo(const std::string& source, int out) {
  const int in = file_ops.open(source.c_str(), O_RDONLY, 0);
  if (in < 0) return false;
  static unsigned char block[64 * 1024];
  bool ok = true;
  for (;;) {
    const ssize_t n = file_ops.read(in, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    ssize_t done = 0;
    while (ok && done < n) {
      const ssize_t w = file_ops.write(out, block + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) ok = false;
      else done += w;
    }
    if (!ok) break;
  }
  const int saved = errno;
  file_ops.close(in);
  errno = saved;
  return ok;
}

void RemoveTemp(StagedOutput* staged) {
  SignalBlock block;
  unlink(staged->temp.c_str());
  staged->temp.clear();
  interrupt_temp[0] = '\0';
}

// Creates the temporary file beside the target and records it for the
// interrupt handler. Returns its descriptor, or -1 with errno set.
int CreateTemp(StagedOutput* staged) {
  std::string pattern = DirectoryOf(staged->target) + "/.nodrix-XXXXXX";
  if (pattern.size() >= sizeof interrupt_temp) {
    errno = ENAMETOOLONG;
    return -1;
  }
  SignalBlock block;
  const int fd = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  staged->temp = pattern;
  std::memcpy(interrupt_temp, pattern.c_str(), pattern.size() + 1);
  return fd;
}

void FailStage(StagedOutput* staged, TextFile* file, int fd) {
  const int saved = errno;
  if (fd >= 0) file_ops.close(fd);
  if (!staged->temp.empty()) RemoveTemp(staged);
  RecordError(saved, file);
}

}  // namespace

std::string FollowLinks(std::string_view name) {
  std::string path(name);
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char link[PATH_MAX];
    const ssize_t n = readlink(path.c_str(), link, sizeof link - 1);
    if (n < 0) return path;
    link[n] = '\0';
    path = link[0] == '/' ? std::string(link) : DirectoryOf(path) + "/" + link;
  }
  errno = ELOOP;
  return {};
}

void StageOutput(std::string_view name, bool append, StagedOutput* staged,
                 TextFile* file) {
  Bind(file, name);
  staged->temp.clear();
  staged->target.clear();
  if (name.empty()) {
    errno = ENOENT;
    FailStage(staged, file, -1);
    return;
  }
  // What the name leads to decides, asked through the name itself: the
  // links of /dev/stdout into a pipe lead to no path that could be followed.
  const std::string path(name);
  struct stat st;
  bool exists = stat(path.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    FailStage(staged, file, -1);
    return;
  }
  if (exists && !S_ISREG(st.st_mode)) {
    const int fd = file_ops.open(path.c_str(), O_WRONLY | (append ? O_APPEND : 0), 0);
    if (fd < 0) {
      FailStage(staged, file, -1);
      return;
    }
    AttachWrite(file, fd);
    return;
  }
  staged->target = FollowLinks(name);
  if (staged->target.empty()) {
    FailStage(staged, file, -1);
    return;
  }
  const int fd = CreateTemp(staged);
  if (fd < 0) {
    FailStage(staged, file, -1);
    return;
  }
  const mode_t mode = exists ? (st.st_mode & 07777) : NewFileMode();
  if (fchmod(fd, mode) != 0 ||
      (append && exists && (!CopyFileTo(staged->target, fd) || !CutAtTrailingCtrlZ(fd)))) {
    FailStage(staged, file, fd);
    return;
  }
  AttachWrite(file, fd);
}

void CommitOutput(StagedOutput* staged, TextFile* file) {
  if (staged->temp.empty()) return;
  SignalBlock block;
  if (rename(staged->temp.c_str(), staged->target.c_str()) != 0) {
    const int saved = errno;
    RemoveTemp(staged);
    RecordError(saved, file);
    return;
  }
  staged->temp.clear();
  interrupt_temp[0] = '\0';
}

void DiscardOutput(StagedOutput* staged) {
  if (!staged->temp.empty()) RemoveTemp(staged);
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

}  // namespace nodrix
