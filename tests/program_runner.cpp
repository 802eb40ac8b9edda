#include "program_runner.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace nodrix_test {

namespace {

// The exit status of a child that could not set up what the options ask.
constexpr int kSetupFailed = 125;

// The program under test: NODRIX_PROGRAM from the environment when set
// (nodrix.exe, started through NODRIX_LAUNCHER), else the one built here.
const char* Program() {
  const char* program = std::getenv("NODRIX_PROGRAM");
  return program != nullptr && program[0] != '\0' ? program : NODRIX_PROGRAM;
}

// The program for a run as another user: a copy in a directory every user
// may reach, made once, so that a build tree of the tester's own (a clone
// in a private directory) does not keep the other user from starting it.
// Removed when the tests end.
const std::string& ProgramForAnyUser() {
  // Never destroyed, so that the exit handler still finds it.
  static const std::string* const copy = [] {
    char dir[] = "/tmp/nodrix-program-XXXXXX";
    if (mkdtemp(dir) == nullptr || chmod(dir, 0755) != 0) std::abort();
    auto* path = new std::string(std::string(dir) + "/nodrix");
    std::filesystem::copy_file(Program(), *path);
    if (chmod(path->c_str(), 0755) != 0) std::abort();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(std::filesystem::path(*copy).parent_path(), ignored);
    });
    return path;
  }();
  return *copy;
}

// Opens a pseudo-terminal: its controlling end, and in *name the name of
// the end a program reads from as from a terminal.
int OpenTerminal(std::string* name) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) std::abort();
  const char* slave = ptsname(master);
  if (slave == nullptr) std::abort();
  *name = slave;
  return master;
}

[[noreturn]] void RunChild(const std::vector<std::string>& args, const RunOptions& options,
                           int out_fd, int err_fd, int in_fd, const char* program,
                           const std::string& terminal) {
  if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
  if (options.file_size_limit >= 0) {
    const rlimit limit{static_cast<rlim_t>(options.file_size_limit),
                       static_cast<rlim_t>(options.file_size_limit)};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  if (options.out == Stdout::kClosed) {
    close(STDOUT_FILENO);
  } else if (options.out == Stdout::kFile) {
    const int flags = O_WRONLY | O_CREAT | (options.out_append ? O_APPEND : O_TRUNC);
    const int fd = open(options.out_file.c_str(), flags, 0644);
    if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) _exit(kSetupFailed);
    close(fd);
  } else {
    dup2(out_fd, STDOUT_FILENO);
  }
  if (out_fd != STDOUT_FILENO) close(out_fd);
  if (err_fd >= 0 && (dup2(err_fd, STDERR_FILENO) < 0 || close(err_fd) != 0)) _exit(kSetupFailed);
  if (in_fd >= 0 && dup2(in_fd, STDIN_FILENO) < 0) _exit(kSetupFailed);
  if (!options.in_file.empty() || !terminal.empty()) {
    const int fd = terminal.empty() ? open(options.in_file.c_str(), O_RDONLY)
                                    : open(terminal.c_str(), O_RDWR | O_NOCTTY);
    if (fd < 0 || dup2(fd, STDIN_FILENO) < 0) _exit(kSetupFailed);
    close(fd);
  }
  if (options.run_as >= 0) {
    const auto id = static_cast<uid_t>(options.run_as);
    if (setgroups(0, nullptr) != 0 || setgid(id) != 0 || setuid(id) != 0) _exit(kSetupFailed);
  }
  // No core file from a signal that dumps one: it would land in the test's
  // directory.
  const rlimit no_core{0, 0};
  setrlimit(RLIMIT_CORE, &no_core);
  signal(SIGPIPE, SIG_DFL);
  if (options.ignored_signal != 0) signal(options.ignored_signal, SIG_IGN);
  if (options.time_limit != 0) {
    // The alarm outlives the exec.
    signal(SIGALRM, SIG_DFL);
    alarm(options.time_limit);
  }
  std::vector<char*> argv;
  const char* launcher = std::getenv("NODRIX_LAUNCHER");
  if (launcher != nullptr && launcher[0] != '\0') argv.push_back(const_cast<char*>(launcher));
  argv.push_back(const_cast<char*>(program));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  execv(argv[0], argv.data());
  _exit(127);
}

// Appends what the pipe `*fd` holds now to `text`; at its end closes it
// and sets *fd to -1.
void ReadSome(int* fd, std::string* text) {
  char buffer[4096];
  const ssize_t n = read(*fd, buffer, sizeof buffer);
  if (n > 0) {
    text->append(buffer, static_cast<std::size_t>(n));
  } else if (n == 0 || errno != EINTR) {
    close(*fd);
    *fd = -1;
  }
}

// A pipe whose ends no other program started inherits: each child gets
// the ends meant for it as its standard streams.
void MakePipe(int fds[2]) {
  if (pipe2(fds, O_CLOEXEC) != 0) std::abort();
}

// True when the program runs under a launcher (nodrix.exe under Wine).
bool Launched() {
  const char* launcher = std::getenv("NODRIX_LAUNCHER");
  return launcher != nullptr && launcher[0] != '\0';
}

// `text`, written with CR LF line ends, with the line ends of the console
// of the program under test: LF alone on POSIX.
std::string WithConsoleLineEnds(const std::string& text) {
  if (Launched()) return text;
  std::string lf;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    lf += text[i];
  }
  return lf;
}

// `console` with CR LF line ends, after checking that each of its lines
// ends as the platform ends console lines (see RunResult); `stream` names
// it in a failure.
std::string ConsoleWithCrLf(const std::string& console, const char* stream) {
  const bool windows = Launched();
  std::string text;
  text.reserve(console.size() + console.size() / 16);
  for (std::size_t i = 0; i < console.size(); ++i) {
    const bool after_cr = i > 0 && console[i - 1] == '\r';
    if (console[i] == '\n' && after_cr != windows) {
      ADD_FAILURE() << "a console line on " << stream << " ends in "
                    << (after_cr ? "CR LF" : "LF alone") << ", at byte " << i << ":\n"
                    << console;
      return console;
    }
    if (console[i] == '\n' && !windows) text += '\r';
    text += console[i];
  }
  return text;
}

// Runs nodrix once: RunNodrix without the second start under Wine.
RunResult RunOnce(const std::vector<std::string>& args, const RunOptions& options) {
  StartedRun run(args, options);
  return run.Finish();
}

}  // namespace

StartedRun::StartedRun(const std::vector<std::string>& args, const RunOptions& options)
    : options_(options), signal_when_(WithConsoleLineEnds(options.signal_when)) {
  int fds[2];
  MakePipe(fds);
  if (options.out == Stdout::kReaderGone) close(fds[0]);
  int err_fds[2] = {-1, -1};
  if (options.capture_err) MakePipe(err_fds);
  int in_fds[2] = {-1, -1};
  if (options.in_pipe) {
    MakePipe(in_fds);
    // A run that has ended fails the test's write, rather than ending it.
    signal(SIGPIPE, SIG_IGN);
  }
  const char* launcher = std::getenv("NODRIX_LAUNCHER");
  const bool launched = launcher != nullptr && launcher[0] != '\0';
  const char* program =
      options.run_as >= 0 && !launched ? ProgramForAnyUser().c_str() : Program();
  std::string terminal;
  terminal_fd_ = options.in_terminal ? OpenTerminal(&terminal) : -1;
  pid_ = fork();
  if (pid_ < 0) std::abort();
  if (pid_ == 0) {
    if (terminal_fd_ >= 0) close(terminal_fd_);
    RunChild(args, options, fds[1], err_fds[1], in_fds[0], program, terminal);
  }
  close(fds[1]);
  if (err_fds[1] >= 0) close(err_fds[1]);
  if (in_fds[0] >= 0) close(in_fds[0]);
  out_fd_ = options.out != Stdout::kReaderGone ? fds[0] : -1;
  err_fd_ = err_fds[0];
  in_fd_ = in_fds[1];
}

StartedRun::~StartedRun() {
  if (finished_) return;
  kill(pid_, SIGKILL);
  Finish();
}

void StartedRun::Pump(const std::function<bool()>& done) {
  // Both pipes are read as they fill, so that neither stops the program.
  while ((out_fd_ >= 0 || err_fd_ >= 0) && !done()) {
    pollfd polled[2] = {{out_fd_, POLLIN, 0}, {err_fd_, POLLIN, 0}};  // -1 is passed over
    if (poll(polled, 2, -1) < 0) {
      if (errno == EINTR) continue;
      std::abort();
    }
    if (polled[1].revents != 0) ReadSome(&err_fd_, &result_.err);
    if (polled[0].revents == 0) continue;
    ReadSome(&out_fd_, &result_.out);
    if (options_.signal != 0 && !signalled_ &&
        result_.out.find(signal_when_) != std::string::npos) {
      if (options_.before_signal) options_.before_signal();
      kill(pid_, options_.signal);
      signalled_ = true;
      if (options_.after_signal) options_.after_signal();
    }
  }
}

bool StartedRun::AwaitOutput(const std::string& text) {
  const std::string shown = WithConsoleLineEnds(text);
  const auto found = [&] { return result_.out.find(shown) != std::string::npos; };
  Pump(found);
  return found();
}

void StartedRun::Feed(const std::string& bytes, bool close_after) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(in_fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  if (close_after && in_fd_ >= 0) {
    close(in_fd_);
    in_fd_ = -1;
  }
}

void StartedRun::Signal(int sig) { kill(pid_, sig); }

RunResult StartedRun::Finish() {
  if (finished_) return result_;
  Pump([] { return false; });
  if (in_fd_ >= 0) close(in_fd_);
  in_fd_ = -1;
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0) {
  }
  finished_ = true;
  if (terminal_fd_ >= 0) close(terminal_fd_);
  terminal_fd_ = -1;
  if (WIFEXITED(status)) result_.exit_status = WEXITSTATUS(status);
  result_.started = result_.exit_status != kSetupFailed;
  if (WIFSIGNALED(status)) result_.term_signal = WTERMSIG(status);
  if (options_.out == Stdout::kPipe && !options_.table_on_stdout)
    result_.out = ConsoleWithCrLf(result_.out, "standard output");
  if (options_.capture_err) result_.err = ConsoleWithCrLf(result_.err, "standard error");
  return result_;
}

RunResult RunNodrix(const std::vector<std::string>& args, const RunOptions& options) {
  RunResult result = RunOnce(args, options);
  // Wine now and then fails to start a program at all, under load: it ends
  // with status 1 without a word, where nodrix writes an error line with
  // its every status 1. Such a run is made once more.
  const char* launcher = std::getenv("NODRIX_LAUNCHER");
  const bool launched = launcher != nullptr && launcher[0] != '\0';
  if (launched && options.out == Stdout::kPipe && options.signal == 0 &&
      result.exit_status == 1 && result.out.empty() && result.err.empty())
    result = RunOnce(args, options);
  return result;
}

}  // namespace nodrix_test
