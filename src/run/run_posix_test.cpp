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

// The output became a link into another folder while the run waited: the
// run stages it there instead, in that folder's turn, and leaves no
// temporary file where it first was.
TEST_F(RunFaultTest, AnOutputThatLeadsElsewhereAfterTheWaitIsStagedThere) {
  Scenario s{"moved while waiting", "", kPointList, false, "", ""};
  Prepare(s);
  recorder = Recorder{kOp_open, 0, kOp_open, 0, {}, {}, {}};
  recorder.busy = true;
  recorder.while_waiting = [] {
    recorder.while_waiting = nullptr;
    mkdir("real", 0755);
    unlink("out");
    ASSERT_EQ(symlink("real/out", "out"), 0);
  };
  const Outcome r = Run(s, Recording());
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.console, kWaited + kCreated);
  EXPECT_EQ(nodrix_test::ReadFile("real/out"), kNew);
  EXPECT_EQ(dir_.Names(), (std::vector<std::string>{"in", "out", "real"}));
  int locks = 0;
  for (const Call& call : recorder.calls) locks += call.op == kOp_lock_folder && call.succeeded;
  EXPECT_EQ(locks, 2) << "the turn of each folder";
}

}  // namespace
}  // namespace nodrix
