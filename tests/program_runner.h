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
  bool in_pipe = false;        // standard input a pipe the test writes (StartedRun::Feed)
  // The standard input a pseudo-terminal, which the test holds open and
  // never writes to (POSIX only).
  bool in_terminal = false;
  bool capture_err = false;    // standard error captured; else the test's own
  // Standard output holds the alias table ("-" as the output), whose line
  // ends are the table's own; else it holds the console's lines.
  bool table_on_stdout = false;
  // The user (and group) the program runs as, when >= 0; the test must run
  // as root to give it.
  long run_as = -1;
  long file_size_limit = -1;   // RLIMIT_FSIZE in bytes; -1: none
  // When set, the signal sent to the program once its standard output holds
  // `signal_when`, written with CR LF line ends as the console's lines are
  // compared (it is then left to end on its own).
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

// The console's lines, in `out` (unless table_on_stdout) and `err`, must
// end as the platform ends them, LF alone on POSIX and CR LF under Wine:
// a line end of the other kind fails the test. They are then given with CR
// LF line ends, as the tests write the lines they expect on either.
struct RunResult {
  int exit_status = -1;   // -1 when ended by a signal
  int term_signal = 0;    // the signal that ended it, or 0
  std::string out;        // all of standard output (kPipe only)
  std::string err;        // all of standard error (capture_err only)
  bool started = true;    // false when the options could not be set up in the child
};

// Runs nodrix with `args` (without the program name).
RunResult RunNodrix(const std::vector<std::string>& args, const RunOptions& options = {});

// A run of nodrix started and not yet waited for, so that a test can run
// others beside it: it feeds the run's standard input (options.in_pipe),
// waits for a line of its console, sends it a signal, and then collects
// how it ended.
class StartedRun {
 public:
  // Starts nodrix with `args` (without the program name), as RunNodrix.
  StartedRun(const std::vector<std::string>& args, const RunOptions& options);
  // Kills a run not finished, and waits for it.
  ~StartedRun();
  StartedRun(const StartedRun&) = delete;
  StartedRun& operator=(const StartedRun&) = delete;

  // Reads the run's standard output until it holds `text`, written with CR
  // LF line ends as RunResult gives them: false when the run closed it first.
  bool AwaitOutput(const std::string& text);
  // Writes `bytes` to the run's standard input, then, when `close_after`, closes
  // it: the run then reads its end. REQUIRES: options.in_pipe.
  void Feed(const std::string& bytes, bool close_after = true);
  // Sends `signal` to the run.
  void Signal(int signal);
  // Reads the run's output to its end and waits for it: how it ended.
  RunResult Finish();

 private:
  // Reads what the pipes hold, waiting for more, until `done` says so or
  // both pipes are closed; sends options.signal when its text appears.
  void Pump(const std::function<bool()>& done);

  RunOptions options_;
  std::string signal_when_;  // options_.signal_when as the console writes it
  pid_t pid_ = -1;
  int out_fd_ = -1;
  int err_fd_ = -1;
  int in_fd_ = -1;
  int terminal_fd_ = -1;  // the pseudo-terminal's controlling end, held to the end
  bool signalled_ = false;
  bool finished_ = false;
  RunResult result_;
};

}  // namespace nodrix_test

#endif  // NODRIX_TESTS_PROGRAM_RUNNER_H_
