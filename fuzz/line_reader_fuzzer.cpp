// Fuzzes the line reader and writer: arbitrary bytes are read as a text file
// with reads (and writes) cut into pieces of a size the input chooses, the
// lines are compared with an independent model of the line rules, and
// writing them back must give each line followed by CR LF. The nodelist
// converter's search of the reader's buffer (convert/keyword_search.h)
// must pass over only lines without a section keyword, and answer whether a
// line holds one as a search of it would. Lines consumed whole from the
// bytes the reader holds, between lines read, are the lines of the file. A
// filler line can move the bytes across the end of the first 64 KiB buffer.
//
// Input: one byte for the piece size (0: whole blocks), one for the filler
// (0: none; n: a line of 65534 - 2n bytes before the rest, read and written
// in whole blocks), then the file.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/keyword_search.h"
#include "fuzz_support.h"
#include "system/file_ops.h"
#include "textfile/line_reader.h"
#include "textfile/line_writer.h"

namespace {

using nodrix_fuzz::Require;

std::size_t piece = 0;

nodrix::ErrorCode ReadInPieces(nodrix::FileHandle fd, void* buffer, std::size_t count,
                               std::size_t* got) {
  return nodrix::SystemFileOps().read(fd, buffer, piece != 0 && count > piece ? piece : count,
                                      got);
}

nodrix::ErrorCode WriteInPieces(nodrix::FileHandle fd, const void* buffer, std::size_t count,
                                std::size_t* wrote) {
  return nodrix::SystemFileOps().write(fd, buffer, piece != 0 && count > piece ? piece : count,
                                       wrote);
}

// The seam the files are read and written through: the system's, its reads
// and writes cut into pieces.
const nodrix::FileOps& InPieces() {
  static const nodrix::FileOps files = [] {
    nodrix::FileOps ops = nodrix::SystemFileOps();
    ops.read = ReadInPieces;
    ops.write = WriteInPieces;
    return ops;
  }();
  return files;
}

// The keywords of the search, as the nodelist converter asks for them.
constexpr std::string_view kNeedles[] = {"Host,", "Region,", "Zone,"};

// The end of the first whole line of `unread`, its line end included, or 0
// when its end is not known there (none, or a CR that closes the bytes).
std::size_t EndOfFirstLine(std::string_view unread) {
  const std::size_t stop = unread.find_first_of("\r\n");
  if (stop == std::string_view::npos) return 0;
  if (unread[stop] == '\n') return stop + 1;
  if (stop + 1 == unread.size()) return 0;
  return stop + (unread[stop + 1] == '\n' ? 2 : 1);
}

// Reads the lines, every other one consumed from the bytes the reader
// holds (Unread, Consume) where it ends among them, the others read. The
// lines consumed are kept as the bytes Unread showed of them, cut at 255.
std::vector<std::string> ReadLinesConsuming(const std::string& path, std::size_t limit) {
  nodrix::LineReader file;
  file.Open(InPieces(), path);
  std::vector<std::string> lines;
  while (!file.AtEnd()) {
    const std::string_view unread = file.Unread().View();
    const std::size_t end = lines.size() % 2 == 0 ? EndOfFirstLine(unread) : 0;
    if (end != 0) {
      const std::size_t length = unread.find_first_of("\r\n");
      lines.emplace_back(unread.substr(0, std::min(length, nodrix::ShortText::kCapacity)));
      file.Consume(end);
    } else {
      lines.emplace_back(file.ReadLine().View());
    }
    Require(lines.size() <= limit, "the reader does not advance when consuming");
  }
  Require(file.Close().ok(), "consuming failed");
  return lines;
}

bool HoldsNeedle(std::string_view line) {
  for (const char* needle : {"Host,", "Region,", "Zone,"}) {
    if (line.find(needle) != std::string::npos) return true;
  }
  return false;
}

// LineHolds answers as a search of the line, for the line and for the rest
// of it after five bytes; NextLineHoldsNone, asked before the line was
// read (`holds_none`), rules out the keywords only where the search finds
// none of them.
void RequireLineHoldsAsSearched(const nodrix::KeywordSearch& search, bool holds_none,
                                nodrix::ByteView line) {
  for (const nodrix::ByteView view : {line, line.From(5)}) {
    Require(!holds_none || !HoldsNeedle(view.View()),
            "NextLineHoldsNone rules out a needle that a search of the line finds");
    for (std::size_t i = 0; i < 2; ++i) {
      Require(search.LineHolds(view, i) == view.Contains(kNeedles[i]),
              "LineHolds differs from a search of the line");
    }
  }
}

// Every line takes at least one byte, so more lines than `limit` bytes
// would mean that the reader stopped advancing.
std::vector<std::string> ReadLines(const std::string& path, std::size_t limit) {
  nodrix::LineReader file;
  file.Open(InPieces(), path);
  nodrix::KeywordSearch search(&file, kNeedles);
  std::vector<std::string> lines;
  while (!file.AtEnd()) {
    const bool holds_none = search.NextLineHoldsNone(lines.size() + 1);
    const nodrix::ByteView line = file.ReadLine();
    Require(line.size <= nodrix::ShortText::kCapacity, "a line holds more than 255 bytes");
    RequireLineHoldsAsSearched(search, holds_none, line);
    lines.emplace_back(line.View());
    Require(lines.size() <= limit, "the reader does not advance");
  }
  Require(file.ReadLine().Empty(), "a read past the end gave bytes");
  Require(file.Close().ok(), "reading failed");
  return lines;
}

// Passes over the lines without a section keyword and reads the next one,
// as the nodelist converter does, until the end; counts in *passed the
// lines passed over, as KeywordSearch::SkipLinesWithout tells them.
std::vector<std::string> ReadLinesSkipping(const std::string& path, std::size_t limit,
                                           std::size_t* passed) {
  nodrix::LineReader file;
  file.Open(InPieces(), path);
  nodrix::KeywordSearch search(&file, kNeedles);
  std::vector<std::string> lines;
  *passed = 0;
  for (;;) {
    *passed += search.SkipLinesWithout();
    if (file.AtEnd()) break;
    const bool holds_none = search.NextLineHoldsNone(*passed + lines.size() + 1);
    const nodrix::ByteView line = file.ReadLine();
    RequireLineHoldsAsSearched(search, holds_none, line);
    lines.emplace_back(line.View());
    Require(lines.size() <= limit, "the reader does not advance when skipping");
  }
  Require(file.Close().ok(), "skipping failed");
  return lines;
}

// The lines read between skips are lines of the file in their order, and
// every line passed over holds no keyword.
void RequireSkippedLinesHoldNoNeedle(const std::vector<std::string>& lines,
                                     const std::vector<std::string>& kept) {
  std::size_t k = 0;
  for (const std::string& line : lines) {
    if (k < kept.size() && kept[k] == line) {
      ++k;
      continue;
    }
    Require(!HoldsNeedle(line), "a line with a keyword was passed over");
  }
  Require(k == kept.size(), "skipping gave lines that are not the file's, in its order");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  nodrix_fuzz::Cursor cursor(data, size);
  piece = cursor.Byte();
  const std::size_t shift = cursor.Byte();
  if (shift != 0) piece = 0;
  const std::string filler =
      shift == 0 ? std::string() : std::string(65534 - 2 * shift, 'f') + "\r\n";
  const std::string bytes = filler + cursor.Rest();

  const std::string in = nodrix_fuzz::ScratchPath("lines");
  nodrix_fuzz::WriteWholeFile(in, bytes);
  const std::vector<std::string> lines = ReadLines(in, bytes.size());
  Require(lines == nodrix_fuzz::ModelLines(bytes), "the lines read differ from the line rules");
  Require(ReadLines(in, bytes.size()) == lines, "a second reading gave other lines");
  std::size_t passed = 0;
  const std::vector<std::string> kept = ReadLinesSkipping(in, bytes.size(), &passed);
  RequireSkippedLinesHoldNoNeedle(lines, kept);
  Require(passed + kept.size() == lines.size(), "the lines passed over are miscounted");
  Require(ReadLinesConsuming(in, bytes.size()) == lines,
          "the lines consumed and read differ from the lines read");

  const std::string out = nodrix_fuzz::ScratchPath("written");
  nodrix::LineWriter file;
  file.Create(InPieces(), out);
  // The filler goes out whole, so that the lines after it meet the end of
  // the write buffer.
  file.Write(filler);
  std::string expected = filler;
  nodrix::ShortText text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Both forms of WriteLine, a plain Write before the line end, and a
    // line built in place.
    text.Assign(lines[i]);
    if (i % 4 == 3) {
      // Built in place, as the alias lines are.
      lines[i].copy(reinterpret_cast<char*>(file.BeginLine()), lines[i].size());
      file.EndLine(lines[i].size());
    } else if (i % 3 == 0) {
      file.WriteLine(text);
    } else if (i % 3 == 1) {
      file.WriteLine(lines[i]);
    } else {
      file.Write(text);
      file.WriteLine();
    }
    expected += lines[i];
    expected += "\r\n";
  }
  Require(file.Close().ok(), "writing failed");
  const std::string written = nodrix_fuzz::ReadWholeFile(out);
  Require(written == expected, "the written file is not the lines with CR LF");
  nodrix_fuzz::RequireAliasLines(std::string_view(written).substr(filler.size()));
  Require(ReadLines(out, written.size()) == nodrix_fuzz::ModelLines(written),
          "the written lines do not read back by the line rules");
  return 0;
}
