// The run with one file operation made to fail, where only POSIX can
// make it: an output that is a named pipe, written directly. And what
// the shared rows (run_test.cpp) ask of POSIX: the blocked signals and
// the named pipes.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "run/run_fault_test.h"

namespace nodrix {

bool InterruptsHeldBack() {
  sigset_t blocked;
  sigprocmask(SIG_BLOCK, nullptr, &blocked);
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
    if (sigismember(&blocked, sig) == 1) return true;
  return false;
}

void MakePipe(const std::string& path) {
  if (access(path.c_str(), F_OK) == 0) return;
  ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
}

int OpenPipeToRead(const std::string& path) { return open(path.c_str(), O_RDONLY | O_NONBLOCK); }

namespace {

TEST_F(RunFaultTest, EveryCallOfARunWrittenDirectly) {
  BreakEveryCall({"direct", "", kPointList, true, kNew, kCreated});
}

}  // namespace
}  // namespace nodrix
