#include "textfile/line_reader.h"

#include <errno.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "../tests/scratch_dir.h"
#include "source/memory_source.h"
#include "system/file_ops.h"
#include "textfile/file_layer_test.h"

namespace nodrix {
namespace {

using nodrix_test::WriteFile;

class LineReaderTest : public FileLayerTest {};

std::vector<std::string> ReadAllLines(const std::string& path, bool skip_mark = false) {
  LineReader file;
  file.Open(SystemFiles(), path);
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

// Line ends at every offset of the 64-byte blocks the line ends are
// looked up in, across the 4 KiB masked ahead of a line, read one after the
// other and after lines passed over (masked from the middle of the buffer).
TEST_F(LineReaderTest, LinesOfEveryLengthAcrossTheMaskedBytes) {
  static constexpr std::string_view kEnds[] = {"\r\n", "\n", "\r"};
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
    file.Open(files_, dir_ / "in");
    if (skipping) {
      // The lines before the one that holds "Host,", as a search passes
      // them over.
      const std::string_view unread = file.Unread().View();
      EXPECT_EQ(file.PassLinesWithin(unread.find("Host,")), 150u);
    }
    std::vector<std::string> read;
    while (!file.AtEnd()) read.emplace_back(file.ReadLine().View());
    const std::vector<std::string> expected(lines.begin() + (skipping ? 150 : 0), lines.end());
    EXPECT_EQ(read, expected) << (skipping ? "after lines passed over" : "from the start");
  }
}

struct PassCase {
  const char* what;
  std::string bytes;
  std::size_t within;              // the unread bytes the lines passed over end in
  std::size_t passed;              // the lines passed over
  std::vector<std::string> lines;  // read after them
};

// PassLinesWithin passes over the lines whose end opens among the bytes it
// is given, and no byte of a line after them; the lines after are read as
// they would have been.
TEST_F(LineReaderTest, PassLinesWithinPassesOverTheLinesThatEndThere) {
  const std::vector<PassCase> cases = {
      {"none", "a\r\nb\r\n", 0, 0, {"a", "b"}},
      {"a line and its CR LF", "a\r\nb\r\nc", 3, 1, {"b", "c"}},
      {"the LF after a CR that is the last byte given", "a\r\nb\r\nc", 2, 1, {"b", "c"}},
      {"a line cut short stays", "a\r\nbcd\r\n", 5, 1, {"bcd"}},
      {"lone CR and LF ends", "a\rb\nc\r\nd", 7, 3, {"d"}},
      {"empty lines", "\r\n\n\r\rx", 6, 4, {"x"}},
      {"every line that ends in the bytes", "a\nb\n", 4, 2, {}},
      {"no line end", "abc", 3, 0, {"abc"}},
      {"a CR that closes the data ends no known line", "a\nb\r", 4, 1, {"b"}},
      {"not past a Ctrl-Z", "a\n\x1A" "b\n", 3, 1, {}},
      {"empty file", "", 0, 0, {}},
  };
  for (const PassCase& c : cases) {
    WriteFile(dir_ / "in", c.bytes);
    LineReader file;
    file.Open(files_, dir_ / "in");
    // The bytes read, up to the Ctrl-Z that ends them.
    const std::size_t ctrl_z = c.bytes.find('\x1A');
    const std::string read = ctrl_z == std::string::npos ? c.bytes : c.bytes.substr(0, ctrl_z + 1);
    EXPECT_EQ(file.Unread().View(), read) << c.what;
    EXPECT_EQ(file.PassLinesWithin(c.within), c.passed) << c.what;
    std::vector<std::string> lines;
    while (!file.AtEnd()) lines.emplace_back(file.ReadLine().View());
    EXPECT_EQ(lines, c.lines) << c.what;
    EXPECT_TRUE(file.Close().ok()) << c.what;
  }
}

// A line in the buffer is a view into the bytes Held shows, of the same
// filling; a line copied (across the buffer's end, or cut at 255 bytes) is
// not. Unread shows what follows the lines read, and fills tells each
// reading into the buffer from the others.
TEST_F(LineReaderTest, HeldBytesAndTheirFillings) {
  const std::string list = "ab\r\n" + std::string(300, 'x') + "\r\ncd\r\n";
  LineReader file;
  file.Attach("list", std::make_unique<MemorySource>(list, /*seekable=*/false, /*piece=*/8));
  EXPECT_FALSE(file.LastLineIsHeld());
  EXPECT_EQ(file.Unread().View(), list.substr(0, 8));
  const std::uint64_t first = file.fills();
  const ByteView ab = file.ReadLine();
  EXPECT_EQ(ab.View(), "ab");
  EXPECT_TRUE(file.LastLineIsHeld());
  EXPECT_EQ(ab.data, file.Held().data);
  EXPECT_EQ(file.Held().View(), list.substr(0, 8));
  EXPECT_EQ(file.Unread().View(), list.substr(4, 4));
  EXPECT_EQ(file.fills(), first);
  EXPECT_EQ(file.ReadLine().View(), std::string(255, 'x'));
  EXPECT_FALSE(file.LastLineIsHeld());
  EXPECT_NE(file.fills(), first);
  const std::uint64_t later = file.fills();
  EXPECT_EQ(file.ReadLine().View(), "cd");
  EXPECT_GE(file.fills(), later);
  EXPECT_TRUE(file.Close().ok());
  EXPECT_FALSE(file.LastLineIsHeld());
  EXPECT_TRUE(file.Held().Empty());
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
  file.Open(files_, dir_ / "in");
  files_.read = [](FileHandle, void*, std::size_t, std::size_t*) -> ErrorCode { return EIO; };
  EXPECT_TRUE(file.AtEnd());
  EXPECT_EQ(file.status().code, EIO);
  EXPECT_STREQ(file.status().operation, "read");
  files_.read = SystemFileOps().read;
  EXPECT_EQ(file.Close().code, EIO);
}

// Closing a reader that is not open fails as closing a closed descriptor
// does, and so does reading it; its first failure is the one kept.
TEST_F(LineReaderTest, ClosingAClosedReaderIsAnError) {
  LineReader never_opened;
  EXPECT_EQ(never_opened.Close().code, EBADF);
  WriteFile(dir_ / "in", "line\r\n");
  LineReader closed;
  ASSERT_TRUE(closed.Open(files_, dir_ / "in").ok());
  EXPECT_TRUE(closed.Close().ok());
  EXPECT_TRUE(closed.AtEnd());
  EXPECT_EQ(closed.status().code, EBADF);
  EXPECT_STREQ(closed.status().operation, "read");
  EXPECT_EQ(closed.Close().code, EBADF);
}

TEST_F(LineReaderTest, AFailedOpenIsRecorded) {
  WriteFile(dir_ / "in", "x");
  files_.open = [](const char*, OpenFor, FileHandle*) -> ErrorCode { return EACCES; };
  LineReader file;
  EXPECT_EQ(file.Open(files_, dir_ / "in").code, EACCES);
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
