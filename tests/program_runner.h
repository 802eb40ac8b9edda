// Runs the built nodrix program in a child process, the way a user's shell
// would, and collects what it wrote to standard output (and, when asked, to
// standard error) and how it ended.
// The environment may name another program to run, and a launcher to run
// it with: NODRIX_PROGRAM=build/windows/nodrix.exe
// NODRIX_LAUNCHER=/usr/lib/wine/wine64 runs nodrix.exe under Wine.

#ifndef NODRIX_TESTS_PROGRAM_RUNNER_H_
#define NODRIX_TESTS_PROGRAM_RUNNER_H_

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace nodrix_test {

enum class Stdout {
  kPipe,        // captured
  kClosed,      // descriptor 1 closed
  kReaderGone,  // a pipe whose reading end is already closed
  kFile,        // the file out_file, opened as the shell's > or >> would
};

struct RunOptions {
  std::string cwd;             // empty: the test's own
  Stdout out = Stdout::kPipe;
  std::string out_file;        // with Stdout::kFile: standard output's file
  bool out_append = false;     // ...opened for appending (>>) rather than cut (>)
  std::string in_file;         // standard input's file (<); empty: the test's own
  // The standard input a pseudo-terminal, which the test holds open and
  // never writes to (POSIX only).
  bool in_terminal = false;
  bool capture_err = false;    // standard error captured; else the test's own
  // The user (and group) the program runs as, when >= 0; the test must run
  // as root to give it.
  long run_as = -1;
  long file_size_limit = -1;   // RLIMIT_FSIZE in bytes; -1: none
  // When set, the signal sent to the program once its standard output holds
  // `signal_when` (it is then left to end on its own).
  int signal = 0;
  std::string signal_when;
  // Called once `signal_when` has appeared, right before the signal is sent:
  // a test may wait there until the run has got far enough.
  std::function<void()> before_signal;
  // Called right after the signal was sent.
  std::function<void()> after_signal;
  // A signal the program starts with ignored, as under nohup; 0: none.
  int ignored_signal = 0;
  // Seconds after which SIGALRM ends the program, for a run that might
  // wait for ever; 0: none.
  unsigned time_limit = 0;
};

struct RunResult {
  int exit_status = -1;   // -1 when ended by a signal
  int term_signal = 0;    // the signal that ended it, or 0
  std::string out;        // all of standard output (kPipe only)
  std::string err;        // all of standard error (capture_err only)
  bool started = true;    // false when the options could not be set up in the child
};

// Runs nodrix with `args` (without the program name).
RunResult RunNodrix(const std::vector<std::string>& args, const RunOptions& options = {});

}  // namespace nodrix_test

#endif  // NODRIX_TESTS_PROGRAM_RUNNER_H_
