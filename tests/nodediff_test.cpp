// Nodediffs applied in the run: a stem reads its newest full list and the
// newer diffs in day order, a diff named as the input or with -p is
// applied to the list it follows, and -u writes the list they make. The
// diffs are made here from lists of the test's own, by a small diff
// writer; the table a chain gives is held against the table of the list
// it makes, converted alone.

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "crc16_reference.h"
#include "e2e.h"
#include "packed_bytes.h"

namespace nodrix_test {
namespace {

using Lines = std::vector<std::string>;

// The day of the year `weeks` weeks before today (1..365), by the local
// clock nodrix reads: lists a week apart, all of them back from today, so
// that no test depends on the date.
int WeeksBack(int weeks) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const int today = local.tm_yday + 1;
  return ((today - 7 * weeks - 1) % 365 + 365) % 365 + 1;
}

std::string Digits(int day) {
  char text[8];
  std::snprintf(text, sizeof text, "%03d", day);
  return text;
}

std::string Joined(const Lines& lines) {
  std::string bytes;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes;
}

// The first line of a list of `day` whose lines after it are `body`: its
// CRC, or `crc` in its place when >= 0.
std::string FirstLine(int day, const Lines& body, int crc = -1) {
  char stated[8];
  std::snprintf(stated, sizeof stated, "%05u",
                crc >= 0 ? static_cast<unsigned>(crc) : Crc16Bitwise(Joined(body)));
  return ";A Test nodelist for Friday -- Day number " + Digits(day) + " : " + stated;
}

// A nodelist as it is sent out: its lines in CR LF, a Ctrl-Z at its end.
std::string Sent(const Lines& lines) { return Joined(lines) + "\x1A"; }

// The lines of the list of `day` with `body` after its first line.
Lines ListOf(int day, const Lines& body, int crc = -1) {
  Lines lines{FirstLine(day, body, crc)};
  lines.insert(lines.end(), body.begin(), body.end());
  return lines;
}

// The diff that makes `made` of `old`: the old first line, then the first
// line replaced, the lines both share at their start and end copied, and
// those between passed over and added.
std::string DiffOf(const Lines& old, const Lines& made) {
  std::size_t start = 1;
  while (start < old.size() && start < made.size() && old[start] == made[start]) ++start;
  std::size_t end = 0;
  while (end + start < old.size() && end + start < made.size() &&
         old[old.size() - 1 - end] == made[made.size() - 1 - end])
    ++end;
  Lines diff{old[0], "D1", "A1", made[0]};
  if (start > 1) diff.push_back("C" + std::to_string(start - 1));
  if (old.size() - end > start) diff.push_back("D" + std::to_string(old.size() - end - start));
  if (made.size() - end > start) {
    diff.push_back("A" + std::to_string(made.size() - end - start));
    diff.insert(diff.end(), made.begin() + static_cast<long>(start),
                made.end() - static_cast<long>(end));
  }
  if (end > 0) diff.push_back("C" + std::to_string(end));
  return Sent(diff);
}

// Weeks of one net: nodes leave, arrive and change.
const Lines kBodies[] = {
    {"Zone,2,Europe,Somewhere,Ann_Lee,-Unpublished-,300,CM",
     "Host,461,Net_461,Town,Bob_Stone,7-000,300", ",1,Station,Town,Ivan_Petrov,7-001,300",
     ",2,Second,Town,Olga_Petrova,7-002,300", ",3,Third,Town,Max_Masyutin,7-003,300"},
    {"Zone,2,Europe,Somewhere,Ann_Lee,-Unpublished-,300,CM",
     "Host,461,Net_461,Town,Bob_Stone,7-000,300", ",1,Station,Town,Ivan_Petrov,7-001,300",
     ",3,Third,Town,Max_Masyutin,7-003,300", ",4,Fourth,Town,Pavel_Gulchouck,7-004,300"},
    {"Zone,2,Europe,Somewhere,Ann_Lee,-Unpublished-,300,CM",
     "Host,461,Net_461,Town,Bob_Stone,7-000,300", ",1,Station,Town,Ivan_Sidorov,7-001,300",
     ",4,Fourth,Town,Pavel_Gulchouck,7-004,300", ",5,Fifth,Town,Nina_Orlova,7-005,300"},
    {"Zone,2,Europe,Somewhere,Ann_Lee,-Unpublished-,300,CM",
     "Host,461,Net_461,Town,Bob_Stone,7-000,300", ",1,Station,Town,Ivan_Sidorov,7-001,300",
     ",5,Fifth,Town,Nina_Orlova,7-005,300", ",6,Sixth,Town,Oleg_Popov,7-006,300"},
};

// The list of week `week` (0: three weeks back, 3: this week's).
Lines Week(int week) { return ListOf(WeeksBack(3 - week), kBodies[week]); }

std::string ListName(int week) { return "NODELIST." + Digits(WeeksBack(3 - week)); }
std::string DiffName(int week) { return "NODEDIFF." + Digits(WeeksBack(3 - week)); }

class NodediffTest : public EndToEndTest {
 protected:
  // The table of the list `lines` converted alone, for the whole list,
  // whatever CRC it states.
  std::string TableOf(const Lines& lines) {
    Write("alone.lst", Sent(lines));
    const RunResult r = Run({"-q", "--no-crc", "alone.lst", "alone.txt", "00"});
    EXPECT_EQ(r.exit_status, 0) << r.out;
    const std::string table = Read("alone.txt");
    std::filesystem::remove(Path("alone.lst"));
    std::filesystem::remove(Path("alone.txt"));
    return table;
  }
  // A fresh folder `spool` holding `files`, by name.
  void Spool(const std::vector<std::pair<std::string, std::string>>& files) {
    std::filesystem::remove_all(Path("spool"));
    mkdir(Path("spool").c_str(), 0755);
    for (const auto& [name, bytes] : files) Write("spool/" + name, bytes);
  }
};

// The console of a run that read `reading` and made the table `out`.
std::string ReadAndCreated(const std::string& reading, const std::string& out = "out") {
  return " Reading " + reading + "\r\n" + Created(out);
}

// The console of a run that read `reading` and failed to read `file`.
std::string ReadAndFailed(const std::string& reading, const std::string& file,
                          const std::string& reason) {
  return " Reading " + reading + "\r\n Please, wait...\r\nError! Unable to read " + file +
         "\r\n  " + reason + "\r\n";
}

std::string Spooled(const std::string& name) { return "spool/" + name; }

// A stem reads its newest full list and each newer diff, in day order;
// every check a chain fails names the diff that failed it, exit 1, the
// table kept.
TEST_F(NodediffTest, AStemAppliesTheNewerDiffsInDayOrder) {
  const Lines other = ListOf(WeeksBack(3), {"Zone,3,Elsewhere,Town,Al_Bo,-Unpublished-,300"});
  const Lines wrong_crc = ListOf(WeeksBack(2), kBodies[1], 12345);
  const Lines past_end_old = Week(0);
  const std::string past_end = Sent({past_end_old[0], "D1", "A1", Week(1)[0], "C99"});
  const std::string gzipped_old = Gzipped(Sent(Week(0)));
  const std::string cut_old = gzipped_old.substr(0, gzipped_old.size() - 12);
  const std::string computed = std::to_string(Crc16Bitwise(Joined(kBodies[1])));
  const struct {
    std::string what;
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> options;
    int exit_status;
    std::string console;  // after the banner
    Lines made;           // the list whose table the run writes, when it does
  } cases[] = {
      {"one diff",
       {{ListName(0), Sent(Week(0))}, {DiffName(1), DiffOf(Week(0), Week(1))}},
       {}, 0,
       ReadAndCreated(Spooled(ListName(0)) + " + " + Spooled(DiffName(1))), Week(1)},
      {"two diffs",
       {{ListName(0), Sent(Week(0))},
        {DiffName(1), DiffOf(Week(0), Week(1))},
        {DiffName(2), DiffOf(Week(1), Week(2))}},
       {}, 0,
       ReadAndCreated(Spooled(ListName(0)) + " + " + Spooled(DiffName(1)) + " + " +
                      Spooled(DiffName(2))),
       Week(2)},
      {"three diffs, the oldest older than the list",
       {{DiffName(0), "not read"},
        {ListName(0), Sent(Week(0))},
        {DiffName(1), DiffOf(Week(0), Week(1))},
        {DiffName(2), DiffOf(Week(1), Week(2))},
        {DiffName(3), DiffOf(Week(2), Week(3))}},
       {}, 0,
       ReadAndCreated(Spooled(ListName(0)) + " + " + Spooled(DiffName(1)) + " + " +
                      Spooled(DiffName(2)) + " + " + Spooled(DiffName(3))),
       Week(3)},
      {"a full list newer than the diffs",
       {{ListName(0), Sent(Week(0))},
        {DiffName(1), DiffOf(Week(0), Week(1))},
        {ListName(2), Sent(Week(2))}},
       {}, 0, ReadAndCreated(Spooled(ListName(2))), Week(2)},
      {"a full list of the diff's day",
       {{ListName(0), Sent(Week(0))},
        {DiffName(1), "not read"},
        {ListName(1), Sent(Week(1))}},
       {}, 0, ReadAndCreated(Spooled(ListName(1))), Week(1)},
      {"a diff that follows another list",
       {{ListName(0), Sent(Week(0))}, {DiffName(1), DiffOf(other, Week(1))}},
       {}, 1,
       ReadAndFailed(Spooled(ListName(0)) + " + " + Spooled(DiffName(1)), Spooled(DiffName(1)),
                     "it follows a list whose first line is " + other[0]),
       {}},
      {"a second diff that follows the full list",
       {{ListName(0), Sent(Week(0))},
        {DiffName(1), DiffOf(Week(0), Week(1))},
        {DiffName(2), DiffOf(Week(0), Week(2))}},
       {}, 1,
       ReadAndFailed(Spooled(ListName(0)) + " + " + Spooled(DiffName(1)) + " + " +
                         Spooled(DiffName(2)),
                     Spooled(DiffName(2)),
                     "it follows a list whose first line is " + Week(0)[0]),
       {}},
      {"a command of no form",
       {{ListName(0), Sent(Week(0))},
        {DiffName(1), Week(0)[0] + "\r\nD1\r\nX5\r\n\x1A"}},
       {}, 1,
       ReadAndFailed(Spooled(ListName(0)) + " + " + Spooled(DiffName(1)), Spooled(DiffName(1)),
                     "line 3 of the diff is no command: X5"),
       {}},
      {"a copy past the old list's end",
       {{ListName(0), Sent(Week(0))}, {DiffName(1), past_end}},
       {}, 1,
       ReadAndFailed(Spooled(ListName(0)) + " + " + Spooled(DiffName(1)), Spooled(DiffName(1)),
                     "line 5 of the diff copies or passes over more lines than the list holds"),
       {}},
      {"a wrong CRC",
       {{ListName(0), Sent(Week(0))}, {DiffName(1), DiffOf(Week(0), wrong_crc)}},
       {}, 1,
       ReadAndFailed(Spooled(ListName(0)) + " + " + Spooled(DiffName(1)), Spooled(DiffName(1)),
                     "the list's CRC is " + computed +
                         ", its first line says 12345: it is damaged or cut short (--no-crc "
                         "converts it as it is)"),
       {}},
      {"a wrong CRC with --no-crc",
       {{ListName(0), Sent(Week(0))}, {DiffName(1), DiffOf(Week(0), wrong_crc)}},
       {"--no-crc"}, 0,
       ReadAndCreated(Spooled(ListName(0)) + " + " + Spooled(DiffName(1))), wrong_crc},
      {"an old list whose CRC does not match: the list made alone is checked",
       {{ListName(0), Sent(ListOf(WeeksBack(3), kBodies[0], 1))},
        {DiffName(1), DiffOf(ListOf(WeeksBack(3), kBodies[0], 1), Week(1))}},
       {}, 0,
       ReadAndCreated(Spooled(ListName(0)) + " + " + Spooled(DiffName(1))), Week(1)},
      {"an old list cut short in its archive",
       {{ListName(0) + ".gz", cut_old}, {DiffName(1), DiffOf(Week(0), Week(1))}},
       {}, 1,
       ReadAndFailed(Spooled(ListName(0)) + ".gz + " + Spooled(DiffName(1)),
                     Spooled(ListName(0)) + ".gz", "the gzip file is cut short"),
       {}},
  };
  for (const auto& c : cases) {
    Spool(c.files);
    const std::string table = c.made.empty() ? "old\r\n" : TableOf(c.made);
    Write("out", "old\r\n");
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"spool/NODELIST", "out", "00"});
    const RunResult r = Run(args);
    EXPECT_EQ(r.exit_status, c.exit_status) << c.what;
    EXPECT_EQ(AfterBanner(r.out), c.console) << c.what;
    EXPECT_EQ(Read("out"), table) << c.what;
    // Without -u nothing but the table is written.
    std::vector<std::string> names;
    for (const auto& [name, bytes] : c.files) names.push_back(name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(ScratchNames(Path("spool")), names) << c.what;
  }
}

// Diffs are read zipped and gzipped, as lists are, and found by the
// names of every form a list has, in any case.
TEST_F(NodediffTest, PackedDiffsAreApplied) {
  const std::string diff1 = DiffOf(Week(0), Week(1));
  const std::string diff2 = DiffOf(Week(1), Week(2));
  const std::string zipped = "NODEDIFF.Z" + Digits(WeeksBack(2)).substr(1);
  const std::string gzipped = DiffName(2) + ".gz";
  Spool({{"nodelist." + Digits(WeeksBack(3)), Sent(Week(0))},
         {zipped, StoredZip(DiffName(1), diff1)},
         {gzipped, Gzipped(diff2)}});
  const std::string table = TableOf(Week(2));
  const RunResult r = Run({"spool/nodelist", "out", "00"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(AfterBanner(r.out), ReadAndCreated("spool/nodelist." + Digits(WeeksBack(3)) + " + " +
                                               Spooled(zipped) + " + " + Spooled(gzipped)));
  EXPECT_EQ(Read("out"), table);
}

// A diff named as the input is applied to the list it follows in its
// folder: the newest full list of its first line, or one that older diffs
// turn into it; a diff that follows no list there is an error that says
// so, the table kept.
TEST_F(NodediffTest, ADiffNamedIsAppliedToTheListItFollows) {
  const Lines other = ListOf(WeeksBack(3), {"Zone,3,Elsewhere,Town,Al_Bo,-Unpublished-,300"});
  Spool({{ListName(0), Sent(Week(0))},
         {DiffName(1), DiffOf(Week(0), Week(1))},
         {DiffName(2), DiffOf(Week(1), Week(2))},
         {DiffName(3), DiffOf(other, Week(3))}});
  const struct {
    std::string in;
    int exit_status;
    std::string console;
    std::string table;
  } cases[] = {
      {DiffName(1), 0, ReadAndCreated(Spooled(ListName(0)) + " + " + Spooled(DiffName(1))),
       TableOf(Week(1))},
      {DiffName(2), 0,
       ReadAndCreated(Spooled(ListName(0)) + " + " + Spooled(DiffName(1)) + " + " +
                      Spooled(DiffName(2))),
       TableOf(Week(2))},
      {DiffName(3), 1,
       "Error! Unable to read " + Spooled(DiffName(3)) +
           "\r\n  it follows a list whose first line is " + other[0] + ": no such list here\r\n",
       "old\r\n"},
      // The stem of the diffs finds the newest, which is applied as named.
      {"NODEDIFF", 1,
       "Error! Unable to read " + Spooled(DiffName(3)) +
           "\r\n  it follows a list whose first line is " + other[0] + ": no such list here\r\n",
       "old\r\n"},
  };
  for (const auto& c : cases) {
    Write("out", "old\r\n");
    const RunResult r = Run({Spooled(c.in), "out", "00"});
    EXPECT_EQ(r.exit_status, c.exit_status) << c.in;
    EXPECT_EQ(AfterBanner(r.out), c.console) << c.in;
    EXPECT_EQ(Read("out"), c.table) << c.in;
  }
  // No file of the chain is the table: a list it reads is never written.
  for (const std::string& out : {ListName(0), DiffName(1)}) {
    const RunResult r = Run({Spooled(DiffName(2)), Spooled(out), "00"});
    EXPECT_EQ(r.exit_status, 1) << out;
    EXPECT_EQ(AfterBanner(r.out),
              " Reading " + Spooled(ListName(0)) + " + " + Spooled(DiffName(1)) + " + " +
                  Spooled(DiffName(2)) + "\r\n" + SameFile(Spooled(out)))
        << out;
  }
  EXPECT_EQ(Read(Spooled(ListName(0))), Sent(Week(0)));
  EXPECT_EQ(Read(Spooled(DiffName(1))), DiffOf(Week(0), Week(1)));
}

// A point list's diff given to -p is applied to the point list it
// follows, whose points join the table.
TEST_F(NodediffTest, ADiffWithPIsAppliedToItsPointList) {
  const Lines old_points = ListOf(WeeksBack(1), {"Boss,2:461/1", ",1,Home,Town,Ivan_Petrov,-,300"});
  const Lines new_points =
      ListOf(WeeksBack(0),
             {"Boss,2:461/1", ",1,Home,Town,Ivan_Petrov,-,300", ",2,Flat,Town,Ann_Lee,-,300"});
  const std::string diff = "PNTDIFF." + Digits(WeeksBack(0));
  Spool({{"PNTLIST." + Digits(WeeksBack(1)), Sent(old_points)},
         {diff, DiffOf(old_points, new_points)}});
  Write("nodes.lst", Sent(Week(3)));
  const RunResult r = Run({"nodes.lst", "out", "461", "-p", Spooled(diff)});
  EXPECT_EQ(r.exit_status, 0) << r.out;
  EXPECT_EQ(AfterBanner(r.out),
            ReadAndCreated("spool/PNTLIST." + Digits(WeeksBack(1)) + " + " + Spooled(diff)));
  EXPECT_EQ(Read("out"),
            Hard(" \r\n2:461/0 0~Bob~Stone\r\n2:461/1 1~Ivan~Sidorov\r\n2:461/5 5~Nina~Orlova\r\n"
                 "2:461/6 6~Oleg~Popov\r\n \r\n2:461/1.1 1.1~Ivan~Petrov\r\n"
                 "2:461/1.2 1.2~Ann~Lee\r\n"));
}

// -u writes the list the diffs make beside them, byte for byte, named by
// the day its first line states in the full list's case; never over a
// file of that name (a warning, exit 0); next week's diff applies to it.
TEST_F(NodediffTest, UpdateWritesTheListMadeAndNextWeeksDiffAppliesToIt) {
  Spool({{"nodelist." + Digits(WeeksBack(3)), Sent(Week(0))},
         {DiffName(1), DiffOf(Week(0), Week(1))}});
  const std::string made = "spool/nodelist." + Digits(WeeksBack(2));
  RunResult r = Run({"-u", "spool/nodelist", "out", "00"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(AfterBanner(r.out), " Reading spool/nodelist." + Digits(WeeksBack(3)) + " + " +
                                    Spooled(DiffName(1)) + "\r\n Please, wait...\r\n Create " +
                                    made + "\r\n Create out\r\n" + kFarewell);
  EXPECT_EQ(Read(made), Sent(Week(1)));
  EXPECT_EQ(Read("out"), TableOf(Week(1)));
  // The name taken: the list is not written again, and the table is.
  Spool({{"nodelist." + Digits(WeeksBack(3)), Sent(Week(0))},
         {DiffName(1), DiffOf(Week(0), Week(1))},
         {DiffName(2), DiffOf(Week(1), Week(2))},
         {"nodelist." + Digits(WeeksBack(1)), "taken"}});
  r = Run({"-q", "--update", Spooled(DiffName(2)), "out", "00"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, " Warning! spool/nodelist." + Digits(WeeksBack(1)) +
                       " is there already: not written\r\n");
  EXPECT_EQ(Read("spool/nodelist." + Digits(WeeksBack(1))), "taken");
  EXPECT_EQ(Read("out"), TableOf(Week(2)));
  // Next week: the list written and the new diff alone.
  Spool({{"nodelist." + Digits(WeeksBack(3)), Sent(Week(0))},
         {DiffName(1), DiffOf(Week(0), Week(1))}});
  r = Run({"-q", "-u", "spool/nodelist", "out", "00"});
  EXPECT_EQ(r.exit_status, 0);
  std::filesystem::remove(Path("spool/nodelist." + Digits(WeeksBack(3))));
  std::filesystem::remove(Path(Spooled(DiffName(1))));
  Write(Spooled(DiffName(2)), DiffOf(Week(1), Week(2)));
  r = Run({"-u", "spool/nodelist", "out", "00"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(AfterBanner(r.out), " Reading " + made + " + " + Spooled(DiffName(2)) +
                                    "\r\n Please, wait...\r\n Create spool/nodelist." +
                                    Digits(WeeksBack(1)) + "\r\n Create out\r\n" + kFarewell);
  EXPECT_EQ(Read("spool/nodelist." + Digits(WeeksBack(1))), Sent(Week(2)));
  EXPECT_EQ(Read("out"), TableOf(Week(2)));
  // Read with --no-crc, a list that does not match its CRC is not written.
  Spool({{ListName(0), Sent(Week(0))},
         {DiffName(1), DiffOf(Week(0), ListOf(WeeksBack(2), kBodies[1], 12345))}});
  r = Run({"-q", "-u", "--no-crc", "spool/NODELIST", "out", "00"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, " Warning! spool/NODELIST." + Digits(WeeksBack(2)) +
                       " does not match its CRC: not written\r\n");
  EXPECT_EQ(ScratchNames(Path("spool")), (std::vector<std::string>{DiffName(1), ListName(0)}));
  EXPECT_EQ(Read("out"), TableOf(ListOf(WeeksBack(2), kBodies[1], 12345)));
  // A chain that fails writes no list.
  Spool({{ListName(0), Sent(Week(0))},
         {DiffName(1), DiffOf(Week(0), ListOf(WeeksBack(2), kBodies[1], 12345))}});
  r = Run({"-q", "-u", "spool/NODELIST", "out", "00"});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(ScratchNames(Path("spool")), (std::vector<std::string>{DiffName(1), ListName(0)}));
}

// Signals are POSIX's.
class NodediffPosixTest : public PosixOnlyTest {};

// An interrupt while -u writes the list diffs make removes both temporary
// files, the table's and the list's: the old table stays, and no list.
TEST_F(NodediffPosixTest, AnInterruptLeavesNeitherTemporaryFile) {
  const std::string old_first = ";A Points -- Day number " + Digits(WeeksBack(1));
  const std::string new_first = ";A Points -- Day number " + Digits(WeeksBack(0));
  const std::string points = ManyPoints(400000);
  const auto lines = std::count(points.begin(), points.end(), '\n');
  const std::string list = "pntlist." + Digits(WeeksBack(1));
  const std::string diff = "pntdiff." + Digits(WeeksBack(0));
  Write(list, old_first + "\r\n" + points);
  Write(diff, old_first + "\r\nD1\r\nA1\r\n" + new_first + "\r\nC" + std::to_string(lines) +
                  "\r\n\x1A");
  Write("out", "old\r\n");
  for (const int sig : {SIGINT, SIGTERM}) {
    RunOptions options;
    options.signal = sig;
    options.signal_when = " Please, wait...\r\n";
    options.before_signal = [&] {
      // Halfway: the list's temporary file holds a megabyte.
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (std::chrono::steady_clock::now() < deadline) {
        for (const auto& e : std::filesystem::directory_iterator(dir_.path())) {
          std::error_code ec;
          if (e.path().filename().string().starts_with(".nodrix-") &&
              e.file_size(ec) >= (1u << 20) && !ec)
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      ADD_FAILURE() << "no temporary file of a megabyte";
    };
    const RunResult r = Run({"-u", "pntlist", "out"}, options);
    EXPECT_EQ(r.term_signal, sig);
    EXPECT_EQ(Read("out"), "old\r\n") << sig;
    EXPECT_EQ(Names(), (std::vector<std::string>{"out", diff, list})) << sig;
  }
}

}  // namespace
}  // namespace nodrix_test
