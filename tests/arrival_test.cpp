// Lists as they arrive: checked against the CRC of their first line, read
// from the standard input, unpacked from their archives, and found by their
// stem.

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "e2e.h"

namespace nodrix_test {
namespace {

// The CRC a list's first line states, by its definition.
unsigned ListCrc(const std::string& bytes) {
  unsigned crc = 0;
  for (const char c : bytes) {
    crc ^= static_cast<unsigned>(static_cast<unsigned char>(c)) << 8;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1) & 0xFFFF;
  }
  return crc;
}

std::string FiveDigits(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%05u", value);
  return text;
}

const std::string kBody =
    "Zone,2,Europe,Somewhere,Ann_Lee,-Unpublished-,300,CM\r\n"
    "Host,461,Net_461,Town,Bob_Stone,7-000,300\r\n"
    ",1,Station,Town,Ivan_Petrov,7-001,300\r\n"
    "Region,50,Russia,Moscow,Olga_Petrova,-Unpublished-,300\r\n"
    "Host,5020,Moscow,Moscow,Pavel_Gulchouck,-Unpublished-,300\r\n"
    "Boss,2:5020/52\r\n"
    ",1,Home,Moscow,Max_Masyutin,-Unpublished-,300\r\n";

// A list whose first line states the CRC of `body`.
std::string WithCrc(const std::string& body, unsigned crc) {
  return ";A Test nodelist -- Day number 122 : " + FiveDigits(crc) + "\r\n" + body;
}

const std::string kList = WithCrc(kBody, ListCrc(kBody)) + "\x1A";
const std::string kNet461 = Hard(" \r\n2:461/0 0~Bob~Stone\r\n2:461/1 1~Ivan~Petrov\r\n");

// `text` with each CR LF turned into LF.
std::string WithLfs(std::string text) {
  std::string out;
  for (const char c : text)
    if (c != '\r') out += c;
  return out;
}

std::string CrcError(const std::string& in, unsigned computed) {
  return " Please, wait...\r\nError! Unable to read " + in + "\r\n  the list's CRC is " +
         std::to_string(computed) + ", its first line says " +
         std::to_string(ListCrc(kBody)) +
         ": it is damaged or cut short (--no-crc converts it as it is)\r\n";
}

using ArrivalTest = EndToEndTest;

const std::string kNoFile = Reason("No such file or directory", "File not found.");

// A list that matches its CRC converts as it would without one, in every
// mode, whatever its line ends and whether it ends with a Ctrl-Z.
TEST_F(ArrivalTest, AListThatMatchesItsCrcConverts) {
  for (const std::string& list : {kList, WithLfs(kList), kList.substr(0, kList.size() - 1)}) {
    Write("in", list);
    for (const std::vector<std::string>& selector :
         {std::vector<std::string>{}, {"00"}, {"2:"}, {"461"}, {"50"}}) {
      std::vector<std::string> args = {"in", "out"};
      args.insert(args.end(), selector.begin(), selector.end());
      const RunResult r = Run(args);
      EXPECT_EQ(r.exit_status, 0) << list << " " << args.size();
      EXPECT_EQ(AfterBanner(r.out), Created("out"));
      std::vector<std::string> unchecked = {"--no-crc"};
      unchecked.insert(unchecked.end(), args.begin(), args.end());
      unchecked[2] = "unchecked";
      Run(unchecked);
      EXPECT_EQ(Read("out"), Read("unchecked"));
    }
  }
  Run({"in", "out", "461"});
  EXPECT_EQ(Read("out"), kNet461);
}

// A damaged or cut list is refused wherever the damage lies, the part it
// converts included, and the old output stays as it was.
TEST_F(ArrivalTest, ADamagedListIsRefusedAndTheOldOutputKept) {
  std::string damaged = kList;
  damaged[damaged.find("Max")] = 'W';  // the last line, far from net 461
  const std::string cut = kList.substr(0, kList.size() - 20);
  const struct {
    std::string list;
    std::vector<std::string> args;
  } cases[] = {
      {damaged, {"in", "out", "461"}},
      {damaged, {"in", "out", "00"}},
      {damaged, {"in", "out", "2:"}},
      {damaged, {"in", "out"}},
      {cut, {"in", "out", "461"}},
      {cut, {"in", "out"}},
      {WithLfs(cut), {"in", "out", "461"}},
  };
  for (const bool append : {false, true}) {
    Write("nodrix.cfg", append ? "ReRecordingOutFile no\r\n" : "");
    for (const auto& c : cases) {
      Write("in", c.list);
      Write("out", "old\r\n");
      const RunResult r = Run(c.args);
      EXPECT_EQ(r.exit_status, 1) << c.args.size();
      const std::string body = c.list.substr(c.list.find('\n') + 1);
      std::string summed = body.substr(0, body.find('\x1A'));
      if (summed.find('\r') == std::string::npos) {
        std::string crlf;
        for (const char ch : summed) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
        summed = crlf;
      }
      EXPECT_EQ(AfterBanner(r.out), CrcError("in", ListCrc(summed))) << c.args.size();
      EXPECT_EQ(Read("out"), "old\r\n");
      EXPECT_EQ(Names(), (std::vector<std::string>{"in", "nodrix.cfg", "out"}));
    }
  }
  // --no-crc converts it as it is.
  Write("nodrix.cfg", "");
  Write("in", damaged);
  const RunResult r = Run({"--no-crc", "in", "out", "461"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(Read("out"), kNet461);
}

// Five digits after a colon are no CRC unless the first line opens with
// ";A": such a list is converted unchecked.
TEST_F(ArrivalTest, FiveDigitsInAnotherFirstLineAreNoCrc) {
  for (const std::string first : {";S Test nodelist : 12345", ";A Points of day number: 155",
                                   "Boss,2:5020/52 : 12345"}) {
    Write("in", first + "\r\n" + kBody);
    const RunResult r = Run({"in", "out", "461"});
    EXPECT_EQ(r.exit_status, 0) << first;
    EXPECT_EQ(Read("out"), kNet461) << first;
  }
}

TEST_F(ArrivalTest, TheStandardInputIsCheckedToo) {
  std::string damaged = kList;
  damaged[damaged.find("Max")] = 'W';
  Write("good", kList);
  Write("bad", damaged);
  RunOptions options;
  options.in_file = Path("good");
  RunResult r = Run({"-", "out", "461"}, options);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(Read("out"), kNet461);
  options.in_file = Path("bad");
  r = Run({"-q", "-", "out", "461"}, options);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.out.rfind("Error! Unable to read -\r\n  the list's CRC is ", 0), 0u) << r.out;
  EXPECT_EQ(Read("out"), kNet461);
}

// Today's day of the year (1..366), by the local clock, as nodrix takes it.
int Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_yday + 1;
}

// The three digits of the day `back` days before `today`, within the last
// year or so (a day before the year's start is last year's).
std::string DayBack(int today, int back) {
  int day = today - back;
  if (day < 1) day += 365;
  return std::to_string(day + 1000).substr(1);
}

// The list a day's name holds: a net of its own, so that the table tells
// which was read.
std::string ListOfDay(const std::string& day) {
  return "Boss,2:461/" + day + "\r\n,1,Home,Town,Ivan_Petrov,-,300\r\n";
}

std::string TableOfDay(const std::string& day) {
  return Hard(" \r\n2:461/" + day + ".1 " + day + ".1~Ivan~Petrov\r\n");
}

// A name that is not there but names a stem reads its newest list: the one
// fewest days back, a day after today being last year's, an unpacked list
// before a packed one of the same day, in the folder as given.
TEST_F(ArrivalTest, AStemReadsItsNewestList) {
  int today = Today();
  for (;;) {  // the lists are named for one day: not across a midnight
    const std::string newest = DayBack(today, 1);
    const std::string month_ago = DayBack(today, 30);
    const std::string later = DayBack(today, -5);  // last year's
    mkdir(Path("spool").c_str(), 0755);
    Write("spool/NODELIST." + month_ago, ListOfDay(month_ago));
    Write("spool/nodelist." + newest, ListOfDay(newest));
    Write("spool/NODELIST." + later, ListOfDay(later));
    Write("spool/NODEDIFF." + DayBack(today, 0), ListOfDay("999"));
    Write("spool/NODELIST.Z" + newest.substr(1), "not read");
    const RunResult r = Run({"spool/NODELIST", "out"});
    if (Today() != today) {
      today = Today();
      continue;
    }
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(AfterBanner(r.out), " Reading spool/nodelist." + newest + "\r\n" + Created("out"));
    EXPECT_EQ(Read("out"), TableOfDay(newest));
    break;
  }
  // A name given whole is read as it is.
  Write("NODELIST", ListOfDay("1"));
  RunResult r = Run({"NODELIST", "out"});
  EXPECT_EQ(AfterBanner(r.out), Created("out"));
  // No list of the stem: the name is missing.
  r = Run({"spool/POINTS", "out"});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(AfterBanner(r.out), "Error! Unable to open spool/POINTS\r\n" + kNoFile);
  // The standard input is no stem.
  r = Run({"-q", "-", "out"});
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace nodrix_test
