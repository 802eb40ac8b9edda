// The output file after failures and interruptions: byte for byte what it
// was, with no temporary file left behind; and a console that has gone away
// changes nothing in the conversion.

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "e2e.h"

namespace nodrix_test {
namespace {

using NameList = std::vector<std::string>;

// A point list whose alias file is about `points` * 40 bytes.
std::string ManyPoints(int points) {
  std::string list = "Boss,2:461/12\r\n";
  for (int i = 1; i <= points; ++i)
    list += "Point," + std::to_string(i) + ",Station_Name,Some_Town,Ivan_Petrov,7-000,300,XA\r\n";
  return list;
}

// The alias file of ManyPoints(`points`).
std::string ManyAliases(int points) {
  std::string aliases = " \r\n";
  for (int i = 1; i <= points; ++i) {
    const std::string n = std::to_string(i);
    aliases += "2:461/12." + n + " 12." + n + "\xFFIvan\xFFPetrov\r\n";
  }
  return aliases;
}

class OutputSafetyTest : public EndToEndTest {};

TEST_F(OutputSafetyTest, AWriteThatFailsMidwayLeavesTheOldOutput) {
  Write("pnt", ManyPoints(5000));
  for (const bool append : {false, true}) {
    Write("nodrix.cfg", append ? "ReRecordingOutFile no\r\n" : "");
    Write("out", "old\r\n");
    RunOptions options;
    options.file_size_limit = 64 * 1024;
    const RunResult r = Run({"pnt", "out"}, options);
    EXPECT_EQ(r.exit_status, 1) << append;
    EXPECT_EQ(AfterBanner(r.out),
              " Please, wait...\r\nError! Unable to write out\r\n  File too large\r\n")
        << append;
    EXPECT_EQ(Read("out"), "old\r\n") << append;
    EXPECT_EQ(Names(), (NameList{"nodrix.cfg", "out", "pnt"})) << append;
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

// Standard output is a pipe here: the alias lines go into it between the
// console lines, whatever chain of links leads there.
TEST_F(OutputSafetyTest, StandardOutputAsOutputIsWrittenDirectly) {
  Write("pnt", ManyPoints(1));
  ASSERT_EQ(symlink("/dev/stdout", Path("to-stdout").c_str()), 0);
  for (const std::string out : {"/dev/stdout", "/proc/self/fd/1", "to-stdout"}) {
    const RunResult r = Run({"pnt", out});
    EXPECT_EQ(r.exit_status, 0) << out;
    EXPECT_EQ(AfterBanner(r.out), " Please, wait...\r\n" +
                                      Hard(" \r\n2:461/12.1 12.1~Ivan~Petrov\r\n") +
                                      " Create " + out + "\r\n" + kFarewell)
        << out;
    EXPECT_EQ(Names(), (NameList{"pnt", "to-stdout"})) << out;
  }
}

struct HeldStreamCase {
  std::string out;
  bool append;  // standard output opened by >> rather than >
};

// Standard output a file the shell opened: written through the descriptor
// nodrix holds, never replaced, so that >> keeps the file's bytes, and the
// console lines and the alias lines arrive in their order.
TEST_F(OutputSafetyTest, StandardOutputInAFileIsWrittenThroughItsDescriptor) {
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
    const RunResult r = Run({"pnt", c.out}, options);
    EXPECT_EQ(r.exit_status, 0) << where;
    const std::string log = Read("app.log");
    const std::string kept = c.append ? old : "";
    ASSERT_EQ(log.compare(0, kept.size(), kept), 0) << where << ": " << log;
    EXPECT_EQ(AfterBanner(log.substr(kept.size())),
              " Please, wait...\r\n" + ManyAliases(1) + " Create " + c.out + "\r\n" + kFarewell)
        << where;
    struct stat after;
    ASSERT_EQ(stat(Path("app.log").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << where << ": the file was replaced";
    EXPECT_EQ(Names(), (NameList{"app.log", "pnt", "to-fd1"})) << where;
  }
}

// Reading /dev/stdin and writing /dev/stdout is refused when both lead to
// one file, whichever way the shell opened it.
TEST_F(OutputSafetyTest, StandardStreamsOfOneFileAreRefused) {
  const std::string list = ManyPoints(1);
  for (const bool append : {true, false}) {
    Write("list", list);
    RunOptions options;
    options.in_file = Path("list");
    options.out = Stdout::kFile;
    options.out_file = Path("list");
    options.out_append = append;
    const RunResult r = Run({"/dev/stdin", "/dev/stdout"}, options);
    EXPECT_EQ(r.exit_status, 1) << append;
    const std::string kept = append ? list : "";
    const std::string after = Read("list");
    ASSERT_EQ(after.compare(0, kept.size(), kept), 0) << append;
    EXPECT_EQ(AfterBanner(after.substr(kept.size())), kSameFile) << append;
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

TEST_F(OutputSafetyTest, ALinkAsOutputKeepsTheLink) {
  Write("pnt", ManyPoints(1));
  mkdir(Path("real").c_str(), 0755);
  Write("real/aliases", "old\r\n");
  chmod(Path("real/aliases").c_str(), 0604);
  ASSERT_EQ(symlink("real/aliases", Path("link").c_str()), 0);
  const RunResult r = Run({"pnt", "link"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(Read("real/aliases"), Hard(" \r\n2:461/12.1 12.1~Ivan~Petrov\r\n"));
  struct stat st;
  ASSERT_EQ(lstat(Path("link").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(stat(Path("real/aliases").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  EXPECT_EQ(Names(), (NameList{"link", "pnt", "real"}));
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
TEST_F(OutputSafetyTest, AnInterruptedRunLeavesTheOldOutput) {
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
TEST_F(OutputSafetyTest, AReplacedOutputKeepsItsOwner) {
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

// A signal ignored when nodrix starts, as under nohup, stays ignored: the
// run goes on to its end.
TEST_F(OutputSafetyTest, ASignalIgnoredAtTheStartStaysIgnored) {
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
