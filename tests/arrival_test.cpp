// Lists as they arrive: checked against the CRC of their first line, read
// from the standard input, unpacked from their archives, and found by their
// stem.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "crc16_reference.h"
#include "e2e.h"
#include "packed_bytes.h"

namespace nodrix_test {
namespace {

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

const std::string kList = WithCrc(kBody, Crc16Bitwise(kBody)) + "\x1A";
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
         std::to_string(Crc16Bitwise(kBody)) +
         ": it is damaged or cut short (--no-crc converts it as it is)\r\n";
}

using ArrivalTest = EndToEndTest;

// A list that matches its CRC converts as it would without one, in every
// mode, whatever its line ends and whether it ends with a Ctrl-Z.
TEST_F(ArrivalTest, AListThatMatchesItsCrcConverts) {
  for (const std::string& list : {kList, WithLfs(kList), kList.substr(0, kList.size() - 1)}) {
    Write("in", list);
    for (const std::vector<std::string>& selector :
         {std::vector<std::string>{}, {"00"}, {"2:"}, {"461"}, {"50"}}) {
      std::vector<std::string> args = {"in", "out"};
      args.insert(args.end(), selector.begin(), selector.end());
      // Made anew: an output the list before left with these bytes would stay unchanged.
      std::filesystem::remove(Path("out"));
      const RunResult r = Run(args);
      EXPECT_EQ(r.exit_status, 0) << list << " " << args.size();
      // The point list's Boss line is no node of net 5020.
      const bool boss_in_section = args.size() == 3 && args[2] != "461";
      EXPECT_EQ(AfterBanner(r.out),
                Created("out", boss_in_section
                                   ? PassedOver(1, 7, "its node number is not a number")
                                   : ""));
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
      EXPECT_EQ(AfterBanner(r.out), CrcError("in", Crc16Bitwise(summed))) << c.args.size();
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
  EXPECT_EQ(r.out.rfind("Error! Unable to read the standard input\r\n  the list's CRC is ", 0), 0u) << r.out;
  EXPECT_EQ(Read("out"), kNet461);
}

// Each archive converts as the list it holds, in the modes that list
// converts in, from a file and, where one pass reads it, from a pipe.
TEST_F(ArrivalTest, AListConvertsFromItsArchive) {
  const struct {
    std::string archive;
    std::string list;
    bool from_pipe;  // the list is the archive's first file, its size at hand
  } cases[] = {
      {"NODELIST.Z22", "NODELIST.122", true},   {"piped.zip", "NODELIST.122", true},
      {"big_piped.zip", "NODELIST.365", true},  {"stored.zip", "NODELIST.122", true},
      {"deflated.zip", "NODELIST.122", true},   {"big_stored.zip", "NODELIST.365", true},
      {"stored_piped.zip", "NODELIST.122", false}, {"NODELIST.Z65", "NODELIST.365", false},
      {"in_folder.zip", "NODELIST.122", false}, {"in_folder_piped.zip", "NODELIST.122", true},
      {"NODELIST.gz", "NODELIST.122", true},    {"two_members.gz", "NODELIST.365", true},
      {"R24PNT.Z50", "R24PNT.150", true},
      // Zip64 as zip and Python write it.
      {"zip64_file.zip", "NODELIST.122", true}, {"zip64_file_stored.zip", "NODELIST.122", true},
      {"force_zip64.zip", "NODELIST.122", true}, {"force_zip64_stored.zip", "NODELIST.122", true},
      {"force_zip64_piped.zip", "NODELIST.122", true},
      {"force_zip64_piped_stored.zip", "NODELIST.122", false},
      {"zip64_field_only.zip", "NODELIST.122", true}, {"zip64.zip", "NODELIST.122", true},
  };
  for (const auto& c : cases) {
    Write(c.list, Fixture(c.list));
    Write(c.archive, Fixture(c.archive));
    const bool points = c.list.starts_with("R24PNT");
    for (const std::string selector : {"00", "461", "101"}) {
      std::vector<std::string> args = {c.list, "want"};
      if (!points) args.push_back(selector);
      Run(args);
      args[0] = c.archive;
      args[1] = "got";
      const RunResult r = Run(args);
      EXPECT_EQ(r.exit_status, 0) << c.archive << " " << selector;
      EXPECT_EQ(Read("got"), Read("want")) << c.archive << " " << selector;
      if (!c.from_pipe) continue;
      RunOptions piped;
      piped.in_file = Path(c.archive);
      args[0] = "-";
      args[1] = "piped";
      EXPECT_EQ(Run(args, piped).exit_status, 0) << c.archive << " " << selector;
      EXPECT_EQ(Read("piped"), Read("want")) << c.archive << " " << selector;
    }
  }
}

// A damaged archive, one that nodrix does not unpack, or another packer's
// is refused with its reason, and the old output kept.
TEST_F(ArrivalTest, ADamagedOrForeignArchiveIsRefused) {
  std::string flipped = Fixture("NODELIST.Z22");
  flipped[60] = static_cast<char>(flipped[60] ^ 0x55);  // in the packed data
  std::string stored_flipped = Fixture("stored.zip");
  stored_flipped[stored_flipped.find("Olga")] = 'X';  // the last node: after net 461
  const std::string cut = Fixture("big_piped.zip").substr(0, 4000);
  const struct {
    std::string bytes;
    std::string reason;
  } cases[] = {
      {flipped, "NODELIST.122 in the archive is damaged: its packed data is invalid"},
      {stored_flipped, "NODELIST.122 in the archive is damaged: its CRC-32 does not match"},
      {cut, "the archive is cut short: its directory is missing"},
      {Fixture("encrypted.zip"), "NODELIST.122 in the archive is encrypted"},
      {Fixture("NODELIST.Z24"),
       "the archive holds several files named NODELIST.*: NODELIST.124, nodelist.txt"},
      {std::string("\x60\xEA\x29\x00\x1E\x07\x01\x00", 8) + "arj", "an ARJ archive: unpack the list first"},
      {std::string("Rar!\x1A\x07\x00\xCF\x90\x73", 10), "a RAR archive: unpack the list first"},
      {std::string("7z\xBC\xAF\x27\x1C\x00\x04", 8), "a 7-Zip archive: unpack the list first"},
      {std::string("\x2A\x5A-lh5-\x10\x00\x00\x00", 11), "an LZH archive: unpack the list first"},
      {std::string("\x1A\x08NODELIST.122\0\x10\x00", 17), "an ARC archive: unpack the list first"},
  };
  for (const auto& c : cases) {
    Write("NODELIST.Z22", c.bytes);
    Write("out", "old\r\n");
    const RunResult r = Run({"NODELIST.Z22", "out", "461"});
    EXPECT_EQ(r.exit_status, 1) << c.reason;
    EXPECT_EQ(AfterBanner(r.out),
              " Please, wait...\r\nError! Unable to read NODELIST.Z22\r\n  " + c.reason + "\r\n");
    EXPECT_EQ(Read("out"), "old\r\n");
  }
  // A list that is empty, opening with its Ctrl-Z, is no ARC archive.
  Write("empty", "\x1A" "A text after the end");
  const RunResult r = Run({"empty", "out", "461"});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(AfterBanner(r.out),
            " Please, wait...\r\nError! Unable to read empty\r\n  the list is empty\r\n");
}

// The list a day's name holds: a net of its own, so that the table tells
// which was read.
std::string ListOfDay(const std::string& day) {
  return "Boss,2:461/" + day + "\r\n,1,Home,Town,Ivan_Petrov,-,300\r\n";
}

std::string TableOfDay(const std::string& day) {
  return Hard(" \r\n2:461/" + day + ".1 " + day + ".1~Ivan~Petrov\r\n");
}

// A name that is not there but names a stem reads the stem's list, in the
// folder as given, unpacked or packed; other stems and other names are no
// lists of it. Which of several lists is the newest depends on the day:
// src/run/run_newest_list_test.cpp runs that on days set through the file
// seam, so that no test here depends on the date (nor does the warning of a
// list too old, turned off here).
TEST_F(ArrivalTest, AStemReadsItsList) {
  mkdir(Path("spool").c_str(), 0755);
  Write("spool/NODELIST.350", ListOfDay("350"));
  Write("spool/NODEFILE.351", ListOfDay("351"));
  Write("spool/NODELIST.TXT", "not read");
  const RunResult found = Run({"spool/NODELIST", "out", "--max-age", "0"});
  EXPECT_EQ(found.exit_status, 0);
  EXPECT_EQ(AfterBanner(found.out), " Reading spool/NODELIST.350\r\n" + Created("out"));
  EXPECT_EQ(Read("out"), TableOfDay("350"));
  // A packed list alone is read from its archive.
  mkdir(Path("packed").c_str(), 0755);
  Write("packed/NODELIST.Z22", Fixture("NODELIST.Z22"));
  RunResult packed = Run({"packed/NODELIST", "out", "461", "--max-age", "0"});
  EXPECT_EQ(AfterBanner(packed.out), " Reading packed/NODELIST.Z22\r\n" + Created("out"));
  EXPECT_EQ(packed.exit_status, 0);
  // A list gzipped or zipped under its day's name, as mirrors keep it.
  mkdir(Path("mirror").c_str(), 0755);
  Write("mirror/NODELIST.122.gz", Fixture("NODELIST.gz"));
  Write("NODELIST.122", Fixture("NODELIST.122"));
  Run({"NODELIST.122", "want", "461"});
  const RunResult gzipped = Run({"mirror/nodelist", "gzipped", "461", "--max-age", "0"});
  EXPECT_EQ(gzipped.exit_status, 0);
  EXPECT_EQ(AfterBanner(gzipped.out), " Reading mirror/NODELIST.122.gz\r\n" + Created("gzipped"));
  EXPECT_EQ(Read("gzipped"), Read("want"));
  // A name given whole is read as it is.
  Write("NODELIST", ListOfDay("1"));
  RunResult r = Run({"NODELIST", "out"});
  EXPECT_EQ(AfterBanner(r.out), Created("out"));
  // The standard input is no stem.
  Write("stdin", ListOfDay("1"));
  RunOptions piped;
  piped.in_file = Path("stdin");
  r = Run({"-q", "-", "out"}, piped);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, "");
}

// A stem with no list says what it looked for, and where: the folder as
// given, "." for none. A folder that is not there is named, as the input
// and with -p.
TEST_F(ArrivalTest, AStemWithoutAListSaysWhatItLookedFor) {
  mkdir(Path("spool").c_str(), 0755);
  Write("spool/NODELIST.350.gz.bak", Fixture("NODELIST.gz"));
  Write("spool/NODEDIFF.350", ListOfDay("350"));
  const struct {
    std::string in;
    std::string reason;
  } cases[] = {
      {"spool/NODELIST", NoList("NODELIST", "spool")},
      {"./spool/R24PNT", NoList("R24PNT", "./spool")},
      {"POINTS", NoList("POINTS")},
  };
  for (const auto& c : cases) {
    const RunResult r = Run({"-q", c.in, "out"});
    EXPECT_EQ(r.exit_status, 1) << c.in;
    EXPECT_EQ(r.out, "Error! Unable to open " + c.in + "\r\n" + c.reason);
  }
  Write("NODELIST.122", Fixture("NODELIST.122"));
  const struct {
    std::vector<std::string> args;
    std::string out;
  } missing[] = {
      {{"-q", "missing/NODELIST", "out"},
       "Error! Unable to open missing/NODELIST\r\n  no folder missing\r\n"},
      {{"-q", "nodir/NODELIST", "out", "00"},
       "Error! Unable to open nodir/NODELIST\r\n  no folder nodir\r\n"},
      {{"-q", "NODELIST.122", "out", "461", "-p", "nodir/POINTS24"},
       "Error! Unable to open nodir/POINTS24\r\n  no folder nodir\r\n"},
      {{"-q", "-p", "a/b/POINTS24", "NODELIST.122", "out", "461"},
       "Error! Unable to open a/b/POINTS24\r\n  no folder a/b\r\n"},
  };
  for (const auto& c : missing) {
    const RunResult r = Run(c.args);
    EXPECT_EQ(r.exit_status, 1) << c.out;
    EXPECT_EQ(r.out, c.out);
    EXPECT_FALSE(std::filesystem::exists(Path("out"))) << c.out;
  }
}

using ArrivalPosixTest = PosixOnlyTest;

// A name that is there but cannot be reached keeps its own reason, though
// its folder holds no list of its stem.
TEST_F(ArrivalPosixTest, ANameThatCannotBeReachedKeepsItsReason) {
  ASSERT_EQ(symlink("NODELIST", Path("NODELIST").c_str()), 0);
  const RunResult r = Run({"-q", "NODELIST", "out"});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.out, "Error! Unable to open NODELIST\r\n  Too many levels of symbolic links\r\n");
}

const std::string kEmpty = "the list is empty";
const std::string kCut = "the list holds its first line alone: it is cut short";
const std::string kNodediff = "a nodediff: apply it to the nodelist it changes, then convert that";

// The console of a quiet run that refused to read `in` for `reason`.
std::string Unreadable(const std::string& in, const std::string& reason) {
  const std::string named = in == "-" ? "the standard input" : in;
  return "Error! Unable to read " + named + "\r\n  " + reason + "\r\n";
}

// How a test gives nodrix a list: as a file, or through the standard input.
struct Way {
  bool piped;
  std::vector<std::string> options;
};

const Way kWays[] = {{false, {}}, {true, {}}, {false, {"--no-crc"}}, {true, {"--no-crc"}}};

// A list that holds nothing, or only its first line, or a nodediff, is no
// list to convert: an error under -q as without it, and the old table
// stays. From a file, in a zip, through the standard input; as a point
// list and as a nodelist.
TEST_F(ArrivalTest, AnEmptyCutOrDiffListIsAnError) {
  const std::string first_line = ";A Test nodelist -- Day number 353";
  const std::string diff =
      ";A Test nodelist -- Day number 343 : 12345\r\n"
      "D2\r\nA1\r\n,1,New_Node,Town,Ivan_Petrov,7-001,300\r\nC3\r\n\x1A";
  const struct {
    std::string what;
    std::string bytes;
    std::string reason;
  } cases[] = {
      {"0 bytes", "", kEmpty},
      {"a byte-order mark alone", "\xEF\xBB\xBF", kEmpty},
      {"a Ctrl-Z first", "\x1A" + kList, kEmpty},
      {"a zip of an empty list", Fixture("empty_list.zip"), kEmpty},
      {"the first line alone", first_line + "\r\n", kCut},
      {"the first line without its end", first_line, kCut},
      {"cut in the first line", first_line.substr(0, 20), kCut},
      {"a zip of a list cut in its first line", Fixture("cut_first_line.zip"), kCut},
      {"a nodediff", diff, kNodediff},
      {"a nodediff with LF line ends", WithLfs(diff), kNodediff},
  };
  for (const auto& c : cases) {
    for (const Way& way : kWays) {
      for (const bool nodelist : {false, true}) {
        const std::string in = way.piped ? "-" : "in";
        Write("in", c.bytes);
        Write("out", "old\r\n");
        RunOptions options;
        if (way.piped) options.in_file = Path("in");
        std::vector<std::string> args = way.options;
        args.insert(args.end(), {"-q", in, "out"});
        if (nodelist) args.push_back("00");
        const RunResult r = Run(args, options);
        const std::string trace = c.what + (way.piped ? " piped " : " ") +
                                  (way.options.empty() ? "" : "--no-crc ") +
                                  (nodelist ? "00" : "");
        EXPECT_EQ(r.exit_status, 1) << trace;
        EXPECT_EQ(r.out, Unreadable(in, c.reason)) << trace;
        EXPECT_EQ(Read("out"), "old\r\n") << trace;
        EXPECT_EQ(Names(), (std::vector<std::string>{"in", "out"})) << trace;
      }
    }
  }
  // Without -q the error comes after the run's opening lines.
  Write("in", "");
  const RunResult r = Run({"in", "out"});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(AfterBanner(r.out), " Please, wait...\r\n" + Unreadable("in", kEmpty));
}

// A file that is no list, or a packer's that nodrix does not unpack, is
// refused with what it is, and the old table stays: as the input, piped
// or not, with a selector or without, as a list added with -p, and inside
// a zip or gzip file, where the unpacked bytes are looked at.
TEST_F(ArrivalTest, FilesThatAreNoListsAreRefused) {
  const std::string html = "it is an HTML page, not a list: a download that failed?";
  const std::string xml = "it is an XML page, not a list: a download that failed?";
  const struct {
    std::string what;
    std::string bytes;
    std::string reason;   // as it is, and where unpacked from a zip or gzip file
    std::string packer;   // a packer's: what it is, refused otherwise when held in one
  } cases[] = {
      {"an HTML page",
       "\xEF\xBB\xBF\r\n<!DOCTYPE html>\r\n<html><head><title>404 Not Found</title></head>"
       "</html>\r\n",
       html, ""},
      {"an HTML page without a doctype", "  <HTML>\n<BODY>Moved</BODY>\n</HTML>\n", html, ""},
      {"an XML page", "<?xml version=\"1.0\"?>\n<Error><Code>NoSuchKey</Code></Error>\n", xml, ""},
      {"binary data", std::string("Boss,2:461/1\r\n\0\0\0\x01", 18),
       "it holds binary data (a NUL byte at offset 14), not a list", ""},
      {"bzip2", "BZh91AY&SY\x31\x41\x59\x26", "a bzip2 file: unpack the list first",
       "a bzip2 file"},
      {"xz", std::string("\xFD" "7zXZ\0\0\x04\xE6\xD6\xB4\x46", 12),
       "an xz file: unpack the list first", "an xz file"},
      {"Zstandard", std::string("\x28\xB5\x2F\xFD\x24\x00\x01", 7),
       "a Zstandard file: unpack the list first", "a Zstandard file"},
      {"7-Zip", std::string("7z\xBC\xAF\x27\x1C\x00\x04", 8),
       "a 7-Zip archive: unpack the list first", "a 7-Zip archive"},
  };
  Write("NODELIST.122", Fixture("NODELIST.122"));
  Write("R24PNT.150", Fixture("R24PNT.150"));
  for (const auto& c : cases) {
    // A packer's work held in a zip or a gzip file is refused as held.
    const auto held_in = [&c](const std::string& holder, const std::string& named) {
      return c.packer.empty() ? c.reason : holder + c.packer + named + ": unpack the list first";
    };
    const struct {
      std::string how;
      std::string bytes;
      std::string reason;
    } packings[] = {
        {"as it is", c.bytes, c.reason},
        {"in a zip", StoredZip("NODELIST.122", c.bytes),
         held_in("the archive holds ", " (NODELIST.122)")},
        {"in a gzip file", Gzipped(c.bytes), held_in("the gzip file holds ", "")},
    };
    for (const auto& packed : packings) {
      Write("in", packed.bytes);
      const struct {
        std::string how;
        std::vector<std::string> args;
        bool piped;
      } runs[] = {
          {"the input", {"-q", "in", "out", "461"}, false},
          {"the input without a selector", {"-q", "in", "out"}, false},
          {"the input piped", {"-q", "-", "out", "00"}, true},
          {"-p", {"-q", "NODELIST.122", "out", "461", "-p", "in"}, false},
          {"-p after another", {"-q", "-p", "R24PNT.150", "-p", "in", "NODELIST.122", "out", "2:"},
           false},
      };
      for (const auto& run : runs) {
        const std::string trace = c.what + " " + packed.how + ", " + run.how;
        Write("out", "old\r\n");
        RunOptions options;
        if (run.piped) options.in_file = Path("in");
        const RunResult r = Run(run.args, options);
        EXPECT_EQ(r.exit_status, 1) << trace;
        EXPECT_EQ(r.out, Unreadable(run.piped ? "-" : "in", packed.reason)) << trace;
        EXPECT_EQ(Read("out"), "old\r\n") << trace;
        EXPECT_EQ(Names(), (std::vector<std::string>{"NODELIST.122", "R24PNT.150", "in", "out"}))
            << trace;
      }
    }
  }
  // Without -q the error comes after the run's opening lines.
  Write("in", cases[0].bytes);
  const RunResult r = Run({"in", "out", "461"});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(AfterBanner(r.out), " Please, wait...\r\n" + Unreadable("in", html));
}

// A list gzipped whole, and a zip archive gzipped (NODELIST.Z22.gz, as
// mirrors keep them), convert as the list they hold, from a file and a pipe.
TEST_F(ArrivalTest, AGzippedArchiveConvertsAsItsList) {
  Write("NODELIST.122", Fixture("NODELIST.122"));
  Write("NODELIST.Z22.gz", Gzipped(Fixture("NODELIST.Z22")));
  Write("piped.zip.gz", Gzipped(Fixture("piped.zip")));
  for (const std::string selector : {"00", "461"}) {
    Run({"NODELIST.122", "want", selector});
    for (const std::string archive : {"NODELIST.Z22.gz", "piped.zip.gz"}) {
      const RunResult r = Run({"-q", archive, "got", selector});
      EXPECT_EQ(r.exit_status, 0) << archive << r.out;
      EXPECT_EQ(Read("got"), Read("want")) << archive;
      RunOptions piped;
      piped.in_file = Path(archive);
      EXPECT_EQ(Run({"-q", "-", "piped", selector}, piped).exit_status, 0) << archive;
      EXPECT_EQ(Read("piped"), Read("want")) << archive;
    }
  }
}

// A zip written to a pipe in the zip64 form, its local header's size
// fields zero beside its zip64 field, converts from a pipe as its list.
TEST_F(ArrivalTest, APipedZip64ArchiveWithoutItsHeadersMarksConverts) {
  std::string zip = Fixture("force_zip64_piped.zip");
  zip.replace(18, 8, std::string(8, '\0'));
  Write("zip64.zip", zip);
  Write("NODELIST.122", Fixture("NODELIST.122"));
  Run({"NODELIST.122", "want", "461"});
  RunOptions piped;
  piped.in_file = Path("zip64.zip");
  const RunResult r = Run({"-q", "-", "got", "461"}, piped);
  EXPECT_EQ(r.exit_status, 0) << r.out;
  EXPECT_EQ(Read("got"), Read("want"));
}

// A first line alone that states a CRC is cut short by its CRC: the CRC's
// reason, or under --no-crc the first line's.
TEST_F(ArrivalTest, AFirstLineAloneWithACrcGivesTheCrcsReason) {
  const std::string crc =
      "the list's CRC is 0, its first line says 22374: it is damaged or cut short "
      "(--no-crc converts it as it is)";
  const std::string first_line = ";A Zone 2: Test nodelist -- Day number 353 : 22374";
  const struct {
    std::string what;
    std::string bytes;
  } cases[] = {
      {"with its line end", first_line + "\r\n"},
      {"without", first_line},
      {"in a zip", Fixture("first_line.zip")},
  };
  for (const auto& c : cases) {
    for (const Way& way : kWays) {
      const std::string in = way.piped ? "-" : "in";
      Write("in", c.bytes);
      RunOptions options;
      if (way.piped) options.in_file = Path("in");
      std::vector<std::string> args = way.options;
      args.insert(args.end(), {"-q", in, "out", "00"});
      const RunResult r = Run(args, options);
      EXPECT_EQ(r.exit_status, 1) << c.what;
      EXPECT_EQ(r.out, Unreadable(in, way.options.empty() ? crc : kCut)) << c.what;
    }
  }
}

// Lists of comment lines, or of lines that give no entry, have nothing to
// do, as before.
TEST_F(ArrivalTest, ListsOfCommentsHaveNothingToDo) {
  const struct {
    std::string list;
    std::vector<std::string> args;
    std::string reason;
  } cases[] = {
      {";A Test nodelist\r\n;S more\r\n", {"in", "out"}, kNoBossLine},
      {";A Test nodelist\r\n;S more\r\n", {"in", "out", "00"}, kNoSectionLine},
      {";A Test nodelist\r\nA 3\r\n", {"in", "out", "00"}, kNoSectionLine},
      {"\r\n", {"in", "out", "00"}, kNoSectionLine},
  };
  for (const auto& c : cases) {
    Write("in", c.list);
    const RunResult r = Run(c.args);
    EXPECT_EQ(r.exit_status, 0) << c.list;
    EXPECT_EQ(AfterBanner(r.out), Nothing(c.reason)) << c.list;
  }
}

// The standard input from a terminal is refused at once: nothing waits for
// a list typed by hand, and no output is made.
using TerminalPosixTest = PosixOnlyTest;

TEST_F(TerminalPosixTest, TheStandardInputFromATerminalIsRefused) {
  RunOptions options;
  options.in_terminal = true;
  options.time_limit = 60;  // a run that waited would end here
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-q", "-", "out"}, {"-q", "-", "out", "00"}}) {
    const RunResult r = Run(args, options);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(r.out, Unreadable("-", "the standard input is a terminal: pipe a list into nodrix"));
    EXPECT_TRUE(Names().empty());
  }
  const RunResult r = Run({"-", "out"}, options);
  EXPECT_EQ(AfterBanner(r.out),
            Unreadable("-", "the standard input is a terminal: pipe a list into nodrix"));
}

}  // namespace
}  // namespace nodrix_test
