/*
 * Exercises buffered text files on real files under dir_: how bytes split into lines, how lines
 * without a needle are passed over, how output is buffered, and how failures are kept. Each test
 * binds a TextFile to a path before anything else, then opens, reads or writes it. Tests of
 * written bytes close the file before looking at them, since output waits in a buffer. Tests of
 * failing calls replace entries of the shared file_ops table and expect the error to stay in that
 * file's own status.
 */
#include "textfile/text_file.h"

#include <errno.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../tests/scratch_dir.h"
#include "textfile/file_layer_test.h"
#include "system/file_ops.h"
#include "system/scoped_file_ops.h"

namespace nodrix {
namespace {

using nodrix_test::ReadFile;
using nodrix_test::WriteFile;

class TextFileTest : public FileLayerTest {};

// Reads a whole file through the AtEnd and ReadLine loop callers use. The mark has to be skipped
// before the first line is read, because it counts only at the very start.
std::vector<std::string> ReadAllLines(const std::string& path, bool skip_mark = false) {
  TextFile file;
  Bind(&file, path);
  OpenRead(&file);
  if (skip_mark) SkipByteOrderMark(&file);
  std::vector<std::string> lines;
  while (!AtEnd(&file)) lines.emplace_back(ReadLine(&file).View());
  // Once at the end, it stays there and reads give nothing.
  EXPECT_TRUE(ReadLine(&file).Empty());
  EXPECT_TRUE(AtEnd(&file));
  EXPECT_TRUE(Close(&file).ok());
  return lines;
}

// `bytes` is a std::string, so a case with a NUL byte must give its length; a plain literal would
// stop at the NUL.
struct LineCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> lines;
};

// The longest line ReadLine returns. A line of 300 bytes comes back as its first 255, and the
// other 45 are dropped, not returned as a line of their own.
const std::string k255(255, 'x');
// With CR LF appended, the CR is byte 65 535, the last of the 64 KiB block, and its LF is the
// first byte of the next. The pair must still count as one end.
const std::string kBlock(64 * 1024 - 1, 'b');  // so the next byte is the last of a read block

// 1 500 short lines, in one read block.
std::string ManyLines() {
  std::string text;
  // None of these lines holds a needle. They come to 48 390 bytes, which is why they fit in one
  // block of 65 536.
  for (int i = 0; i < 1500; ++i) text += "Pvt," + std::to_string(i) + ",Some Station,Town,Name\r\n";
  return text;
}
const std::string kManyLines = ManyLines();

// CR LF, LF and a lone CR each end one line, so CR CR LF ends two. An end at the close of the data
// opens no further empty line, and Ctrl-Z hides whatever follows it, line ends included.
TEST_F(TextFileTest, LineModel) {
  // Literals are split after \x1A where a hex digit follows: "\x1Adef" would be read as one long
  // escape.
  const std::vector<LineCase> cases = {
      {"CR LF ends", "abc\r\ndef\r\n", {"abc", "def"}},
      {"lone CR ends", "abc\rdef", {"abc", "def"}},
      {"LF ends", "abc\ndef\n", {"abc", "def"}},
      {"LF then CR is two ends", "abc\n\rdef", {"abc", "", "def"}},
      {"empty LF lines", "\n\nx\n", {"", "", "x"}},
      {"LF after a long line", std::string(300, 'x') + "\nnext\n", {k255, "next"}},
      {"LF ends exactly 255", k255 + "\nnext", {k255, "next"}},
      {"LF split by a read block", kBlock + "\nnext", {std::string(255, 'b'), "next"}},
      {"no line end at the end", "abc", {"abc"}},
      {"long line cut", std::string(300, 'x') + "\r\nnext\r\n", {k255, "next"}},
      {"exactly 255", k255 + "\r\nnext", {k255, "next"}},
      {"long line cut before Ctrl-Z", std::string(300, 'x') + "\x1A" + "more", {k255}},
      {"Ctrl-Z ends the data", "abc\r\n\x1A" "def\r\n", {"abc"}},
      {"Ctrl-Z mid line", "ab\x1A" "cd\r\n", {"ab"}},
      {"empty lines", "\r\n\r\nx", {"", "", "x"}},
      {"CR CR LF", "abc\r\r\n", {"abc", ""}},
      {"CR LF split by a read block", kBlock + "\r\nnext", {std::string(255, 'b'), "next"}},
      {"CR then Ctrl-Z", "abc\r\x1A", {"abc"}},
      {"bytes kept as they are", std::string("\xFF\x00\x7F,", 4) + "\r\n",
       {std::string("\xFF\x00\x7F,", 4)}},
      {"empty file", "", {}},
      {"only Ctrl-Z", "\x1A", {}},
  };
  for (const LineCase& c : cases) {
    const std::string path = dir_ / "in";
    WriteFile(path, c.bytes);
    EXPECT_EQ(ReadAllLines(path), c.lines) << c.what;
  }
}

struct SkipCase {
  const char* what;
  std::string bytes;
  std::size_t passed;                // the lines passed over
  std::vector<std::string> lines;  // read after passing over the first lines
};

// The count covers only lines passed over whole. The skip may also stop at a line without a
// needle, such as an unfinished last line or one that crosses the buffer's end, so a caller must
// still look at the line it then reads.
TEST_F(TextFileTest, SkipLinesWithoutStopsAtTheFirstLineWithANeedle) {
  // Two pads put "Host," at byte 400. The skip searches the whole line and stops there, yet
  // ReadLine returns only the first 255 bytes, which hold no needle.
  const std::string pad(200, 'p');
  // In the case of the CR closing the buffer, 3 + (kFileBufferSize - 4) bytes come before the CR,
  // which puts it at index kFileBufferSize - 1.
  const std::vector<SkipCase> cases = {
      {"the first line", "a,Host,1\r\nb\r\n", 0, {"a,Host,1", "b"}},
      {"a later line", "a\r\nb\r\nc Zone,\r\nd\r\n", 2, {"c Zone,", "d"}},
      {"the first of two needles", "a\r\nRegion,2\r\nHost,3\r\n", 1, {"Region,2", "Host,3"}},
      {"none: the last line stays", "a\r\nb\r\nc", 2, {"c"}},
      {"none, LF ends", "a\nb\n", 2, {}},
      {"lone CR ends", "a\rb\rc", 2, {"c"}},
      {"lone CR ends, a needle", "a\rb\rHost,\rc", 2, {"Host,", "c"}},
      {"after a lone CR", "a\r\nx\rHost,\r\n", 2, {"Host,"}},
      {"a needle across a CR is none", "Ho\rst,\r\nz\r\n", 3, {}},
      {"a needle past 255 bytes: the long line is read", "a\r\n" + pad + pad + "Host,\r\nb\r\n",
       1, {std::string(255, 'p'), "b"}},
      {"Ctrl-Z before the needle", "a\r\n\x1A" "Host,\r\n", 1, {}},
      {"empty lines", "\r\n\n\r\nHost,", 3, {"Host,"}},
      // The CR is the buffer's last byte; its LF comes with the next read.
      {"a CR closing the buffer is no known line end",
       "a\r\n" + std::string(kFileBufferSize - 4, 'b') + "\r\n" + "Host,", 1,
       {std::string(255, 'b'), "Host,"}},
      {"a long line without a needle", std::string(5000, 'w') + "\nHost,", 1, {"Host,"}},
      {"many lines without a needle", kManyLines + "Region,9,\r\n", 1500, {"Region,9,"}},
      {"a needle on every line", "Zone,1\r\nZone,2\r\n", 0, {"Zone,1", "Zone,2"}},
      {"a line across the buffer's end is read", "a\n" + kBlock + "\nHost,", 1,
       {std::string(255, 'b'), "Host,"}},
  };
  static constexpr std::string_view kNeedles[] = {"Host,", "Region,", "Zone,"};
  for (const SkipCase& c : cases) {
    WriteFile(dir_ / "in", c.bytes);
    TextFile file;
    Bind(&file, dir_ / "in");
    OpenRead(&file);
    EXPECT_EQ(SkipLinesWithout(&file, kNeedles), c.passed) << c.what;
    // What is left must start with the line the skip stopped at, whole, which shows that the skip
    // consumed none of it.
    std::vector<std::string> lines;
    while (!AtEnd(&file)) lines.emplace_back(ReadLine(&file).View());
    EXPECT_EQ(lines, c.lines) << c.what;
    EXPECT_TRUE(file.status.ok()) << c.what;
  }
}

// As the nodelist converter does it: pass over, read one line, and again.
TEST_F(TextFileTest, SkipLinesWithoutBetweenReads) {
  static constexpr std::string_view kNeedles[] = {"Host,", "Region,", "Zone,"};
  // Zone,3 and Host,4 are neighbours, so the skip between them must pass over nothing and leave
  // the file where it is.
  WriteFile(dir_ / "in", "a\nHost,1\nb\r\nc\rRegion,2\nd\nZone,3\nHost,4\ne\n" + kManyLines +
                             "Zone,5\r\n");
  TextFile file;
  Bind(&file, dir_ / "in");
  OpenRead(&file);
  std::vector<std::string> lines;
  std::size_t passed = 0;
  for (;;) {
    passed += SkipLinesWithout(&file, kNeedles);
    // Checked after the skip, not before it, since the skip itself can use up the data; a read
    // would then give an empty line that is not in the file.
    if (AtEnd(&file)) break;
    lines.emplace_back(ReadLine(&file).View());
  }
  const std::vector<std::string> expected = {"Host,1", "Region,2", "Zone,3", "Host,4", "Zone,5"};
  EXPECT_EQ(lines, expected);
  // 9 lines before the block, 1500 in it and 1 after make 1510: 5 read and 1505 passed over.
  EXPECT_EQ(passed + lines.size(), 1510u);  // every line, passed over or read
}

// Line ends at every offset of the 64-byte blocks the line ends are
// looked up in, across the 4 KiB masked ahead of a line, read one after the
// other and after lines passed over (masked from the middle of the buffer).
TEST_F(TextFileTest, LinesOfEveryLengthAcrossTheMaskedBytes) {
  // In this order a lone CR is followed by a line that ends in CR LF, so no LF can directly follow
  // the CR and merge with it into one end.
  static constexpr std::string_view kEnds[] = {"\r\n", "\n", "\r"};
  static constexpr std::string_view kNeedles[] = {"Host,"};
  std::string bytes;
  std::vector<std::string> lines;
  for (std::size_t i = 0; bytes.size() < 3 * 4096; ++i) {
    // Lengths run from 0 to 130 and start again, past two 64-byte blocks but below the 255 at
    // which lines are cut. The cycles of 131 lengths and 3 ends share no factor, so each length
    // meets different ends.
    std::string line(i % 131, static_cast<char>('a' + i % 26));
    if (i == 150) line = "Host," + line;
    bytes += line + std::string(kEnds[i % 3]);
    lines.push_back(line);
  }
  WriteFile(dir_ / "in", bytes);
  for (const bool skipping : {false, true}) {
    TextFile file;
    Bind(&file, dir_ / "in");
    OpenRead(&file);
    if (skipping) {
      EXPECT_EQ(SkipLinesWithout(&file, kNeedles), 150u);
    }
    std::vector<std::string> read;
    while (!AtEnd(&file)) read.emplace_back(ReadLine(&file).View());
    const std::vector<std::string> expected(lines.begin() + (skipping ? 150 : 0), lines.end());
    EXPECT_EQ(read, expected) << (skipping ? "after lines passed over" : "from the start");
  }
}

// LineHolds answers as a search of the line would, for every line and for
// the rest of it after five bytes, whether the lines between were passed
// over or read; LineHoldsNoneKnown rules out the needles only for a line
// that holds none of them, and does so for some.
TEST_F(TextFileTest, LineHoldsAnswersAsASearchOfTheLine) {
  static constexpr std::string_view kNeedles[] = {"Host,", "Region,", "Zone,"};
  // After 250 bytes "Host," fills bytes 250 to 254 and is still held, while a "Region," behind it
  // is cut off. After "xx" it starts at 252 and only "Hos" is left. The answers must match the cut
  // line, not the bytes in the file.
  const std::string pad(250, 'p');
  const std::vector<std::string> files = {
      "a,Host,1\r\nb\r\nHost,\r\nRegion,2,Host,\r\n",
      pad + "Host,Region,\r\n" + pad + "xxHost,\r\n" + pad + "xxHost,Host,\r\nHost,\r\n",
      "Region,1\rHost,2\nx Host,\r\n\r\nZone,1,Host,3\r\nHo\rst,\r\n",
      "a\n" + kBlock + "\nHost,\r\n",
      "Host,\n" + kBlock + "Host,\nRegion,\n",
      kManyLines + "Region,9,\r\nHost,\r\n" + kManyLines + "Host,",
  };
  // Counts the lines ruled out. A LineHoldsNoneKnown that returned false for everything would pass
  // each check in the loop, and only the total at the end would show it.
  std::size_t known_none = 0;
  for (const bool skipping : {false, true}) {
    for (const std::string& bytes : files) {
      WriteFile(dir_ / "in", bytes);
      TextFile file;
      Bind(&file, dir_ / "in");
      OpenRead(&file);
      std::size_t lines = 0;
      for (;;) {
        if (skipping) SkipLinesWithout(&file, kNeedles);
        if (AtEnd(&file)) break;
        const ByteView line = ReadLine(&file);
        ++lines;
        // "Host," is five bytes long, so a needle at the start of the line is gone from the rest:
        // "Host,1" holds it and "1" does not. An answer kept for the whole line would be wrong
        // here.
        for (const ByteView view : {line, line.From(5)}) {
          // Only true is a promise. False means not known, so nothing is checked for it.
          if (LineHoldsNoneKnown(&file, view, kNeedles)) {
            ++known_none;
            EXPECT_FALSE(view.Contains(kNeedles[0]) || view.Contains(kNeedles[1]) ||
                         view.Contains(kNeedles[2]))
                << "line " << lines << (skipping ? " after skipping: " : ": ") << view.View();
          }
          for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(LineHolds(&file, view, kNeedles, i), view.Contains(kNeedles[i]))
                << "line " << lines << (skipping ? " after skipping: " : ": ") << view.View();
          }
        }
      }
      EXPECT_TRUE(file.status.ok());
    }
  }
  EXPECT_GT(known_none, 0u);
}

TEST_F(TextFileTest, WriteLineEndsLinesWithCrLf) {
  TextFile file;
  Bind(&file, dir_ / "out");
  OpenWrite(&file);
  WriteLine(&file, "abc");
  Write(&file, "d");
  // Without text it ends the line that Write began, giving "d" and one CR LF.
  WriteLine(&file);
  ShortText t;
  t.Assign("\xFF" "e");
  WriteLine(&file, t);
  EXPECT_TRUE(Close(&file).ok());
  EXPECT_EQ(ReadFile(dir_ / "out"), "abc\r\nd\r\n\xFF" "e\r\n");
}

TEST_F(TextFileTest, WritesLargerThanTheBufferArriveWhole) {
  std::string expected;
  TextFile file;
  Bind(&file, dir_ / "out");
  OpenWrite(&file);
  // The lines add up to 726 390 bytes, so the buffer has to be written out many times, at points
  // unrelated to line ends.
  for (int i = 0; i < 5000; ++i) {
    const std::string line = std::to_string(i) + std::string(40 + i % 200, 'z');
    if (i % 2 == 0) {
      WriteLine(&file, line);
    } else {
      // Built in place, as the alias lines are.
      line.copy(reinterpret_cast<char*>(BeginLine(&file)), line.size());
      // The copy adds no terminator, so the length passed here is what tells where the line ends;
      // EndLine then adds the CR LF.
      EndLine(&file, line.size());
    }
    expected += line + "\r\n";
  }
  Close(&file);
  EXPECT_EQ(ReadFile(dir_ / "out"), expected);
}

TEST_F(TextFileTest, SkipByteOrderMark) {
  // Only one whole mark at the start is removed. The two bytes EF BB without the third are text
  // and stay.
  const std::vector<LineCase> cases = {
      {"a mark", "\xEF\xBB\xBF" "abc\r\n", {"abc"}},
      {"no mark", "abc\r\n", {"abc"}},
      {"a mark alone", "\xEF\xBB\xBF", {}},
      {"part of a mark", "\xEF\xBB" "c\r\n", {"\xEF\xBB" "c"}},
      {"two marks: the second stays", "\xEF\xBB\xBF\xEF\xBB\xBF" "c", {"\xEF\xBB\xBF" "c"}},
      {"empty file", "", {}},
  };
  for (const LineCase& c : cases) {
    WriteFile(dir_ / "in", c.bytes);
    EXPECT_EQ(ReadAllLines(dir_ / "in", /*skip_mark=*/true), c.lines) << c.what;
  }
}

// A failure belongs to the file that failed: it silences that file, from
// the failure on, and no other.
TEST_F(TextFileTest, AFailureSilencesOnlyItsFile) {
  WriteFile(dir_ / "in", "line\r\nmore\r\n");
  // All three are open to use at the same time, so a status shared between them would show up as a
  // failure in the wrong file.
  TextFile in, out, bad;
  Bind(&in, dir_ / "in");
  ASSERT_TRUE(OpenRead(&in).ok());
  Bind(&out, dir_ / "out");
  ASSERT_TRUE(OpenWrite(&out).ok());

  Bind(&bad, dir_ / "no/such/dir");
  const Status failed = OpenWrite(&bad);
  EXPECT_FALSE(failed.ok());
  EXPECT_STREQ(failed.operation, "open");
  WriteLine(&bad, "dropped");
  EXPECT_EQ(Close(&bad).code, failed.code);  // the first failure, not the close's

  EXPECT_EQ(ReadLine(&in).View(), "line");
  WriteLine(&out, "kept");
  {
    // The block confines the failing write, so the ENOSPC that Close returns later comes from what
    // the file recorded.
    ScopedFileOps full_disk;
    file_ops.write = [](FileHandle, const void*, std::size_t, std::size_t*) -> ErrorCode {
      return ENOSPC;
    };
    EXPECT_EQ(WriteOut(&out).code, ENOSPC);
  }
  WriteLine(&out, "dropped");
  EXPECT_EQ(Close(&out).code, ENOSPC);
  // OpenWrite created the file, but "kept" was still in the buffer when the write failed, and
  // nothing is written after a failure.
  EXPECT_EQ(ReadFile(dir_ / "out"), "");

  EXPECT_FALSE(AtEnd(&in));
  EXPECT_EQ(ReadLine(&in).View(), "more");
  EXPECT_TRUE(Close(&in).ok());
}

TEST_F(TextFileTest, ClosingAClosedFileIsAnError) {
  TextFile file;
  Bind(&file, dir_ / "x");
  // Bind only names the file. It was never opened, so Close has nothing to close.
  EXPECT_EQ(Close(&file).code, EBADF);
}

TEST_F(TextFileTest, AFailedReadEndsTheDataAndIsRecorded) {
  WriteFile(dir_ / "in", "line\r\n");
  TextFile file;
  Bind(&file, dir_ / "in");
  OpenRead(&file);
  {
    ScopedFileOps failing_read;
    file_ops.read = [](FileHandle, void*, std::size_t, std::size_t*) -> ErrorCode { return EIO; };
    // OpenRead reads nothing yet; AtEnd makes the first read, which fails. It answers true
    // although the file holds a line, so only the status tells an error from a real end.
    EXPECT_TRUE(AtEnd(&file));
    EXPECT_EQ(file.status.code, EIO);
    EXPECT_STREQ(file.status.operation, "read");
  }
  EXPECT_EQ(Close(&file).code, EIO);
}

TEST_F(TextFileTest, AFailedWriteIsRecordedAtTheFlush) {
  TextFile file;
  Bind(&file, dir_ / "out");
  OpenWrite(&file);
  // Replaced after OpenWrite, so the open succeeds and the error can only come from writing.
  file_ops.write = [](FileHandle, const void*, std::size_t, std::size_t*) -> ErrorCode {
    return ENOSPC;
  };
  WriteLine(&file, "abc");
  EXPECT_TRUE(file.status.ok());  // still in the buffer
  // Close writes out the buffer first, so the error surfaces here and names "write" as its
  // operation, not the close.
  const Status closed = Close(&file);
  EXPECT_EQ(closed.code, ENOSPC);
  EXPECT_STREQ(closed.operation, "write");
}

// A write may take fewer bytes than it was given; the rest follows.
TEST_F(TextFileTest, ShortWritesAreFollowedByTheRest) {
  file_ops.write = [](FileHandle fd, const void* buffer, std::size_t count, std::size_t* wrote) {
    // Takes at most 3 bytes a call, so the 136 890 bytes need at least 45 630 calls. It goes
    // through SystemFileOps() because file_ops.write is now this very function and would call
    // itself.
    return SystemFileOps().write(fd, buffer, count < 3 ? count : 3, wrote);
  };
  std::string expected;
  TextFile file;
  Bind(&file, dir_ / "out");
  OpenWrite(&file);
  for (int i = 0; i < 3000; ++i) {
    const std::string line = std::to_string(i) + std::string(40, 's');
    WriteLine(&file, line);
    expected += line + "\r\n";
  }
  EXPECT_TRUE(Close(&file).ok());
  EXPECT_EQ(ReadFile(dir_ / "out"), expected);
}

TEST_F(TextFileTest, AFailedOpenIsRecorded) {
  WriteFile(dir_ / "in", "x");
  file_ops.open = [](const char*, OpenFor, FileHandle*) -> ErrorCode { return EACCES; };
  TextFile file;
  Bind(&file, dir_ / "in");
  EXPECT_EQ(OpenRead(&file).code, EACCES);
  // A failed open leaves the mode closed, as if OpenRead had not been called.
  EXPECT_EQ(file.mode, FileMode::kClosed);
}

}  // namespace
}  // namespace nodrix
