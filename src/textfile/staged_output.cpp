#include "textfile/staged_output.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "textfile/file_ops.h"
#include "textfile/pending_error.h"

namespace nodrix {

namespace {

constexpr int kMaxLinkHops = 40;
constexpr unsigned char kCtrlZ = 0x1A;
constexpr off_t kCtrlZWindow = 128;  // the last bytes searched for a Ctrl-Z when appending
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


// Removes the temporary file `temp` and forgets it. False, errno set, when
// the file could not be removed.
bool RemoveTemp(std::string* temp) {
  SignalBlock block;
  const bool removed = file_ops.unlink(temp->c_str()) == 0;
  temp->clear();
  interrupt_temp[0] = '\0';
  return removed;
}

// Creates the temporary file beside `target`, to be appended to, and
// records it in `temp` and for the interrupt handler. Returns its
// descriptor, or -1 with errno set.
int CreateTemp(const std::string& target, std::string* temp) {
  std::string pattern = DirectoryOf(target) + "/.nodrix-XXXXXX";
  if (pattern.size() >= sizeof interrupt_temp) {
    errno = ENAMETOOLONG;
    return -1;
  }
  SignalBlock block;
  const int fd = file_ops.mkostemp(pattern.data(), O_APPEND);
  if (fd < 0) return -1;
  *temp = pattern;
  std::memcpy(interrupt_temp, pattern.c_str(), pattern.size() + 1);
  return fd;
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
  // A copy read whole is good whatever closing its source says: nothing
  // was written through that descriptor.
  const int saved = errno;
  file_ops.close(in);
  errno = saved;
  return ok;
}

// Puts the data of `path` on the disk. False, errno set, on a failure.
bool SyncToDisk(const std::string& path, int flags) {
  const int fd = file_ops.open(path.c_str(), flags, 0);
  if (fd < 0) return false;
  const bool synced = file_ops.fsync(fd) == 0;
  // Closing a descriptor opened only to read loses nothing, whatever it says.
  const int saved = errno;
  file_ops.close(fd);
  errno = saved;
  return synced;
}

// Gives the temporary file the old output's owner (where the process may:
// as root, or as its owner; otherwise the run goes on without) and its
// permission bits, or the usual bits of a new file. False, errno set, when
// the bits cannot be set.
bool TakeOverAttributes(int fd, bool existed, const struct stat& old) {
  if (!existed) return file_ops.fchmod(fd, NewFileMode()) == 0;
  file_ops.fchown(fd, old.st_uid, old.st_gid);
  // After the owner: a change of owner may clear the set-id bits.
  return file_ops.fchmod(fd, old.st_mode & 07777) == 0;
}

}  // namespace

StagedOutput::~StagedOutput() {
  if (!temp_.empty()) RemoveTemp(&temp_);
}

// A failure while staging: the error recorded on `file`, the descriptor
// `fd` (if any) closed and the temporary file removed.
void StagedOutput::Fail(TextFile* file, int fd) {
  const int saved = errno;
  if (fd >= 0) file_ops.close(fd);
  if (!temp_.empty()) RemoveTemp(&temp_);
  RecordError(saved, file);
}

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

bool CutAtTrailingCtrlZ(int fd) {
  struct stat st;
  if (file_ops.fstat(fd, &st) != 0) return false;
  const off_t window = std::min<off_t>(st.st_size, kCtrlZWindow);
  const off_t start = st.st_size - window;
  unsigned char tail[kCtrlZWindow];
  off_t got = 0;
  while (got < window) {
    const ssize_t n =
        file_ops.pread(fd, tail + got, static_cast<std::size_t>(window - got), start + got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += n;
  }
  const void* eof = std::memchr(tail, kCtrlZ, static_cast<std::size_t>(got));
  if (eof == nullptr) return true;
  const off_t cut = start + (static_cast<const unsigned char*>(eof) - tail);
  return file_ops.ftruncate(fd, cut) == 0;
}

void StagedOutput::Open(std::string_view name, bool replace, TextFile* file) {
  Bind(file, name);
  appending_ = false;
  if (name.empty()) {
    errno = ENOENT;
    Fail(file, -1);
    return;
  }
  // What the name leads to decides, asked through the name itself: the
  // links of /dev/stdout into a pipe lead to no path that could be followed.
  const std::string path(name);
  struct stat st;
  const bool exists = stat(path.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    Fail(file, -1);
    return;
  }
  if (exists && !S_ISREG(st.st_mode)) {
    const int fd = file_ops.open(path.c_str(), O_WRONLY | (replace ? 0 : O_APPEND), 0);
    if (fd < 0) {
      Fail(file, -1);
      return;
    }
    appending_ = !replace;
    AttachWrite(file, fd);
    return;
  }
  target_ = FollowLinks(name);
  if (target_.empty()) {
    Fail(file, -1);
    return;
  }
  const int fd = CreateTemp(target_, &temp_);
  if (fd < 0) {
    Fail(file, -1);
    return;
  }
  appending_ = exists && !replace;
  if (!TakeOverAttributes(fd, exists, st) ||
      (appending_ && (!CopyFileTo(target_, fd) || !CutAtTrailingCtrlZ(fd)))) {
    Fail(file, fd);
    return;
  }
  AttachWrite(file, fd);
}

void StagedOutput::Commit(TextFile* file) {
  if (temp_.empty()) return;
  if (!SyncToDisk(temp_, O_RDONLY)) {
    Fail(file, -1);
    return;
  }
  {
    SignalBlock block;
    if (file_ops.rename(temp_.c_str(), target_.c_str()) != 0) {
      Fail(file, -1);
      return;
    }
    temp_.clear();
    interrupt_temp[0] = '\0';
  }
  // The new output is in place; a failure here means that a power loss
  // could still bring back the old one, so it is reported all the same.
  if (!SyncToDisk(DirectoryOf(target_), O_RDONLY | O_DIRECTORY)) RecordError(errno, file);
}

void StagedOutput::Discard(TextFile* file) {
  if (!temp_.empty() && !RemoveTemp(&temp_)) RecordError(errno, file);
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
