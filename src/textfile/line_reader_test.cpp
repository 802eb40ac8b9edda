#include "textfile/line_reader.h"

#include <errno.h>

#include <gtest/gtest.h>

#include <filesystem>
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
      // The bytes next to CR and LF that the search looks at first, then
      // passes: tabs and the like end no line.
      {"tab, VT, FF and their neighbours kept", "a\tb\x0B\x0C\x08\x0E\x0F\x09c\r\nd\t\n",
       {"a\tb\x0B\x0C\x08\x0E\x0F\x09c", "d\t"}},
      {"tabs before an end past 64 bytes",
       std::string(70, '\t') + "\r\n" + std::string(130, '\x0B'),
       {std::string(70, '\t'), std::string(130, '\x0B')}},
      {"empty file", "", {}},
      {"only Ctrl-Z", "\x1A", {}},
  };
  for (const LineCase& c : cases) {
    const std::string path = dir_ / "in";
    WriteFile(path, c.bytes);
    EXPECT_EQ(ReadAllLines(path), c.lines) << c.what;
  }
}

// Lines of every length up to 130 bytes, with each line end, over three
// buffers' worth of a read, read one after the other and after whole lines
// consumed unread from the middle of the buffer.
TEST_F(LineReaderTest, LinesOfEveryLengthReadAndConsumed) {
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
  for (const bool consuming : {false, true}) {
    LineReader file;
    file.Open(files_, dir_ / "in");
    if (consuming) {
      // The 150 lines before the one that opens with "Host,".
      const std::string_view unread = file.Unread().View();
      file.Consume(unread.find("Host,"));
    }
    std::vector<std::string> read;
    while (!file.AtEnd()) read.emplace_back(file.ReadLine().View());
    const std::vector<std::string> expected(lines.begin() + (consuming ? 150 : 0), lines.end());
    EXPECT_EQ(read, expected) << (consuming ? "after lines consumed" : "from the start");
  }
}

struct ConsumeCase {
  const char* what;
  std::string bytes;
  std::size_t consumed;            // whole lines of the unread bytes
  std::string unread;              // what Unread shows after them
  std::vector<std::string> lines;  // read after them
};

// Unread shows the bytes held from the next line on, up to the Ctrl-Z that
// ends them; Consume takes whole lines off them, and no byte of a line
// after them: the lines after are read as they would have been.
TEST_F(LineReaderTest, ConsumeTakesWholeLinesOffTheUnreadBytes) {
  const std::vector<ConsumeCase> cases = {
      {"none", "a\r\nb\r\n", 0, "a\r\nb\r\n", {"a", "b"}},
      {"a line and its CR LF", "a\r\nb\r\nc", 3, "b\r\nc", {"b", "c"}},
      {"a line cut short stays", "a\r\nbcd\r\n", 3, "bcd\r\n", {"bcd"}},
      {"lone CR and LF ends", "a\rb\nc\r\nd", 7, "d", {"d"}},
      {"empty lines", "\r\n\n\r\rx", 5, "x", {"x"}},
      {"every line held", "a\nb\n", 4, "", {}},
      {"a CR that closes the data stays", "a\nb\r", 2, "b\r", {"b"}},
      {"not past a Ctrl-Z", "a\n\x1A" "b\n", 2, "\x1A", {}},
      {"empty file", "", 0, "", {}},
  };
  for (const ConsumeCase& c : cases) {
    WriteFile(dir_ / "in", c.bytes);
    LineReader file;
    file.Open(files_, dir_ / "in");
    // The bytes read, up to the Ctrl-Z that ends them.
    const std::size_t ctrl_z = c.bytes.find('\x1A');
    const std::string read = ctrl_z == std::string::npos ? c.bytes : c.bytes.substr(0, ctrl_z + 1);
    EXPECT_EQ(file.Unread().View(), read) << c.what;
    file.Consume(c.consumed);
    EXPECT_EQ(file.Unread().View(), c.unread) << c.what;
    std::vector<std::string> lines;
    while (!file.AtEnd()) lines.emplace_back(file.ReadLine().View());
    EXPECT_EQ(lines, c.lines) << c.what;
    EXPECT_TRUE(file.Close().ok()) << c.what;
  }
}

// A line in the buffer is a view into the bytes Unread showed; a line
// copied (across the buffer's end, or cut at 255 bytes) is not. Unread
// shows what follows the lines read, reading into the buffer when it holds
// none, and nothing once the reader is closed.
TEST_F(LineReaderTest, UnreadShowsTheBytesAfterTheLinesRead) {
  const std::string list = "ab\r\n" + std::string(300, 'x') + "\r\ncd\r\nef\r\n";
  LineReader file;
  file.Attach("list", std::make_unique<MemorySource>(list, /*seekable=*/false, /*piece=*/8));
  const ByteView first = file.Unread();
  EXPECT_EQ(first.View(), list.substr(0, 8));
  const ByteView ab = file.ReadLine();
  EXPECT_EQ(ab.View(), "ab");
  EXPECT_EQ(ab.data, first.data);
  EXPECT_EQ(file.Unread().View(), list.substr(4, 4));
  EXPECT_EQ(file.ReadLine().View(), std::string(255, 'x'));
  // The bytes after the long line are read in: "cd\r\n" opens them.
  EXPECT_EQ(file.Unread().View().substr(0, 4), "cd\r\n");
  file.Consume(4);
  EXPECT_EQ(file.ReadLine().View(), "ef");
  EXPECT_TRUE(file.Unread().Empty());
  EXPECT_TRUE(file.Close().ok());
  EXPECT_TRUE(file.Unread().Empty());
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
