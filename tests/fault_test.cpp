// Faults around a run: interruptions halfway through a large input, an
// output that cannot be written and says why, a console gone while an
// error is reported, and input bytes of every kind. After each, the exit status and
// the error line are the expected ones, the output is byte for byte what it
// was, and no temporary file (.nodrix-XXXXXX) is left.

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "e2e.h"

namespace nodrix_test {
namespace {

using NameList = std::vector<std::string>;

const std::string kAppend = "ReRecordingOutFile no\r\n";
// An old output whose Ctrl-Z must survive: appending would cut it.
const std::string kOld = "old\r\n\x1A";

// Waits until a temporary file in `dir` holds at least `bytes`, so that a
// signal sent next finds the conversion halfway. Gives up after 20 seconds.
void AwaitTempFile(const std::string& dir, std::uintmax_t bytes) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
      std::error_code size_ec;
      if (e.path().filename().string().rfind(".nodrix-", 0) == 0 &&
          e.file_size(size_ec) >= bytes && !size_ec)
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ADD_FAILURE() << "no temporary file of " << bytes << " bytes in " << dir;
}

class FaultTest : public EndToEndTest {};
class FaultPosixTest : public PosixOnlyTest {};

struct InterruptCase {
  int sig;
  bool append;
  std::string out;  // "out", or "link" to real/aliases
};

// POSIX signals and symbolic links; tests/wine_e2e.sh checks the Ctrl-C
// event of Windows.
TEST_F(FaultPosixTest, AnInterruptHalfwayThroughALargeFileLeavesTheOldOutput) {
  // About 15 MB of alias lines; the signal comes after the first megabyte.
  Write("big", ManyPoints(400000));
  mkdir(Path("real").c_str(), 0755);
  ASSERT_EQ(symlink("real/aliases", Path("link").c_str()), 0);
  for (const InterruptCase& c : std::vector<InterruptCase>{{SIGINT, false, "out"},
                                                           {SIGTERM, false, "out"},
                                                           {SIGINT, true, "out"},
                                                           {SIGTERM, true, "out"},
                                                           {SIGTERM, false, "link"},
                                                           {SIGINT, true, "link"}}) {
    const std::string where = std::to_string(c.sig) + (c.append ? " append " : " ") + c.out;
    const std::string temp_dir = c.out == "link" ? Path("real") : Path("");
    Write("nodrix.cfg", c.append ? kAppend : "");
    Write("out", kOld);
    Write("real/aliases", kOld);
    RunOptions options;
    options.signal = c.sig;
    options.signal_when = " Please, wait...\r\n";
    options.before_signal = [&] { AwaitTempFile(temp_dir, 1 << 20); };
    const RunResult r = Run({"big", c.out}, options);
    EXPECT_EQ(r.term_signal, c.sig) << where;
    EXPECT_EQ(AfterBanner(r.out), " Please, wait...\r\n") << where;
    EXPECT_EQ(Read("out"), kOld) << where;
    EXPECT_EQ(Read("real/aliases"), kOld) << where;
    EXPECT_EQ(Names(), (NameList{"big", "link", "nodrix.cfg", "out", "real"})) << where;
    EXPECT_EQ(ScratchNames(Path("real")), NameList{"aliases"}) << where;
  }
}

struct ReasonCase {
  const char* what;
  std::string out;
  std::string reason;  // the line under "Error! Unable to write <out>"
};

// The reason line names what was being done, and to which file, where that
// is not the output: a directory that may not be written (made as nobody
// when the test runs as root), and one too deep for the line, whose name
// keeps its end, where the part that failed stands. POSIX only: a
// directory nobody may write needs POSIX permissions, and Wine runs as root.
TEST_F(FaultPosixTest, AnUnwritableOutputSaysWhy) {
  const std::string deep = std::string(200, 'a') + "/" + std::string(100, 'b');
  std::filesystem::create_directories(Path(deep));
  mkdir(Path("locked").c_str(), 0755);
  RunOptions options;
  if (geteuid() == 0) {
    options.run_as = 65534;
  } else {
    chmod(Path("locked").c_str(), 0555);
  }
  Write("in", ManyPoints(1));
  const std::string prefix = "  No such file or directory (locking the folder ";
  const std::string missing = Path(deep + "/missing");
  const std::size_t keep = 255 - prefix.size() - 3 - 1;
  const std::vector<ReasonCase> cases = {
      {"a locked directory", "locked/out",
       "  Permission denied (creating a temporary file in locked)\r\n"},
      {"a deep missing directory", missing + "/out",
       prefix + "..." + missing.substr(missing.size() - keep) + ")\r\n"},
  };
  for (const ReasonCase& c : cases) {
    const RunResult r = Run({"in", c.out}, options);
    ASSERT_TRUE(r.started);
    EXPECT_EQ(r.exit_status, 1) << c.what;
    const std::string opening = "Error! Unable to write ";
    const std::string line =
        opening.size() + c.out.size() <= 255
            ? opening + c.out
            : opening + "..." + c.out.substr(c.out.size() - (255 - opening.size() - 3));
    EXPECT_EQ(AfterBanner(r.out), line + "\r\n" + c.reason) << c.what;
    EXPECT_EQ(ScratchNames(Path("locked")), NameList{}) << c.what;
  }
  chmod(Path("locked").c_str(), 0755);
}

// POSIX only: a file size limit (RLIMIT_FSIZE) makes the write fail.
TEST_F(FaultPosixTest, AGoneConsoleDoesNotHideAnError) {
  Write("pnt", ManyPoints(5000));
  for (const Stdout console : {Stdout::kClosed, Stdout::kReaderGone}) {
    Write("out", kOld);
    RunOptions options;
    options.out = console;
    RunResult r = Run({"missing", "out"}, options);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.term_signal, 0);

    options.file_size_limit = 64 * 1024;
    r = Run({"pnt", "out"}, options);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.term_signal, 0);
    EXPECT_EQ(Read("out"), kOld);
    EXPECT_EQ(Names(), (NameList{"out", "pnt"}));
  }
}

// Bytes of every value, long lines, stray CRs, LFs and Ctrl-Zs, with the
// keywords the converters look for thrown in.
std::string Garbage(std::size_t size) {
  static const char* const kWords[] = {"Boss,",     "Point,",        "Host,461,", "Region,46,",
                                       "Zone,",     ",",             "\r\n",      "&fullname",
                                       "\r\nBoss,2:461/12\r\n", "\r\n,7,S,L,Name,"};
  std::string bytes;
  std::uint32_t state = 12345;
  while (bytes.size() < size) {
    state = state * 1103515245u + 12345u;
    const std::uint32_t pick = state >> 16;
    if (pick % 7 == 0) {
      bytes += kWords[(pick >> 3) % 10];
    } else if (pick % 11 == 0) {
      bytes.append((pick >> 4) % 400, static_cast<char>('a' + pick % 26));
    } else {
      // No Ctrl-Z: it would end the data early.
      const unsigned char byte = static_cast<unsigned char>(pick >> 8);
      bytes += static_cast<char>(byte == 0x1A ? 'z' : byte);
    }
  }
  bytes += "\x1A after the end\r\n";
  return bytes;
}

// True when `line` is a separator line, or an alias line: an address of
// numbers alone, zone:net/node or zone:net/node.point, a blank, a name.
bool SeparatorOrAliasLine(const std::string& line) {
  static const std::regex kAliasLine("[0-9]+:[0-9]+/[0-9]+(\\.[0-9]+)? .+");
  return line == " " || std::regex_match(line, kAliasLine);
}

// True when every line of `text` ends in CR LF, holds at most 255 bytes and
// is a separator or an alias line.
bool WellFormed(const std::string& text) {
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t cr = text.find('\r', start);
    if (cr == std::string::npos || cr - start > 255 || text.compare(cr, 2, "\r\n") != 0 ||
        !SeparatorOrAliasLine(text.substr(start, cr - start)))
      return false;
    start = cr + 2;
  }
  return true;
}

TEST_F(FaultTest, AnyBytesGiveWellFormedLinesAndTheSameOutputTwice) {
  Write("nodrix.cfg", "For_Point &surname &station &point\r\nFor_Node &station &surname\r\n");
  // The garbage's first header line is a Boss line: a point list, whose
  // bosses selectors select; after a Zone line, a nodelist.
  const struct {
    std::string list;
    std::vector<NameList> selectors;
  } lists[] = {
      {Garbage(1 << 20), {NameList{}, NameList{"00"}, NameList{"461"}, NameList{"2:"}}},
      {"Zone,2,Z,T,Zed\r\n" + Garbage(1 << 20), {NameList{"00"}, NameList{"461"}, NameList{"46"}}},
  };
  for (const auto& list : lists) {
    Write("in", list.list);
    for (const NameList& selector : list.selectors) {
      const std::string where = selector.empty() ? "points" : list.list.substr(0, 4) + selector[0];
      NameList args = {"in", "out"};
      args.insert(args.end(), selector.begin(), selector.end());
      unlink(Path("out").c_str());
      const RunResult first = Run(args);
      EXPECT_EQ(first.exit_status, 0) << where;
      // Garbage has lines that look like entries and give none.
      const std::string console = AfterBanner(first.out);
      EXPECT_TRUE(console.starts_with(" Please, wait...\r\n Create out\r\n Passed over ") &&
                  console.ends_with(kFarewell))
          << where << console;
      const std::string output = Read("out");
      EXPECT_TRUE(WellFormed(output)) << where;
      const RunResult second = Run(args);
      EXPECT_EQ(second.exit_status, 0) << where;
      EXPECT_EQ(Read("out"), output) << where;
      EXPECT_EQ(Names(), (NameList{"in", "nodrix.cfg", "out"})) << where;
    }
  }
}

}  // namespace
}  // namespace nodrix_test
