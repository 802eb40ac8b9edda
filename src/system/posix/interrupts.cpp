// The interrupts of interrupts.h on POSIX: signals, and descriptors 0 to 2.

#include "system/interrupts.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>

namespace nodrix {

namespace {

constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The temporary files that a signal handler must remove; empty ones none.
char interrupt_temps[kInterruptTemps][PATH_MAX];
// Held by the InterruptHold that lives, so that runs in two threads change
// interrupt_temps and held_mask one at a time.
std::mutex hold_lock;
// The signal mask an InterruptHold puts back.
sigset_t held_mask;

void OnInterrupt(int sig) {
  for (const char* temp : interrupt_temps)
    if (temp[0] != '\0') unlink(temp);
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

}  // namespace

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

void RecordInterruptTemp(const std::string& path) {
  // A name too long for the buffer was refused by the system already.
  if (path.empty() || path.size() >= PATH_MAX) return;
  for (char* temp : interrupt_temps) {
    if (temp[0] != '\0') continue;
    std::memcpy(temp, path.c_str(), path.size() + 1);
    return;
  }
}

void ForgetInterruptTemp(const std::string& path) {
  for (char* temp : interrupt_temps)
    if (!path.empty() && path == temp) temp[0] = '\0';
}

InterruptHold::InterruptHold() {
  hold_lock.lock();
  sigset_t set;
  sigemptyset(&set);
  for (int sig : kCleanupSignals) sigaddset(&set, sig);
  sigprocmask(SIG_BLOCK, &set, &held_mask);
}

InterruptHold::~InterruptHold() {
  sigprocmask(SIG_SETMASK, &held_mask, nullptr);
  hold_lock.unlock();
}


}  // namespace nodrix
