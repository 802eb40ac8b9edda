/*
 * Builds small nodelists and the diffs between them in memory, runs both through NodediffSource
 * and compares the bytes and the status with what is expected. ListOf makes a list with a matching
 * CRC, WriteDiff works out the commands from one list to the next, and Apply feeds both to the
 * source under test in pieces of a chosen size. WriteDiff needs CR LF lines, so other line ends
 * are put in by WithLineEnds after the diff is written. ReadAll takes its verdict from Close once
 * the reads are over. The Failing source stands in for an input that breaks off, and the last test
 * covers ReadFirstLine by itself.
 */
#include "source/nodediff_source.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "source/crc_checked_source.h"
#include "source/memory_source.h"

#include "../tests/crc16_reference.h"

namespace nodrix {
namespace {

using nodrix_test::Crc16Bitwise;
using Lines = std::vector<std::string>;

// A list as it is sent out: its first line states the CRC of the lines
// after it, each line ends in CR LF, and a Ctrl-Z ends the data.
std::string ListOf(int day, const Lines& body) {
  // The body is joined before the first line is written, because the CRC covers these lines with
  // their CR LF, but neither the first line nor the Ctrl-Z.
  std::string rest;
  for (const std::string& line : body) rest += line + "\r\n";
  char crc[8];
  // Five digits with leading zeros, so a CRC of 123 is written 00123. A 16-bit value is at most
  // 65535, so the digits and the closing NUL take six of the eight bytes.
  std::snprintf(crc, sizeof crc, "%05u", static_cast<unsigned>(Crc16Bitwise(rest)));
  return ";A Test nodelist -- Day number " + std::to_string(day) + " : " + crc + "\r\n" + rest +
         "\x1A";
}

// The lines of a text in CR LF, up to its Ctrl-Z.
Lines SplitLines(const std::string& text) {
  // Gives the lines without their ends. Each line before the Ctrl-Z must end in CR LF, as ListOf
  // writes them, since the position found is used without a test.
  Lines lines;
  std::size_t at = 0;
  while (at < text.size() && text[at] != '\x1A') {
    const std::size_t end = text.find("\r\n", at);
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// A diff that turns the list `from` into the list `to` (both in CR LF), as
// a diff is sent out: the old first line, then the commands of a longest
// common run of lines, in CR LF, and a Ctrl-Z.
std::string WriteDiff(const std::string& from, const std::string& to) {
  const Lines a = SplitLines(from);
  const Lines b = SplitLines(to);
  // common[i][j]: the longest run of lines common to a[i..] and b[j..].
  std::vector<std::vector<int>> common(a.size() + 1, std::vector<int>(b.size() + 1, 0));
  // The table is filled from the last lines back, as each cell needs those one further on in
  // either list. The extra row and column stay 0 and stand for the end of a list. Testing i before
  // lowering it lets the unsigned index reach 0 and stop.
  for (std::size_t i = a.size(); i-- > 0;)
    for (std::size_t j = b.size(); j-- > 0;)
      common[i][j] = a[i] == b[j] ? common[i + 1][j + 1] + 1
                                  : std::max(common[i + 1][j], common[i][j + 1]);
  std::string diff = a.at(0) + "\r\n";
  // Text of the lines in the current A run. It is held back because the command that goes before
  // it states a count known only when the run ends.
  std::string added;
  char letter = 0;
  int count = 0;
  // Called with a line's command before that line is counted. The same letter lets the run go on;
  // another letter writes out the finished run and starts a new one. At the first call the count
  // is 0, so nothing is written.
  const auto emit = [&](char next) {
    if (next == letter) return;
    if (count > 0) diff += letter + std::to_string(count) + "\r\n" + added;
    letter = next;
    count = 0;
    added.clear();
  };
  std::size_t i = 0, j = 0;
  while (i < a.size() || j < b.size()) {
    if (i < a.size() && j < b.size() && a[i] == b[j]) {
      emit('C');
      ++i, ++j;
    } else if (j == b.size() || (i < a.size() && common[i + 1][j] >= common[i][j + 1])) {
      // Taken when `to` is used up, or when dropping a[i] leaves a common run at least as long as
      // adding b[j] would. A tie goes to D, so a changed line comes out as D1 and then A1. Testing
      // j against the end first keeps j + 1 inside the table.
      emit('D');
      ++i;
    } else {
      emit('A');
      added += b[j++] + "\r\n";
    }
    ++count;
  }
  // Zero differs from each command letter, so this writes out the last run, which no later change
  // of letter would do.
  emit(0);
  return diff + "\x1A";
}

// `text` with each CR LF turned into `line_end`.
std::string WithLineEnds(const std::string& text, const std::string& line_end) {
  // Only the pair CR LF is replaced; a CR or LF by itself and the Ctrl-Z are copied as they are.
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "\r\n") == 0) {
      out += line_end;
      // The loop's own step passes the CR and this one the LF.
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// The source is not seekable, so the diff code has to manage with reading forward. `piece` goes to
// MemorySource as it is; the cases use 0 for whole reads and 1 for a byte at a time.
std::unique_ptr<ByteSource> Bytes(const std::string& bytes, std::size_t piece = 0) {
  return std::make_unique<MemorySource>(bytes, /*seekable=*/false, piece);
}

// What reading a source to its end gave, and its status once closed.
struct Read {
  std::string bytes;
  Status status;
};

Read ReadAll(ByteSource* source, std::size_t read_size = 4096) {
  Read read;
  std::vector<unsigned char> buffer(read_size);
  // A read of 0 bytes means the end or a failure alike. The loop stops at both, and the status
  // from Close tells them apart.
  for (std::size_t n; (n = source->Read(buffer.data(), read_size)) != 0;)
    read.bytes.append(reinterpret_cast<const char*>(buffer.data()), n);
  read.status = source->Close();
  return read;
}

Read Apply(const std::string& list, const std::string& diff, std::size_t piece = 0,
           std::size_t read_size = 4096) {
  NodediffSource source(Bytes(list, piece), Bytes(diff, piece));
  return ReadAll(&source, read_size);
}

// Three weeks of a nodelist: lines changed, added, taken out, moved.
const std::string kWeek1 = ListOf(1, {
    ";S a comment",
    "Zone,2,Europe,Somewhere,Ann_Lee,-Unpublished-,300,CM",
    "Host,461,Net_461,Town,Bob_Stone,7-000,300",
    ",1,Station,Town,Ivan_Petrov,7-001,300",
    ",2,Station_2,Town,Olga_Petrova,7-002,300",
    ",3,Station_3,Town,Sam_Smith,7-003,300",
    "Host,462,Net_462,City,Eve_Green,7-100,300",
    ",1,Node,City,Tom_Black,7-101,300",
});
// Against week 1 this adds a comment line and Node_2, changes the speed of Station to 9600 and
// drops Station_2.
const std::string kWeek2 = ListOf(8, {
    ";S a comment",
    ";S another comment",
    "Zone,2,Europe,Somewhere,Ann_Lee,-Unpublished-,300,CM",
    "Host,461,Net_461,Town,Bob_Stone,7-000,300",
    ",1,Station,Town,Ivan_Petrov,7-001,9600",
    ",3,Station_3,Town,Sam_Smith,7-003,300",
    "Host,462,Net_462,City,Eve_Green,7-100,300",
    ",1,Node,City,Tom_Black,7-101,300",
    ",2,Node_2,City,Kim_White,7-102,300",
});
// Net_462 now stands before Net_461. A diff has no command for a move, so the moved lines are
// dropped in one place and added in another.
const std::string kWeek3 = ListOf(15, {
    "Zone,2,Europe,Somewhere,Ann_Lee,-Unpublished-,300,CM",
    "Host,462,Net_462,City,Eve_Green,7-100,300",
    ",2,Node_2,City,Kim_White,7-102,300",
    "Host,461,Net_461,Town,Bob_Stone,7-000,300",
    ",1,Station,Town,Ivan_Petrov,7-001,9600",
});

// Lists whose lines pass the 255 bytes of a line read, and the buffer.
const std::string kLongLine(70000, 'x');
const std::string kLong1 = ListOf(1, {";S " + std::string(300, 'a'), kLongLine, ",1,A,B,C,D,300"});
// The line ending in y agrees with kLongLine in its first 70000 bytes, so telling them apart takes
// the last byte. The line of 256 bytes is just one over a line read.
const std::string kLong2 = ListOf(8, {";S " + std::string(300, 'a'), ",1,A,B,C,D,300",
                                      kLongLine + "y", std::string(256, 'b')});

TEST(NodediffWriterTest, WritesTheDiffsCommandsAsSentOut) {
  // Checks the writer itself, as later tests rest on its diffs. The days differ, so the old first
  // line goes and the new one comes (D1, A1). Then a is kept (C1), b becomes x (D1, A1), c is kept
  // (C1) and d is added (A1).
  EXPECT_EQ(WriteDiff(ListOf(1, {"a", "b", "c"}), ListOf(2, {"a", "x", "c", "d"})),
            SplitLines(ListOf(1, {"a", "b", "c"}))[0] + "\r\nD1\r\nA1\r\n" +
                SplitLines(ListOf(2, {"a", "x", "c", "d"}))[0] + "\r\nC1\r\nD1\r\nA1\r\nx\r\nC1\r\nA1\r\nd\r\n\x1A");
}

TEST(NodediffSourceTest, MakesTheNewListByteForByteWhateverThePiecesAndLineEnds) {
  const struct {
    const char* what;
    std::string from, to;
    std::size_t piece, read_size;
    const char* list_end;  // the old list's line ends
    const char* diff_end;  // the diff's
  } cases[] = {
      {"whole reads", kWeek1, kWeek2, 0, 65536, "\r\n", "\r\n"},
      {"a byte at a time", kWeek1, kWeek2, 1, 1, "\r\n", "\r\n"},
      {"pieces of 7, reads of 3", kWeek2, kWeek3, 7, 3, "\r\n", "\r\n"},
      {"LF lines", kWeek1, kWeek2, 0, 4096, "\n", "\n"},
      {"CR lines", kWeek2, kWeek3, 0, 4096, "\r", "\r"},
      {"CR lines, a byte at a time", kWeek1, kWeek2, 1, 5, "\r", "\r"},
      {"LF list, CR diff", kWeek1, kWeek3, 2, 4096, "\n", "\r"},
      {"long lines", kLong1, kLong2, 0, 4096, "\r\n", "\r\n"},
      {"long lines in pieces", kLong1, kLong2, 1000, 333, "\n", "\r"},
      {"long lines a byte at a time", kLong2, kLong1, 1, 4096, "\r\n", "\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string list = WithLineEnds(c.from, c.list_end);
    // The diff is written from the CR LF forms and converted afterwards. The expected bytes stay
    // c.to in CR LF, so the source has to write CR LF whatever ends it reads.
    const std::string diff = WithLineEnds(WriteDiff(c.from, c.to), c.diff_end);
    const Read made = Apply(list, diff, c.piece, c.read_size);
    EXPECT_TRUE(made.status.ok()) << made.status.why;
    EXPECT_EQ(made.bytes, c.to);
    // The new list passes the check of the CRC its first line states.
    CrcCheckedSource checked(std::make_unique<NodediffSource>(Bytes(list, c.piece),
                                                              Bytes(diff, c.piece)));
    const Read read = ReadAll(&checked, c.read_size);
    EXPECT_TRUE(read.status.ok()) << read.status.why;
    EXPECT_EQ(read.bytes, c.to);
  }
}

TEST(NodediffSourceTest, DiffsStackAndEachMustFollowTheListBelow) {
  const std::string diff12 = WriteDiff(kWeek1, kWeek2);
  const std::string diff23 = WriteDiff(kWeek2, kWeek3);
  for (const std::size_t piece : {0, 1, 5}) {
    SCOPED_TRACE(piece);
    // The inner source makes week 2, which the outer one reads as its old list, so the outer diff
    // must open with week 2's first line.
    NodediffSource week3(std::make_unique<NodediffSource>(Bytes(kWeek1, piece), Bytes(diff12, piece)),
                         Bytes(diff23, piece));
    const Read made = ReadAll(&week3, piece == 0 ? 4096 : 3);
    EXPECT_TRUE(made.status.ok()) << made.status.why;
    EXPECT_EQ(made.bytes, kWeek3);
  }
  // Applied in the wrong order, the second diff follows another list.
  NodediffSource wrong(std::make_unique<NodediffSource>(Bytes(kWeek1), Bytes(diff23)),
                       Bytes(diff12));
  const Read made = ReadAll(&wrong);
  EXPECT_EQ(made.bytes, "");
  // The line quoted is the one diff23 opens with, so this is the inner source's refusal handed up.
  // The outer diff12 would have quoted week 1.
  EXPECT_EQ(made.status.why, "it follows a list whose first line is " + SplitLines(kWeek2)[0]);
}

TEST(NodediffSourceTest, RefusesADiffThatDoesNotMakeTheList) {
  const std::string list = "first\r\none\r\ntwo\r\n\x1A";
  const std::string kPast = " copies or passes over more lines than the list holds";
  const struct {
    std::string diff;
    std::string why;
  } cases[] = {
      {"", "the diff is empty"},
      {"\x1A", "the diff is empty"},
      {"other\r\nC3\r\n", "it follows a list whose first line is other"},
      {"firs\r\nC3\r\n", "it follows a list whose first line is firs"},
      {"first \r\nC3\r\n", "it follows a list whose first line is first "},
      {"first\r\nC\r\n", "line 2 of the diff is no command: C"},
      {"first\r\nC0\r\n", "line 2 of the diff is no command: C0"},
      {"first\r\nX3\r\n", "line 2 of the diff is no command: X3"},
      {"first\r\nc3\r\n", "line 2 of the diff is no command: c3"},
      {"first\r\nA 3\r\n", "line 2 of the diff is no command: A 3"},
      {"first\r\n C3\r\n", "line 2 of the diff is no command:  C3"},
      {"first\r\nC3 \r\n", "line 2 of the diff is no command: C3 "},
      {"first\r\nC3x\r\n", "line 2 of the diff is no command: C3x"},
      {"first\r\nC-1\r\n", "line 2 of the diff is no command: C-1"},
      {"first\r\nC1\r\n\r\nC2\r\n", "line 3 of the diff is no command: "},
      {"first\r\nC0000000000000000003\r\n",
       "line 2 of the diff is no command: C0000000000000000003"},
      {"first\r\nC4\r\n", "line 2 of the diff" + kPast},
      {"first\r\nD4\r\n", "line 2 of the diff" + kPast},
      {"first\r\nD1\r\nA1\r\nnew\r\nC1\r\nD2\r\n", "line 6 of the diff" + kPast},
      {"first\r\nC3\r\nC1\r\n", "line 3 of the diff" + kPast},
      {"first\r\nD1\r\nA3\r\nnew\r\nx\r\n", "line 3 of the diff adds more lines than follow it"},
      {"first\r\nD1\r\nA3\r\nnew\r\nx\x1Ay\r\n",
       "line 3 of the diff adds more lines than follow it"},
      {"first\r\nC2\r\n", "the diff ends before line 3 of the list: it is cut short"},
      {"first\r\n", "the diff ends before line 1 of the list: it is cut short"},
      {"first\r\nD1\r\nA1\r\nnew\r\n\x1A" "C2\r\n",
       "the diff ends before line 2 of the list: it is cut short"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.diff);
    for (const std::size_t piece : {0, 1}) {
      // The list is the same good one throughout, so each refusal comes from the diff. Lines may
      // have been given before the fault was met, which is why the bytes are not compared whole.
      const Read made = Apply(list, c.diff, piece);
      EXPECT_EQ(made.status.code, EINVAL);
      EXPECT_EQ(made.status.why, c.why);
      // Nothing of the new list passes its end unchecked: no Ctrl-Z.
      EXPECT_EQ(made.bytes.find('\x1A'), std::string::npos);
    }
  }
}

TEST(NodediffSourceTest, TakesEachCountOfOneOrMoreAndTheListsEndsAsTheyCome) {
  // In the case of empty lines, the list holds four after `first`, ended by CR LF, LF, CR and CR
  // LF. D1 drops `first`, C4 copies the four and A1 adds another, which makes five, each written
  // with CR LF. The result ends in one Ctrl-Z whether or not the list or the diff had one, and
  // commands after the diff's Ctrl-Z are not carried out.
  const struct {
    std::string list, diff, made;
  } cases[] = {
      {"first\r\none\r\ntwo\r\n\x1A", "first\r\nC03\r\n\x1A", "first\r\none\r\ntwo\r\n\x1A"},
      // Without a Ctrl-Z, with bytes after it, with a last line that has
      // no end.
      {"first\r\none\r\ntwo\r\n", "first\r\nC1\r\nD1\r\nC1", "first\r\ntwo\r\n\x1A"},
      {"first\r\none\r\ntwo\x1A junk\r\n", "first\r\nC3\r\n\x1A" "D9\r\n", "first\r\none\r\ntwo\r\n\x1A"},
      {"first\r\none\r\ntwo", "first\r\nC2\r\nD1\r\nA1\r\n\r\n\x1A\x1A", "first\r\none\r\n\r\n\x1A"},
      // Empty lines, and a CR then an LF as one line end.
      {"first\r\n\r\n\n\r\r\n", "first\nD1\nC4\nA1\n\n", "\r\n\r\n\r\n\r\n\r\n\x1A"},
      // A byte-order mark opens no first line.
      {"\xEF\xBB\xBF" "first\r\none\r\n", "first\r\nC2\r\n", "first\r\none\r\n\x1A"},
      {"first\r\none\r\n", "\xEF\xBB\xBF" "first\r\nC1\r\nA1\r\n\xEF\xBB\xBF\r\nD1\r\n",
       "first\r\n\xEF\xBB\xBF\r\n\x1A"},
      {"\xEF\xBB\xBF\r\n", "\xEF\xBB\xBF\r\nA1\r\nnew\r\nD1\r\n", "new\r\n\x1A"},
      // Only what a diff adds.
      {"first\r\n", "first\r\nD1\r\nA2\r\nnew\r\nline\r\n", "new\r\nline\r\n\x1A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.diff);
    for (const std::size_t piece : {0, 1}) {
      const Read made = Apply(c.list, c.diff, piece, piece == 0 ? 4096 : 1);
      EXPECT_TRUE(made.status.ok()) << made.status.why;
      EXPECT_EQ(made.bytes, c.made);
    }
  }
}

TEST(NodediffSourceTest, CutsTheQuotedLineToFitTheLineOfTheReason) {
  const std::string first(300, 'f');
  const std::string kOpening = "it follows a list whose first line is ";
  Read made = Apply("first\r\n", first + "\r\nC1\r\n");
  // The opening words take 38 of the 253 bytes, so 215 of the 300 letters are quoted.
  EXPECT_EQ(made.status.why, kOpening + first.substr(0, 253 - kOpening.size()));
  made = Apply("first\r\n", "first\r\nC1" + std::string(400, '1') + "\r\n");
  EXPECT_EQ(made.status.why.size(), 253u);
  // The run's own words after the line fit too.
  const std::string kAfter = ": no such list here";
  const Status refused = FollowsAnotherList(ByteView::Of(first), kAfter);
  EXPECT_EQ(refused.code, EINVAL);
  // The words after the quote take 19 bytes more, so the quote shrinks to 196 letters and the
  // ending is kept whole.
  EXPECT_EQ(refused.why, kOpening + first.substr(0, 253 - kOpening.size() - kAfter.size()) + kAfter);
  EXPECT_EQ(FollowsAnotherList(ByteView::Of("first"), kAfter).why, kOpening + "first" + kAfter);
  // A first line longer than the buffer holds matches no list.
  const std::string huge(NodediffSource::kLineRoom + 10, 'h');
  // List and diff open with the very same line, yet the diff is refused, because a line over
  // kLineRoom cannot be compared in full.
  made = Apply(huge + "\r\n", huge + "\r\nC1\r\n");
  EXPECT_EQ(made.status.why, kOpening + huge.substr(0, 253 - kOpening.size()));
}

std::string OperationOf(const Status& status) {
  // A std::string must not be made from a null pointer, so a status without an operation gives an
  // empty string. Comparing strings also checks the text and not the address.
  return status.operation != nullptr ? status.operation : "";
}

// A source that gives `bytes`, then fails to read; whose close fails too
// when `close_fails`.
class Failing : public ByteSource {
 public:
  Failing(const std::string& bytes, bool checks_at_end, bool close_fails = false)
      : bytes_(bytes, /*seekable=*/false, 3), checks_at_end_(checks_at_end),
        close_fails_(close_fails) {}
  std::size_t Read(unsigned char* buffer, std::size_t count) override {
    if (!status().ok()) return 0;
    const std::size_t n = bytes_.Read(buffer, count);
    // The end of the bytes is turned into a read failure, so a reader that stops at the Ctrl-Z
    // never meets it and one that reads on does.
    return n > 0 ? n : Fail(Status::Failed("read", EIO));
  }
  Status Close() override { return close_fails_ ? Status::Failed("close", EBADF) : status(); }
  bool ChecksAtEnd() const override { return checks_at_end_; }

 private:
  MemorySource bytes_;
  bool checks_at_end_;
  bool close_fails_;
};

TEST(NodediffSourceTest, PassesUpTheFailureOfEitherSourceAsItIs) {
  const std::string list = "first\r\none\r\ntwo\r\n\x1A";
  // Cut to 22 bytes, this diff stops after `thr`, in the middle of the line that A1 adds.
  const std::string diff = "first\r\nC2\r\nD1\r\nA1\r\nthree\r\n\x1A";
  struct {
    const char* what;
    std::unique_ptr<ByteSource> list, diff;
    const char* operation;
  } cases[] = {
      {"list cut", std::make_unique<Failing>("first\r\non", false), Bytes(diff), "read"},
      {"list in its first line", std::make_unique<Failing>("fir", false), Bytes(diff), "read"},
      {"list checked at its end", std::make_unique<Failing>(list, true), Bytes(diff), "read"},
      {"diff cut", Bytes(list), std::make_unique<Failing>("first\r\nC1\r\nD", false), "read"},
      {"diff in an added line", Bytes(list), std::make_unique<Failing>(diff.substr(0, 22), false),
       "read"},
      {"diff checked at its end", Bytes(list), std::make_unique<Failing>(diff, true), "read"},
      {"list's close", std::make_unique<Failing>(list, false, true), Bytes(diff), "close"},
      {"diff's close", Bytes(list), std::make_unique<Failing>(diff, false, true), "close"},
  };
  // Not const, as the two sources are moved out of the case. Those with ChecksAtEnd hold whole
  // data, so their failure shows only if the source reads past the Ctrl-Z. The close cases answer
  // false there, which leaves the close as the one failure met.
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    NodediffSource source(std::move(c.list), std::move(c.diff));
    const Read made = ReadAll(&source, 2);
    EXPECT_EQ(OperationOf(made.status), c.operation);
    EXPECT_TRUE(made.status.why.empty()) << made.status.why;
    EXPECT_EQ(OperationOf(source.status()), c.operation);
    // What came before the failure is the new list's beginning.
    EXPECT_EQ(std::string("first\r\none\r\nthree\r\n\x1A").compare(0, made.bytes.size(), made.bytes), 0);
  }
  // A list checked against its CRC below fails for its CRC, as it would
  // alone; the check above the new list finds its own CRC right.
  std::string damaged = kWeek1;
  // The first line is untouched, so the diff still follows this list and only the CRC below can
  // object.
  damaged[damaged.find("Ivan")] = 'J';
  const std::string diff12 = WriteDiff(kWeek1, kWeek2);
  NodediffSource over_damaged(std::make_unique<CrcCheckedSource>(Bytes(damaged)), Bytes(diff12));
  EXPECT_TRUE(over_damaged.ChecksAtEnd());
  const Read refused = ReadAll(&over_damaged);
  EXPECT_EQ(refused.status.why.find("the list's CRC is "), 0u) << refused.status.why;
  CrcCheckedSource checked(std::make_unique<NodediffSource>(
      std::make_unique<CrcCheckedSource>(Bytes(kWeek1)), Bytes(diff12)));
  const Read made = ReadAll(&checked);
  EXPECT_TRUE(made.status.ok()) << made.status.why;
  EXPECT_EQ(made.bytes, kWeek2);
  // A source that failed reads nothing more.
  NodediffSource source(std::make_unique<Failing>("fir", false), Bytes(diff));
  unsigned char byte;
  EXPECT_EQ(source.Read(&byte, 1), 0u);
  EXPECT_FALSE(source.status().ok());
  // The first read failed inside the list's first line; a second must again give 0 bytes and not
  // start afresh.
  EXPECT_EQ(source.Read(&byte, 1), 0u);
}

TEST(ReadFirstLineTest, GivesTheFirstLineWithoutItsEndOrAMark) {
  const std::string huge(NodediffSource::kLineRoom + 10, 'h');
  // A whole byte-order mark is dropped and takes no room from the kLineRoom bytes kept, while two
  // of its three bytes are ordinary text. Literals are split before `first` because its f is a hex
  // digit.
  const struct {
    std::string bytes, line;
  } cases[] = {
      {"", ""},
      {"first\r\nsecond\r\n", "first"},
      {"first\nsecond", "first"},
      {"first\rsecond", "first"},
      {"first", "first"},
      {"first\x1Asecond\r\n", "first"},
      {"\r\nsecond", ""},
      {"\xEF\xBB\xBF" "first\r\n", "first"},
      {"\xEF\xBB" "first\r\n", "\xEF\xBB" "first"},
      {huge + "\r\n", huge.substr(0, NodediffSource::kLineRoom)},
      {"\xEF\xBB\xBF" + huge, huge.substr(0, NodediffSource::kLineRoom)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line.substr(0, 20));
    for (const std::size_t piece : {0, 1, 2}) {
      MemorySource source(c.bytes, /*seekable=*/false, piece);
      // Filled beforehand, so an empty result shows that the old text was cleared.
      std::string line = "was here";
      EXPECT_TRUE(ReadFirstLine(&source, &line).ok());
      EXPECT_EQ(line, c.line);
    }
  }
  Failing failing("fir", false);
  std::string line;
  EXPECT_EQ(OperationOf(ReadFirstLine(&failing, &line)), "read");
}

}  // namespace
}  // namespace nodrix
