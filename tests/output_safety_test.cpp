// The output file after failures and interruptions: byte for byte what it
// was, with no temporary file left behind; and a console that has gone away
// changes nothing in the conversion.

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "e2e.h"

namespace nodrix_test {
namespace {

using NameList = std::vector<std::string>;

class OutputSafetyTest : public EndToEndTest {};
class OutputSafetyPosixTest : public PosixOnlyTest {};

struct SizeLimitCase {
  const char* what;
  bool append;
  std::string old;   // the old output
  long limit;        // RLIMIT_FSIZE
  std::string console;  // after the banner, the temporary file's name as .nodrix-XXXXXX
};

// A file size limit stops a write halfway: the old output stays as it was.
// POSIX only: RLIMIT_FSIZE (Wine dies of SIGXFSZ).
TEST_F(OutputSafetyPosixTest, AWriteThatFailsMidwayLeavesTheOldOutput) {
  const std::string late = " Please, wait...\r\nError! Unable to write out\r\n  File too large\r\n";
  const std::vector<SizeLimitCase> cases = {
      {"the alias lines", false, "old\r\n", 64 * 1024, late},
      {"the alias lines after the copy", true, "old\r\n", 64 * 1024, late},
      // The copy of the old output is the first write.
      {"the copy of the old output", true, std::string(4000, 'o'), 1000,
       "Error! Unable to write out\r\n"
       "  File too large (copying the old output into ./.nodrix-XXXXXX)\r\n"},
  };
  static const std::regex kTempName(R"(\.nodrix-[A-Za-z0-9]{6})");
  Write("pnt", ManyPoints(5000));
  for (const SizeLimitCase& c : cases) {
    Write("nodrix.cfg", c.append ? "ReRecordingOutFile no\r\n" : "");
    Write("out", c.old);
    RunOptions options;
    options.file_size_limit = c.limit;
    const RunResult r = Run({"pnt", "out"}, options);
    EXPECT_EQ(r.exit_status, 1) << c.what;
    EXPECT_EQ(std::regex_replace(AfterBanner(r.out), kTempName, ".nodrix-XXXXXX"), c.console)
        << c.what;
    EXPECT_EQ(Read("out"), c.old) << c.what;
    EXPECT_EQ(Names(), (NameList{"nodrix.cfg", "out", "pnt"})) << c.what;
  }
}

TEST_F(OutputSafetyTest, AFullDeviceIsAnError) {
  Write("pnt", ManyPoints(5000));
  const RunResult r = Run({"pnt", "/dev/full"});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(AfterBanner(r.out), " Please, wait...\r\nError! Unable to write /dev/full\r\n" +
                                    Reason("No space left on device", "Disk full."));
}

// A pipe as output is written directly and stays a pipe; its reader gets
// the alias lines.
TEST_F(OutputSafetyTest, APipeIsWrittenDirectlyAndKept) {
  Write("pnt", ManyPoints(2));
  ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] {
    const int fd = open(Path("pipe").c_str(), O_RDONLY);
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) received.append(buffer, static_cast<std::size_t>(n));
    close(fd);
  });
  const RunResult r = Run({"pnt", "pipe"});
  reader.join();
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(AfterBanner(r.out), Created("pipe"));
  EXPECT_EQ(received, ManyAliases(2));
  struct stat st;
  ASSERT_EQ(lstat(Path("pipe").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(Names(), (NameList{"pipe", "pnt"}));
}

// "-" as the output is the standard output, on every platform: it holds
// the alias table alone, byte for byte, and the console lines, errors too,
// go to the standard error.
TEST_F(OutputSafetyTest, ADashAsOutputHoldsTheAliasTableAlone) {
  Write("pnt", ManyPoints(3));
  RunOptions options;
  options.capture_err = true;
  options.table_on_stdout = true;
  RunResult r = Run({"pnt", "-"}, options);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, ManyAliases(3));
  EXPECT_EQ(AfterBanner(r.err), Created("the standard output"));
  EXPECT_EQ(Names(), NameList{"pnt"});

  r = Run({"-q", "pnt", "-"}, options);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, ManyAliases(3));
  EXPECT_EQ(r.err, "");

  r = Run({"missing", "-"}, options);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(AfterBanner(r.err), "Error! Unable to open missing\r\n" + NoList("missing"));
  EXPECT_EQ(Names(), NameList{"pnt"});
}

// The calls that put a replaced output on the disk, as the system sees
// them: the temporary file's data is synced, then it is renamed over the
// output, then the folder is synced. A table replaced by the same bytes is
// not renamed. Skipped where strace is missing or may not trace.
TEST_F(OutputSafetyPosixTest, TheDataReachesTheDiskBeforeTheRenameAndTheFolderAfter) {
  if (access("/usr/bin/strace", X_OK) != 0) GTEST_SKIP() << "no /usr/bin/strace";
  const char* program = std::getenv("NODRIX_PROGRAM");
  if (program == nullptr || program[0] == '\0') program = NODRIX_PROGRAM;
  Write("pnt", ManyPoints(2));
  Write("out", "old\r\n");
  // The calls traced, one a line, in the order they were made.
  const auto traced = [&]() {
    const std::string trace = Path("trace");
    // A sanitized build's leak check cannot run under a tracer: it is left out.
    const std::string command = "cd '" + Path("") + "' && ASAN_OPTIONS=detect_leaks=0 " +
                                "/usr/bin/strace -f -qq -o '" + trace +
                                "' -e trace=fdatasync,fsync,rename,renameat,renameat2 '" +
                                program + "' -q pnt out >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    const std::string calls = ReadFile(trace);
    std::filesystem::remove(trace);
    return std::make_pair(status, calls);
  };
  const auto [status, calls] = traced();
  if (status != 0 && calls.find("fdatasync") == std::string::npos)
    GTEST_SKIP() << "strace may not trace here:\n" << calls;
  ASSERT_EQ(status, 0) << calls;
  EXPECT_EQ(Read("out"), ManyAliases(2));
  const std::size_t data = calls.find("fdatasync(");
  const std::size_t rename = calls.find("rename");
  const std::size_t folder = calls.find("fsync(", rename == std::string::npos ? 0 : rename);
  ASSERT_NE(data, std::string::npos) << calls;
  ASSERT_NE(rename, std::string::npos) << calls;
  ASSERT_NE(folder, std::string::npos) << calls;
  EXPECT_LT(data, rename) << calls;
  EXPECT_NE(calls.find("\"out\"", rename), std::string::npos) << calls;
  // The same table again: nothing is renamed over it.
  const auto [again, unchanged] = traced();
  EXPECT_EQ(again, 0) << unchanged;
  EXPECT_EQ(unchanged.find("rename"), std::string::npos) << unchanged;
}

// "-" as the output, opened by the shell's >> on the list being read, is
// refused as any other name of that list is.
// POSIX only: Wine cannot tell which file a standard output handed over by
// a POSIX parent is (GetFileInformationByHandle fails on it).
TEST_F(OutputSafetyPosixTest, ADashOnTheListBeingReadIsRefused) {
  const std::string list = ManyPoints(1);
  Write("list", list);
  RunOptions options;
  options.out = Stdout::kFile;
  options.out_file = Path("list");
  options.out_append = true;
  options.capture_err = true;
  const RunResult r = Run({"list", "-"}, options);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(Read("list"), list);
  EXPECT_EQ(AfterBanner(r.err), SameFile("list"));
  EXPECT_EQ(Names(), NameList{"list"});
}

// Any other output leaves the console on the standard output, with its CR
// LF line ends, and the standard error empty.
TEST_F(OutputSafetyTest, TheConsoleStaysOnTheStandardOutputForAFile) {
  Write("pnt", ManyPoints(3));
  RunOptions options;
  options.capture_err = true;
  const RunResult r = Run({"pnt", "out"}, options);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(AfterBanner(r.out), Created("out"));
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(Read("out"), ManyAliases(3));
}

// Standard output is a pipe here: whatever chain of links leads there, it
// holds the alias table alone, and the console goes to the standard error.
// POSIX only: /dev/stdout and /proc/self/fd/1 are POSIX names (Wine opens
// them in its server).
TEST_F(OutputSafetyPosixTest, StandardOutputAsOutputHoldsTheAliasTableAlone) {
  Write("pnt", ManyPoints(3));
  ASSERT_EQ(symlink("/dev/stdout", Path("to-stdout").c_str()), 0);
  for (const std::string out : {"/dev/stdout", "/proc/self/fd/1", "/dev/fd/1", "to-stdout"}) {
    RunOptions options;
    options.capture_err = true;
    options.table_on_stdout = true;
    const RunResult r = Run({"pnt", out}, options);
    EXPECT_EQ(r.exit_status, 0) << out;
    EXPECT_EQ(r.out, ManyAliases(3)) << out;
    EXPECT_EQ(AfterBanner(r.err), Created(out)) << out;
    EXPECT_EQ(Names(), (NameList{"pnt", "to-stdout"})) << out;
  }
}

struct HeldStreamCase {
  std::string out;
  bool append;  // standard output opened by >> rather than >
};

// Standard output a file the shell opened: written through the descriptor
// nodrix holds, never replaced, so that >> keeps the file's bytes; the
// console lines go to the standard error.
// POSIX only: /dev/stdout and /dev/fd/1 are POSIX names.
TEST_F(OutputSafetyPosixTest, StandardOutputInAFileIsWrittenThroughItsDescriptor) {
  Write("pnt", ManyPoints(1));
  ASSERT_EQ(symlink("/dev/fd/1", Path("to-fd1").c_str()), 0);
  const std::vector<HeldStreamCase> cases = {
      {"/dev/stdout", true}, {"/dev/fd/1", true},        {"to-fd1", true},
      {"/dev/stdout", false}, {"/proc/self/fd/1", false},
  };
  for (const HeldStreamCase& c : cases) {
    const std::string where = c.out + (c.append ? " >>" : " >");
    const std::string old = "old line\r\n";
    Write("app.log", old);
    struct stat before;
    ASSERT_EQ(stat(Path("app.log").c_str(), &before), 0);
    RunOptions options;
    options.out = Stdout::kFile;
    options.out_file = Path("app.log");
    options.out_append = c.append;
    options.capture_err = true;
    const RunResult r = Run({"pnt", c.out}, options);
    EXPECT_EQ(r.exit_status, 0) << where;
    EXPECT_EQ(Read("app.log"), (c.append ? old : "") + ManyAliases(1)) << where;
    EXPECT_EQ(AfterBanner(r.err), Created(c.out)) << where;
    struct stat after;
    ASSERT_EQ(stat(Path("app.log").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << where << ": the file was replaced";
    EXPECT_EQ(Names(), (NameList{"app.log", "pnt", "to-fd1"})) << where;
  }
}

// Reading /dev/stdin and writing /dev/stdout is refused when both lead to
// one file, whichever way the shell opened it.
// POSIX only: /dev/stdin and /dev/stdout are POSIX names.
TEST_F(OutputSafetyPosixTest, StandardStreamsOfOneFileAreRefused) {
  const std::string list = ManyPoints(1);
  for (const bool append : {true, false}) {
    Write("list", list);
    RunOptions options;
    options.in_file = Path("list");
    options.out = Stdout::kFile;
    options.out_file = Path("list");
    options.out_append = append;
    options.capture_err = true;
    const RunResult r = Run({"/dev/stdin", "/dev/stdout"}, options);
    EXPECT_EQ(r.exit_status, 1) << append;
    EXPECT_EQ(Read("list"), append ? list : "") << append;
    EXPECT_EQ(AfterBanner(r.err), SameFile("/dev/stdin")) << append;
    EXPECT_EQ(Names(), NameList{"list"}) << append;
  }
}

// An existing output that the user may not write is refused, as the
// shell's > refuses it, and kept byte for byte. Root may write anything:
// as root, the run is made as nobody. On Windows the read-only attribute
// refuses (Wine gives it to a file nobody may write).
TEST_F(OutputSafetyTest, AnOutputTheUserMayNotWriteIsRefused) {
  Write("pnt", ManyPoints(1));
  Write("out", "old\r\n");
  RunOptions options;
  if (geteuid() == 0 && !UnderWine()) {
    ASSERT_EQ(chown(Path("out").c_str(), 65534, 65534), 0);
    options.run_as = 65534;
  }
  ASSERT_EQ(chmod(Path("out").c_str(), 0444), 0);
  // The directory itself may be written: only the file refuses.
  ASSERT_EQ(chmod(dir_.path().c_str(), 0777), 0);
  for (const bool append : {false, true}) {
    Write("nodrix.cfg", append ? "ReRecordingOutFile no\r\n" : "");
    const RunResult r = Run({"pnt", "out"}, options);
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.exit_status, 1) << append;
    EXPECT_EQ(AfterBanner(r.out), "Error! Unable to write out\r\n" +
                                      Reason("Permission denied", "Access denied."))
        << append;
    EXPECT_EQ(Read("out"), "old\r\n") << append;
    EXPECT_EQ(Names(), (NameList{"nodrix.cfg", "out", "pnt"})) << append;
  }
}

struct UnchangedCase {
  const char* what;
  std::string old;    // the table before the run
  bool append;
  bool kept;          // the table is left as it was: " Unchanged out"
  std::string table;  // the table after the run
};

// A table that a run would replace with the bytes it holds is left as it
// is: its file, its time and its other names stay, so that a program that
// watches it has nothing to do. One whose bytes change, even keeping its
// size, is replaced, and its other name keeps the old bytes; appending
// always writes.
TEST_F(OutputSafetyTest, AnUnchangedTableIsLeftAsItIs) {
  std::string one_byte_other = ManyAliases(3);
  one_byte_other[one_byte_other.size() - 4] = 'X';
  const std::vector<UnchangedCase> cases = {
      {"the same bytes", ManyAliases(3), false, true, ManyAliases(3)},
      {"one byte other, the same size", one_byte_other, false, false, ManyAliases(3)},
      {"another size", ManyAliases(2), false, false, ManyAliases(3)},
      {"appended to", ManyAliases(3), true, false, ManyAliases(3) + ManyAliases(3)},
  };
  Write("pnt", ManyPoints(3));
  // A time long past, which a table written now could not keep.
  const auto long_ago = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  for (const UnchangedCase& c : cases) {
    Write("nodrix.cfg", c.append ? "ReRecordingOutFile no\r\n" : "");
    Write("out", c.old);
    std::filesystem::remove(Path("other"));
    std::filesystem::create_hard_link(Path("out"), Path("other"));
    std::filesystem::last_write_time(Path("out"), long_ago);
    struct stat before;
    ASSERT_EQ(stat(Path("out").c_str(), &before), 0);
    const RunResult r = Run({"pnt", "out"});
    EXPECT_EQ(r.exit_status, 0) << c.what;
    EXPECT_EQ(AfterBanner(r.out),
              " Please, wait...\r\n" + std::string(c.kept ? " Unchanged" : " Create") + " out\r\n" +
                  kFarewell)
        << c.what;
    EXPECT_EQ(Read("out"), c.table) << c.what;
    struct stat after;
    ASSERT_EQ(stat(Path("out").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino == before.st_ino, c.kept) << c.what;
    EXPECT_EQ(std::filesystem::last_write_time(Path("out")) == long_ago, c.kept) << c.what;
    EXPECT_EQ(after.st_nlink, c.kept ? 2u : 1u) << c.what;
    EXPECT_EQ(Read("other"), c.kept ? c.table : c.old) << c.what;
    EXPECT_EQ(Names(), (NameList{"nodrix.cfg", "other", "out", "pnt"})) << c.what;
  }
}

struct LinkCase {
  const char* what;
  std::string link_to;  // where "link" leads
  bool old;             // real/aliases exists, of mode 0604
};

// The file a link leads to is replaced, or made where the link points when
// it is missing, and the link stays. POSIX only: Windows replaces a
// symbolic link itself.
TEST_F(OutputSafetyPosixTest, ALinkAsOutputKeepsTheLink) {
  Write("pnt", ManyPoints(1));
  mkdir(Path("real").c_str(), 0755);
  ASSERT_EQ(symlink("real/aliases", Path("direct").c_str()), 0);
  const std::vector<LinkCase> cases = {
      {"an old output", "real/aliases", true},
      {"a missing output", "real/aliases", false},
      {"a missing output through two links", "direct", false},
  };
  for (const LinkCase& c : cases) {
    unlink(Path("real/aliases").c_str());
    if (c.old) {
      Write("real/aliases", "old\r\n");
      chmod(Path("real/aliases").c_str(), 0604);
    }
    ASSERT_EQ(symlink(c.link_to.c_str(), Path("link").c_str()), 0);
    const RunResult r = Run({"pnt", "link"});
    EXPECT_EQ(r.exit_status, 0) << c.what;
    EXPECT_EQ(Read("real/aliases"), ManyAliases(1)) << c.what;
    struct stat st;
    ASSERT_EQ(lstat(Path("link").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << c.what;
    ASSERT_EQ(stat(Path("real/aliases").c_str(), &st), 0);
    if (c.old) {
      EXPECT_EQ(st.st_mode & 07777, 0604u) << c.what;
    }
    EXPECT_EQ(Names(), (NameList{"direct", "link", "pnt", "real"})) << c.what;
    EXPECT_EQ(ScratchNames(Path("real")), NameList{"aliases"}) << c.what;
    unlink(Path("link").c_str());
  }
}

TEST_F(OutputSafetyTest, AGoneConsoleChangesNothing) {
  const std::string expected = Hard(" \r\n2:461/12.1 12.1~Ivan~Petrov\r\n");
  Write("pnt", ManyPoints(1));
  for (const Stdout out : {Stdout::kClosed, Stdout::kReaderGone}) {
    unlink(Path("out").c_str());
    RunOptions options;
    options.out = out;
    const RunResult r = Run({"pnt", "out"}, options);
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.term_signal, 0);
    EXPECT_EQ(Read("out"), expected);
    EXPECT_EQ(Names(), (NameList{"out", "pnt"}));
  }
}

// The input is a pipe that nodrix has only partly read when the signal
// comes, so the signal always finds the conversion halfway.
// POSIX signals; tests/wine_e2e.sh checks the Ctrl-C event of Windows.
TEST_F(OutputSafetyPosixTest, AnInterruptedRunLeavesTheOldOutput) {
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    Write("out", "old\r\n");
    // Held open for reading and writing, the pipe never reports its end.
    const int fifo = open(Path("fifo").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fifo, 0);
    const std::string part = ManyPoints(200);
    ASSERT_EQ(write(fifo, part.data(), part.size()), static_cast<ssize_t>(part.size()));
    RunOptions options;
    options.signal = sig;
    options.signal_when = " Please, wait...\r\n";  // the output is staged by then
    const RunResult r = Run({"fifo", "out"}, options);
    close(fifo);
    EXPECT_EQ(r.term_signal, sig);
    EXPECT_EQ(Read("out"), "old\r\n");
    EXPECT_EQ(Names(), (NameList{"fifo", "out"}));
  }
}

// Root may give the new file the old one's owner; so may the owner, who
// is then already the owner.
// POSIX only: file owners.
TEST_F(OutputSafetyPosixTest, AReplacedOutputKeepsItsOwner) {
  Write("pnt", ManyPoints(1));
  Write("out", "old\r\n");
  if (chown(Path("out").c_str(), 65534, 65534) != 0) GTEST_SKIP() << "needs root to give a file away";
  chmod(Path("out").c_str(), 0640);
  const RunResult r = Run({"pnt", "out"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(Read("out"), ManyAliases(1));
  struct stat st;
  ASSERT_EQ(stat(Path("out").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// The set-user-id, set-group-id and sticky bits of a replaced output are
// kept with its other permission bits, in either mode. POSIX only: Windows
// has no such bits.
TEST_F(OutputSafetyPosixTest, AReplacedOutputKeepsItsSpecialBits) {
  Write("pnt", ManyPoints(1));
  for (const bool append : {false, true}) {
    Write("nodrix.cfg", append ? "ReRecordingOutFile no\r\n" : "");
    for (const mode_t mode : {04755, 02750, 01744, 07700}) {
      Write("out", "old\r\n");
      struct stat st;
      // A user outside the file's group may not set its set-group-id bit.
      if (chmod(Path("out").c_str(), mode) != 0 || stat(Path("out").c_str(), &st) != 0 ||
          (st.st_mode & 07777) != mode)
        continue;
      const RunResult r = Run({"pnt", "out"});
      EXPECT_EQ(r.exit_status, 0) << std::oct << mode;
      EXPECT_EQ(Read("out"), (append ? "old\r\n" : "") + ManyAliases(1)) << std::oct << mode;
      ASSERT_EQ(stat(Path("out").c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, mode) << std::oct << mode << " " << append;
    }
  }
}

// A signal ignored when nodrix starts, as under nohup, stays ignored: the
// run goes on to its end.
// POSIX only: signals.
TEST_F(OutputSafetyPosixTest, ASignalIgnoredAtTheStartStaysIgnored) {
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    Write("out", "old\r\n");
    const int fifo = open(Path("fifo").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fifo, 0);
    const std::string list = ManyPoints(200);
    ASSERT_EQ(write(fifo, list.data(), list.size()), static_cast<ssize_t>(list.size()));
    RunOptions options;
    options.ignored_signal = sig;
    options.signal = sig;
    options.signal_when = " Please, wait...\r\n";
    // The signal comes once nodrix has read all there is, and the end of
    // the pipe after it lets the run finish.
    options.before_signal = [fifo] {
      int unread = 0;
      while (ioctl(fifo, FIONREAD, &unread) == 0 && unread > 0) usleep(1000);
    };
    options.after_signal = [fifo] { close(fifo); };
    const RunResult r = Run({"fifo", "out"}, options);
    EXPECT_EQ(r.term_signal, 0) << sig;
    EXPECT_EQ(r.exit_status, 0) << sig;
    EXPECT_EQ(AfterBanner(r.out), Created("out")) << sig;
    EXPECT_EQ(Read("out"), ManyAliases(200)) << sig;
    EXPECT_EQ(Names(), (NameList{"fifo", "out"})) << sig;
  }
}

}  // namespace
}  // namespace nodrix_test
