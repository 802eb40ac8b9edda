#include "convert/keyword_search.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "../tests/scratch_dir.h"
#include "bytes/line_ends.h"
#include "source/memory_source.h"
#include "textfile/file_layer_test.h"

namespace nodrix {
namespace {

using nodrix_test::WriteFile;

class KeywordSearchTest : public FileLayerTest {};

constexpr std::string_view kKeywords[] = {"Host,", "Region,", "Zone,"};

struct SkipCase {
  const char* what;
  std::string bytes;
  std::size_t passed;                // the lines passed over
  std::vector<std::string> lines;  // read after passing over the first lines
};

TEST_F(KeywordSearchTest, SkipLinesWithoutStopsAtTheFirstLineWithAKeyword) {
  const std::string pad(200, 'p');
  const std::vector<SkipCase> cases = {
      {"the first line", "a,Host,1\r\nb\r\n", 0, {"a,Host,1", "b"}},
      {"a later line", "a\r\nb\r\nc Zone,\r\nd\r\n", 2, {"c Zone,", "d"}},
      {"the first of two keywords", "a\r\nRegion,2\r\nHost,3\r\n", 1, {"Region,2", "Host,3"}},
      {"none: the last line stays", "a\r\nb\r\nc", 2, {"c"}},
      {"none, LF ends", "a\nb\n", 2, {}},
      {"lone CR ends", "a\rb\rc", 2, {"c"}},
      {"lone CR ends, a keyword", "a\rb\rHost,\rc", 2, {"Host,", "c"}},
      {"after a lone CR", "a\r\nx\rHost,\r\n", 2, {"Host,"}},
      {"a keyword across a CR is none", "Ho\rst,\r\nz\r\n", 3, {}},
      {"a keyword past 255 bytes: the long line is read", "a\r\n" + pad + pad + "Host,\r\nb\r\n",
       1, {std::string(255, 'p'), "b"}},
      {"Ctrl-Z before the keyword", "a\r\n\x1A" "Host,\r\n", 1, {}},
      {"empty lines", "\r\n\n\r\nHost,", 3, {"Host,"}},
      // The CR is the buffer's last byte; its LF comes with the next read.
      {"a CR closing the buffer is no known line end",
       "a\r\n" + std::string(LineReader::kBufferSize - 4, 'b') + "\r\n" + "Host,", 1,
       {std::string(255, 'b'), "Host,"}},
      {"a long line without a keyword", std::string(5000, 'w') + "\nHost,", 1, {"Host,"}},
      {"many lines without a keyword", kManyLines + "Region,9,\r\n", 1500, {"Region,9,"}},
      {"a keyword on every line", "Zone,1\r\nZone,2\r\n", 0, {"Zone,1", "Zone,2"}},
      {"a line across the buffer's end is read", "a\n" + kBlock + "\nHost,", 1,
       {std::string(255, 'b'), "Host,"}},
  };
  for (const SkipCase& c : cases) {
    WriteFile(dir_ / "in", c.bytes);
    LineReader file;
    file.Open(files_, dir_ / "in");
    KeywordSearch search(&file, kKeywords);
    EXPECT_EQ(search.SkipLinesWithout(), c.passed) << c.what;
    std::vector<std::string> lines;
    while (!file.AtEnd()) lines.emplace_back(file.ReadLine().View());
    EXPECT_EQ(lines, c.lines) << c.what;
    EXPECT_TRUE(file.status().ok()) << c.what;
  }
}

// As the nodelist converter does it: pass over, read one line, and again.
TEST_F(KeywordSearchTest, SkipLinesWithoutBetweenReads) {
  WriteFile(dir_ / "in", "a\nHost,1\nb\r\nc\rRegion,2\nd\nZone,3\nHost,4\ne\n" + kManyLines +
                             "Zone,5\r\n");
  LineReader file;
  file.Open(files_, dir_ / "in");
  KeywordSearch search(&file, kKeywords);
  std::vector<std::string> lines;
  std::size_t passed = 0;
  for (;;) {
    passed += search.SkipLinesWithout();
    if (file.AtEnd()) break;
    lines.emplace_back(file.ReadLine().View());
  }
  const std::vector<std::string> expected = {"Host,1", "Region,2", "Zone,3", "Host,4", "Zone,5"};
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(passed + lines.size(), 1510u);  // every line, passed over or read
}

struct LinesBeforeCase {
  const char* what;
  std::string bytes;
  std::size_t at;                  // the bytes the lines' ends open among
  std::size_t passed;              // the whole lines that end there
  std::vector<std::string> lines;  // read after them, once consumed
};

// EndOfLinesBefore takes in the lines whose end opens among the bytes it
// is given, and no byte of a line after them; once consumed, the lines
// after are read as they would have been.
TEST_F(KeywordSearchTest, EndOfLinesBeforeTakesInTheLinesThatEndThere) {
  const std::vector<LinesBeforeCase> cases = {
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
  for (const LinesBeforeCase& c : cases) {
    WriteFile(dir_ / "in", c.bytes);
    LineReader file;
    file.Open(files_, dir_ / "in");
    const ByteView unread = file.Unread();
    const std::size_t end = EndOfLinesBefore(unread, c.at);
    EXPECT_EQ(CountLineEnds(unread.data, end), c.passed) << c.what;
    file.Consume(end);
    std::vector<std::string> lines;
    while (!file.AtEnd()) lines.emplace_back(file.ReadLine().View());
    EXPECT_EQ(lines, c.lines) << c.what;
    EXPECT_TRUE(file.Close().ok()) << c.what;
  }
}

// Reads every line of `list`, read in pieces of `piece` bytes (0: whole
// blocks), passing over lines without a keyword before each when
// `skipping`; checks that LineHolds answers as a search of the line would,
// for the line and for the rest of it after five bytes, and that
// NextLineHoldsNone rules out the keywords only for a line that holds
// none. Returns how many lines it ruled them out for.
std::size_t CheckLineHolds(const std::string& list, std::size_t piece, bool skipping) {
  LineReader file;
  file.Attach("list", std::make_unique<MemorySource>(list, /*seekable=*/false, piece));
  KeywordSearch search(&file, kKeywords);
  std::size_t known_none = 0;
  std::uint64_t lines = 0;
  for (;;) {
    if (skipping) lines += search.SkipLinesWithout();
    if (file.AtEnd()) break;
    const bool holds_none = search.NextLineHoldsNone(lines + 1);
    const ByteView line = file.ReadLine();
    ++lines;
    for (const ByteView view : {line, line.From(5)}) {
      if (holds_none) {
        ++known_none;
        EXPECT_FALSE(view.Contains(kKeywords[0]) || view.Contains(kKeywords[1]) ||
                     view.Contains(kKeywords[2]))
            << "line " << lines << (skipping ? " after skipping: " : ": ") << view.View();
      }
      for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(search.LineHolds(view, i), view.Contains(kKeywords[i]))
            << "line " << lines << (skipping ? " after skipping: " : ": ") << view.View()
            << " (pieces of " << piece << ")";
      }
    }
  }
  EXPECT_TRUE(file.status().ok());
  return known_none;
}

// LineHolds answers as a search of the line would, for every line and for
// the rest of it after five bytes, whether the lines between were passed
// over or read; NextLineHoldsNone rules out the keywords only for a line
// that holds none of them, and does so for some.
TEST_F(KeywordSearchTest, LineHoldsAnswersAsASearchOfTheLine) {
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
    for (const std::string& bytes : files) known_none += CheckLineHolds(bytes, 0, skipping);
  }
  EXPECT_GT(known_none, 0u);
}

// Read in short pieces, the buffer holds other bytes at the same places
// after each read: what a search found before is not taken for the bytes
// that came after it.
TEST_F(KeywordSearchTest, WhatWasFoundHoldsAcrossReadsIntoTheBuffer) {
  std::string list;
  for (int i = 0; i < 40; ++i) {
    list += i % 3 == 0 ? "Host," + std::to_string(i) + ",N\r\n" : ",x" + std::to_string(i) + "\r\n";
  }
  std::size_t known_none = 0;
  for (const std::size_t piece : {1, 5, 9, 13, 64}) {
    for (const bool skipping : {false, true}) known_none += CheckLineHolds(list, piece, skipping);
  }
  EXPECT_GT(known_none, 0u);
}

// Two searches of one reader for other keywords keep what each found apart.
TEST_F(KeywordSearchTest, SearchesForOtherKeywordsKeepApart) {
  static constexpr std::string_view kPoint[] = {"Point,"};
  const std::string list = ",1,Host,x\r\nPoint,2\r\n,3\r\nRegion,4\r\nPoint,5,Zone,\r\n";
  LineReader file;
  file.Attach("list", std::make_unique<MemorySource>(list, /*seekable=*/false));
  KeywordSearch sections(&file, kKeywords);
  KeywordSearch points(&file, kPoint);
  std::uint64_t number = 0;
  while (!file.AtEnd()) {
    ++number;
    const bool no_point = points.NextLineHoldsNone(number);
    const bool no_section = sections.NextLineHoldsNone(number);
    const ByteView line = file.ReadLine();
    EXPECT_EQ(points.LineHolds(line, 0), line.Contains("Point,")) << line.View();
    EXPECT_EQ(sections.LineHolds(line, 0), line.Contains("Host,")) << line.View();
    EXPECT_EQ(sections.LineHolds(line, 1), line.Contains("Region,")) << line.View();
    EXPECT_EQ(no_point && line.Contains("Point,"), false) << line.View();
    EXPECT_EQ(no_section && (line.Contains("Host,") || line.Contains("Region,") ||
                             line.Contains("Zone,")),
              false)
        << line.View();
  }
}

}  // namespace
}  // namespace nodrix
