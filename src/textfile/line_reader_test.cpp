#include "textfile/line_reader.h"

#include <errno.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../tests/scratch_dir.h"
#include "source/memory_source.h"
#include "system/file_ops.h"
#include "system/scoped_file_ops.h"
#include "textfile/file_layer_test.h"

namespace nodrix {
namespace {

using nodrix_test::WriteFile;

class LineReaderTest : public FileLayerTest {};

std::vector<std::string> ReadAllLines(const std::string& path, bool skip_mark = false) {
  LineReader file;
  file.Open(path);
  if (skip_mark) file.SkipByteOrderMark();
  std::vector<std::string> lines;
  while (!file.AtEnd()) lines.emplace_back(file.ReadLine().View());
  // Once at the end, it stays there and reads give nothing.
  EXPECT_TRUE(file.ReadLine().Empty());
  EXPECT_TRUE(file.AtEnd());
  EXPECT_TRUE(file.Close().ok());
  return lines;
}

struct LineCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> lines;
};

const std::string k255(255, 'x');
const std::string kBlock(64 * 1024 - 1, 'b');  // so the next byte is the last of a read block

// 1 500 short lines, in one read block.
std::string ManyLines() {
  std::string text;
  for (int i = 0; i < 1500; ++i) text += "Pvt," + std::to_string(i) + ",Some Station,Town,Name\r\n";
  return text;
}
const std::string kManyLines = ManyLines();

TEST_F(LineReaderTest, LineModel) {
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

TEST_F(LineReaderTest, SkipLinesWithoutStopsAtTheFirstLineWithANeedle) {
  const std::string pad(200, 'p');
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
       "a\r\n" + std::string(LineReader::kBufferSize - 4, 'b') + "\r\n" + "Host,", 1,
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
    LineReader file;
    file.Open(dir_ / "in");
    EXPECT_EQ(file.SkipLinesWithout(kNeedles), c.passed) << c.what;
    std::vector<std::string> lines;
    while (!file.AtEnd()) lines.emplace_back(file.ReadLine().View());
    EXPECT_EQ(lines, c.lines) << c.what;
    EXPECT_TRUE(file.status().ok()) << c.what;
  }
}

// As the nodelist converter does it: pass over, read one line, and again.
TEST_F(LineReaderTest, SkipLinesWithoutBetweenReads) {
  static constexpr std::string_view kNeedles[] = {"Host,", "Region,", "Zone,"};
  WriteFile(dir_ / "in", "a\nHost,1\nb\r\nc\rRegion,2\nd\nZone,3\nHost,4\ne\n" + kManyLines +
                             "Zone,5\r\n");
  LineReader file;
  file.Open(dir_ / "in");
  std::vector<std::string> lines;
  std::size_t passed = 0;
  for (;;) {
    passed += file.SkipLinesWithout(kNeedles);
    if (file.AtEnd()) break;
    lines.emplace_back(file.ReadLine().View());
  }
  const std::vector<std::string> expected = {"Host,1", "Region,2", "Zone,3", "Host,4", "Zone,5"};
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(passed + lines.size(), 1510u);  // every line, passed over or read
}

// Line ends at every offset of the 64-byte blocks the line ends are
// looked up in, across the 4 KiB masked ahead of a line, read one after the
// other and after lines passed over (masked from the middle of the buffer).
TEST_F(LineReaderTest, LinesOfEveryLengthAcrossTheMaskedBytes) {
  static constexpr std::string_view kEnds[] = {"\r\n", "\n", "\r"};
  static constexpr std::string_view kNeedles[] = {"Host,"};
  std::string bytes;
  std::vector<std::string> lines;
  for (std::size_t i = 0; bytes.size() < 3 * 4096; ++i) {
    std::string line(i % 131, static_cast<char>('a' + i % 26));
    if (i == 150) line = "Host," + line;
    bytes += line + std::string(kEnds[i % 3]);
    lines.push_back(line);
  }
  WriteFile(dir_ / "in", bytes);
  for (const bool skipping : {false, true}) {
    LineReader file;
    file.Open(dir_ / "in");
    if (skipping) {
      EXPECT_EQ(file.SkipLinesWithout(kNeedles), 150u);
    }
    std::vector<std::string> read;
    while (!file.AtEnd()) read.emplace_back(file.ReadLine().View());
    const std::vector<std::string> expected(lines.begin() + (skipping ? 150 : 0), lines.end());
    EXPECT_EQ(read, expected) << (skipping ? "after lines passed over" : "from the start");
  }
}

// LineHolds answers as a search of the line would, for every line and for
// the rest of it after five bytes, whether the lines between were passed
// over or read; LineHoldsNoneKnown rules out the needles only for a line
// that holds none of them, and does so for some.
TEST_F(LineReaderTest, LineHoldsAnswersAsASearchOfTheLine) {
  static constexpr std::string_view kNeedles[] = {"Host,", "Region,", "Zone,"};
  const std::string pad(250, 'p');
  const std::vector<std::string> files = {
      "a,Host,1\r\nb\r\nHost,\r\nRegion,2,Host,\r\n",
      pad + "Host,Region,\r\n" + pad + "xxHost,\r\n" + pad + "xxHost,Host,\r\nHost,\r\n",
      "Region,1\rHost,2\nx Host,\r\n\r\nZone,1,Host,3\r\nHo\rst,\r\n",
      "a\n" + kBlock + "\nHost,\r\n",
      "Host,\n" + kBlock + "Host,\nRegion,\n",
      kManyLines + "Region,9,\r\nHost,\r\n" + kManyLines + "Host,",
  };
  std::size_t known_none = 0;
  for (const bool skipping : {false, true}) {
    for (const std::string& bytes : files) {
      WriteFile(dir_ / "in", bytes);
      LineReader file;
      file.Open(dir_ / "in");
      std::size_t lines = 0;
      for (;;) {
        if (skipping) file.SkipLinesWithout(kNeedles);
        if (file.AtEnd()) break;
        const ByteView line = file.ReadLine();
        ++lines;
        for (const ByteView view : {line, line.From(5)}) {
          if (file.LineHoldsNoneKnown(view, kNeedles)) {
            ++known_none;
            EXPECT_FALSE(view.Contains(kNeedles[0]) || view.Contains(kNeedles[1]) ||
                         view.Contains(kNeedles[2]))
                << "line " << lines << (skipping ? " after skipping: " : ": ") << view.View();
          }
          for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(file.LineHolds(view, kNeedles, i), view.Contains(kNeedles[i]))
                << "line " << lines << (skipping ? " after skipping: " : ": ") << view.View();
          }
        }
      }
      EXPECT_TRUE(file.status().ok());
    }
  }
  EXPECT_GT(known_none, 0u);
}

TEST_F(LineReaderTest, SkipByteOrderMark) {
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

TEST_F(LineReaderTest, AFailedReadEndsTheDataAndIsRecorded) {
  WriteFile(dir_ / "in", "line\r\n");
  LineReader file;
  file.Open(dir_ / "in");
  {
    ScopedFileOps failing_read;
    file_ops.read = [](FileHandle, void*, std::size_t, std::size_t*) -> ErrorCode { return EIO; };
    EXPECT_TRUE(file.AtEnd());
    EXPECT_EQ(file.status().code, EIO);
    EXPECT_STREQ(file.status().operation, "read");
  }
  EXPECT_EQ(file.Close().code, EIO);
}

// Closing a reader that is not open fails as closing a closed descriptor
// does, and so does reading it; its first failure is the one kept.
TEST_F(LineReaderTest, ClosingAClosedReaderIsAnError) {
  LineReader never_opened;
  EXPECT_EQ(never_opened.Close().code, EBADF);
  WriteFile(dir_ / "in", "line\r\n");
  LineReader closed;
  ASSERT_TRUE(closed.Open(dir_ / "in").ok());
  EXPECT_TRUE(closed.Close().ok());
  EXPECT_TRUE(closed.AtEnd());
  EXPECT_EQ(closed.status().code, EBADF);
  EXPECT_STREQ(closed.status().operation, "read");
  EXPECT_EQ(closed.Close().code, EBADF);
}

TEST_F(LineReaderTest, AFailedOpenIsRecorded) {
  WriteFile(dir_ / "in", "x");
  file_ops.open = [](const char*, OpenFor, FileHandle*) -> ErrorCode { return EACCES; };
  LineReader file;
  EXPECT_EQ(file.Open(dir_ / "in").code, EACCES);
  EXPECT_EQ(file.name(), dir_ / "in");
  // Nothing is open: the reader yields no line and keeps its failure.
  EXPECT_TRUE(file.AtEnd());
  EXPECT_TRUE(file.ReadLine().Empty());
  EXPECT_EQ(file.Close().code, EACCES);
}

// A reader given a source reads its bytes, under the name it was given,
// whatever pieces the source reads them in; a source's failure is the
// reader's, from where it failed on.
TEST_F(LineReaderTest, AttachedSourcesAreReadAsFilesAre) {
  const std::string list = "a\r\n" + std::string(300, 'x') + "\r\nb\rc\n" + kManyLines;
  std::vector<std::string> expected = {"a", k255, "b", "c"};
  for (int i = 0; i < 1500; ++i)
    expected.push_back("Pvt," + std::to_string(i) + ",Some Station,Town,Name");
  for (const std::size_t piece : {0, 1, 7, 4096}) {
    LineReader file;
    file.Attach("the list", std::make_unique<MemorySource>(list, /*seekable=*/false, piece));
    EXPECT_EQ(file.name(), "the list");
    std::vector<std::string> lines;
    while (!file.AtEnd()) lines.emplace_back(file.ReadLine().View());
    EXPECT_EQ(lines, expected) << "pieces of " << piece;
    EXPECT_TRUE(file.ReadToEnd().ok());
    EXPECT_TRUE(file.Close().ok());
  }
}

}  // namespace
}  // namespace nodrix
