// Runs that write one table at the same time take turns. The first run
// reads its list from a pipe that the test feeds, so that it holds its turn
// for as long as the test wishes; the second is started then, and the test
// waits until it says that it waits. No timing decides the overlap.

#include <signal.h>
#include <sys/stat.h>

#include <string>
#include <thread>
#include <vector>

#include "e2e.h"

namespace nodrix_test {
namespace {

using NameList = std::vector<std::string>;

const std::string kAppend = "ReRecordingOutFile no\r\n";
const std::string kWaiting = " Waiting for out: another nodrix is writing it\r\n";
// Long enough for a run under Wine, short enough that a run waiting for
// ever fails the test instead of stopping it.
constexpr unsigned kTimeLimit = 120;

class TurnsTest : public EndToEndTest {
 protected:
  // Options for a run that reads the standard input from the test.
  RunOptions Fed() const {
    RunOptions options;
    options.in_pipe = true;
    options.time_limit = kTimeLimit;
    return Here(options);
  }
  // Options for a run that may have to wait.
  RunOptions Limited() const {
    RunOptions options;
    options.time_limit = kTimeLimit;
    return Here(options);
  }
  // The names in the directory but the temporary files a killed run left.
  NameList NamesButTemporaryFiles() const {
    NameList names;
    for (const std::string& name : Names())
      if (!name.starts_with(".nodrix-")) names.push_back(name);
    return names;
  }
};

struct TurnCase {
  const char* what;
  bool append;
  std::string table;  // the table after both runs
};

// Both runs write "out": the first a point of its own from the pipe, the
// second two points from a file. Appending, the table holds the old lines,
// then the first run's, then the second's; replacing, the second's alone.
TEST_F(TurnsTest, TwoRunsOnOneTableTakeTurns) {
  const std::string old = "old\r\n";
  const std::vector<TurnCase> cases = {
      {"replacing", false, ManyAliases(2)},
      {"appending", true, old + ManyAliases(1) + ManyAliases(2)},
  };
  Write("second", ManyPoints(2));
  for (const TurnCase& c : cases) {
    Write("nodrix.cfg", c.append ? kAppend : "");
    Write("out", old);
    StartedRun first({"-", "out"}, Fed());
    // Its turn is taken before it says this, and it then waits for its list.
    ASSERT_TRUE(first.AwaitOutput(" Please, wait...\r\n")) << c.what;
    StartedRun second({"second", "out"}, Limited());
    ASSERT_TRUE(second.AwaitOutput(kWaiting)) << c.what;
    first.Feed(ManyPoints(1));
    const RunResult one = first.Finish();
    const RunResult two = second.Finish();
    EXPECT_EQ(one.exit_status, 0) << c.what;
    EXPECT_EQ(AfterBanner(one.out), Created("out")) << c.what;
    EXPECT_EQ(two.exit_status, 0) << c.what;
    EXPECT_EQ(AfterBanner(two.out), kWaiting + Created("out")) << c.what;
    EXPECT_EQ(Read("out"), c.table) << c.what;
    EXPECT_EQ(Names(), (NameList{"nodrix.cfg", "out", "second"})) << c.what;
  }
}

// A run killed while it holds its turn (SIGKILL: it cleans nothing up)
// does not keep the one that waits for it waiting: the system lets go of
// the turn with the process. What is left is the killed run's temporary
// file, as a killed run always leaves it, and no lock.
TEST_F(TurnsTest, ARunKilledInItsTurnDoesNotHoldTheNext) {
  Write("second", ManyPoints(2));
  Write("out", "old\r\n");
  StartedRun first({"-", "out"}, Fed());
  ASSERT_TRUE(first.AwaitOutput(" Please, wait...\r\n"));
  first.Feed(ManyPoints(1), /*close_after=*/false);
  StartedRun second({"second", "out"}, Limited());
  ASSERT_TRUE(second.AwaitOutput(kWaiting));
  first.Signal(SIGKILL);
  const RunResult one = first.Finish();
  const RunResult two = second.Finish();
  EXPECT_EQ(one.term_signal, SIGKILL);
  EXPECT_EQ(two.exit_status, 0);
  EXPECT_EQ(AfterBanner(two.out), kWaiting + Created("out"));
  EXPECT_EQ(Read("out"), ManyAliases(2));
  EXPECT_EQ(NamesButTemporaryFiles(), (NameList{"out", "second"}));

  // The next run finds the folder free at once.
  const RunResult three = Run({"second", "out"}, Limited());
  EXPECT_EQ(three.exit_status, 0);
  EXPECT_EQ(AfterBanner(three.out), " Please, wait...\r\n Unchanged out\r\n" + kFarewell);
}

// The standard output is written where it stands, whoever holds the
// folder: a run writing "-" there does not wait.
TEST_F(TurnsTest, AStreamIsNotHeld) {
  Write("second", ManyPoints(2));
  StartedRun first({"-", "out"}, Fed());
  ASSERT_TRUE(first.AwaitOutput(" Please, wait...\r\n"));
  RunOptions options = Limited();
  options.capture_err = true;
  options.table_on_stdout = true;
  const RunResult two = Run({"second", "-"}, options);
  EXPECT_EQ(two.exit_status, 0);
  EXPECT_EQ(two.out, ManyAliases(2));
  EXPECT_EQ(AfterBanner(two.err), Created("the standard output"));
  first.Feed(ManyPoints(1));
  EXPECT_EQ(first.Finish().exit_status, 0);
  EXPECT_EQ(Read("out"), ManyAliases(1));
}

// POSIX only: a named pipe.
class TurnsPosixTest : public PosixOnlyTest {};

// A named pipe in the folder that another run holds is written directly,
// without waiting.
TEST_F(TurnsPosixTest, ANamedPipeIsNotHeld) {
  Write("second", ManyPoints(2));
  ASSERT_EQ(mkfifo(Path("pipe").c_str(), 0600), 0);
  RunOptions fed;
  fed.in_pipe = true;
  fed.time_limit = kTimeLimit;
  StartedRun first({"-", "out"}, Here(fed));
  ASSERT_TRUE(first.AwaitOutput(" Please, wait...\r\n"));
  std::string received;
  std::thread reader([&] { received = ReadFile(Path("pipe")); });
  RunOptions limited;
  limited.time_limit = kTimeLimit;
  const RunResult two = Run({"second", "pipe"}, limited);
  reader.join();
  EXPECT_EQ(two.exit_status, 0);
  EXPECT_EQ(AfterBanner(two.out), Created("pipe"));
  EXPECT_EQ(received, ManyAliases(2));
  first.Feed(ManyPoints(1));
  EXPECT_EQ(first.Finish().exit_status, 0);
  EXPECT_EQ(Read("out"), ManyAliases(1));
}

// A run ended by a signal while it waits for its turn removes its
// temporary file, and the run that has the turn goes on.
TEST_F(TurnsPosixTest, ARunInterruptedWhileWaitingLeavesNothing) {
  Write("second", ManyPoints(2));
  Write("out", "old\r\n");
  RunOptions fed;
  fed.in_pipe = true;
  fed.time_limit = kTimeLimit;
  StartedRun first({"-", "out"}, Here(fed));
  ASSERT_TRUE(first.AwaitOutput(" Please, wait...\r\n"));
  for (const int sig : {SIGINT, SIGTERM}) {
    RunOptions limited;
    limited.time_limit = kTimeLimit;
    StartedRun second({"second", "out"}, Here(limited));
    ASSERT_TRUE(second.AwaitOutput(kWaiting)) << sig;
    second.Signal(sig);
    EXPECT_EQ(second.Finish().term_signal, sig);
    EXPECT_EQ(Read("out"), "old\r\n") << sig;
  }
  first.Feed(ManyPoints(1));
  EXPECT_EQ(first.Finish().exit_status, 0);
  EXPECT_EQ(Read("out"), ManyAliases(1));
  EXPECT_EQ(Names(), (NameList{"out", "second"}));
}

}  // namespace
}  // namespace nodrix_test
