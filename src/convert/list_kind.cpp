#include "convert/list_kind.h"

#include <cstdint>
#include <cstring>
#include <memory>

#include "bytes/text_bytes.h"
#include "convert/keyword_search.h"
#include "convert/nodelist.h"
#include "convert/nodelist_line.h"
#include "convert/point_list.h"
#include "convert/sections.h"
#include "entry/entry_fields.h"
#include "source/memory_source.h"

namespace nodrix {

namespace {

// The sink of the walk through a list's opening: it notes that the walk
// would write a line, and writes none.
struct WriteNoted {
  bool wrote = false;

  void Separator() { wrote = true; }
  void Node(const EntryFields&, std::uint64_t) { wrote = true; }
  void Point(const EntryFields&, std::uint64_t) { wrote = true; }
  void PassOver(std::uint64_t, const char*) {}
};

// What the whole lines of an opening tell: a kind, or nothing yet.
enum class Told { kNodelist, kPointList, kNothing };

// How many bytes of `held` the lines that end in it take: up to its last
// CR or LF, or to the Ctrl-Z that ends the data (the last byte held, if
// any). The bytes after them are the opening of a line that may go on.
std::size_t WholeLinesSize(ByteView held) {
  for (std::size_t i = held.size; i > 0; --i) {
    const unsigned char byte = held[i - 1];
    if (byte == kCr || byte == kLf || byte == kCtrlZ) return i;
  }
  return 0;
}

// Reads the lines `lines` holds as a reader reads a list, and walks each
// as the nodelist converter walks it with `selectors`, up to the first
// line that tells the kind: a "Boss," line a point list; a line that opens
// with "Zone,", "Region," or "Host,", one whose walk would write or that
// ends the walk, a nodelist.
Told TellFromLines(ByteView lines, std::span<const ByteView> selectors) {
  LineReader reader;
  reader.Attach("opening", std::make_unique<MemorySource>(lines.View(), /*seekable=*/false));
  SectionWalk walk(selectors);
  KeywordSearch search(&reader, kSectionWords);
  WriteNoted sink;
  std::uint64_t line_number = 0;
  while (!reader.AtEnd()) {
    const bool holds_no_keyword = search.NextLineHoldsNone(line_number + 1);
    const ByteView line = reader.ReadLine();
    ++line_number;
    if (line.StartsWith("Boss,")) return Told::kPointList;
    if (!WalkLine(&walk, line, line_number, holds_no_keyword, &sink)) return Told::kNodelist;
    if (OpensWithSectionWord(line) || sink.wrote) return Told::kNodelist;
  }
  return Told::kNothing;
}

}  // namespace

ListKind TellListKind(LineReader* input, std::span<const ByteView> selectors) {
  if (selectors.empty()) return ListKind::kPointList;
  const ByteView held = WithoutByteOrderMark(input->Unread());
  const std::size_t whole = WholeLinesSize(held);
  switch (TellFromLines(held.First(whole), selectors)) {
    case Told::kNodelist:
      return ListKind::kNodelist;
    case Told::kPointList:
      return ListKind::kPointList;
    case Told::kNothing:
      break;
  }
  // No whole line told: the line held in part tells a point list by its
  // opening alone; any other list is a nodelist.
  return held.From(whole).StartsWith("Boss,") ? ListKind::kPointList : ListKind::kNodelist;
}

Conversion ConvertByKind(LineReader* input, const RunContext& run) {
  if (TellListKind(input, run.selectors) == ListKind::kPointList)
    return ConvertPointList(input, run);
  return ConvertNodelist(input, run);
}

}  // namespace nodrix
