// What a line of a nodelist is: a comment, a line that opens with the
// keyword of a section ("Zone,", "Region,", "Host,") or holds one, a
// "Point," line, or an entry whose number follows its first comma. The
// tests here look at the line alone; which section it opens or ends is the
// walk's (sections.h). Lines are views into the read buffer (line_reader.h).

#ifndef NODRIX_CONVERT_NODELIST_LINE_H_
#define NODRIX_CONVERT_NODELIST_LINE_H_

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "bytes/byte_view.h"
#include "bytes/field_bytes.h"
#include "bytes/short_text.h"
#include "entry/entry_fields.h"
#include "entry/field_scan.h"

namespace nodrix {

inline constexpr std::size_t kHostKeywordLength = 5;    // "Host,"
inline constexpr std::size_t kRegionKeywordLength = 7;  // "Region,"
inline constexpr std::size_t kZoneKeywordLength = 5;    // "Zone,"
inline constexpr std::size_t kPointKeywordLength = 6;   // "Point,"

// What a line must hold to start or aim at a section: "Zone," starts only
// zone lines, but is searched for anywhere, which passes over fewer. The
// converter's one search for them (keyword_search.h) tells which lines hold
// none of them; the walk looks for the first two (the words of any section
// header) in a line that holds one.
inline constexpr std::string_view kSectionWords[] = {"Host,", "Region,", "Zone,"};
inline constexpr std::size_t kHostWord = 0;
inline constexpr std::size_t kRegionWord = 1;

// The keywords a line opens with, as far as sections go; or, as the walk
// also uses it, the keywords a line holds anywhere.
struct LineKind {
  bool zone = false;
  bool host = false;
  bool region = false;
};

// The section keyword that `line` opens with, if any.
inline LineKind KindOf(ByteView line) {
  return {line.StartsWith("Zone,"), line.StartsWith("Host,"), line.StartsWith("Region,")};
}

// True for a line that gives nothing wherever it stands: an empty line, or
// a comment (';' first).
inline bool IsComment(ByteView line) { return line.Empty() || line[0] == ';'; }

// True when the line opens with "Zone,", "Host," or "Region,". Tested by
// its first byte first: most lines open with a comma.
inline bool OpensWithSectionWord(ByteView line) {
  switch (line[0]) {
    case 'Z':
      return line.StartsWith("Zone,");
    case 'H':
      return line.StartsWith("Host,");
    case 'R':
      return line.StartsWith("Region,");
    default:
      return false;
  }
}

// True for a "Point," line: a point of the node line above it, whatever
// its other fields hold.
inline bool IsPointLine(ByteView line) { return line.StartsWith("Point,"); }

// Where the first comma of a line stands, before the entry's number;
// line.size when it has none (it then gives nothing). Most lines open with
// their comma: it is then found without a search; the rest have it after
// a keyword of a few bytes, among the bits of their first 16 bytes.
inline std::size_t EntryComma(ByteView line) {
  if (!line.Empty() && line[0] == ',') return 0;
  constexpr std::size_t kKeywordRoom = 16;
  const std::uint64_t commas = CommaBits64(line.data, std::min(line.size, kKeywordRoom));
  if (commas != 0) return static_cast<std::size_t>(std::countr_zero(commas));
  return line.size > kKeywordRoom ? FindComma(line, kKeywordRoom) : line.size;
}

// The number of a zone line: its field after "Zone,", up to the next comma
// (empty for a line cut short).
ByteView ZoneNumber(ByteView line);

// The net number that a header gives: its field from `column` (past
// "Host," or "Region,", or 0 for a line that only holds a header's
// keyword) up to the next comma; empty when the line ends before `column`.
ByteView HeaderNumber(ByteView line, std::size_t column);

// Takes a "Point," line apart: returns its number, and puts the fields
// after it in `fields` (TakeEntryFields).
ByteView TakePointFields(ByteView line, EntryFields* fields);

// A keyword, a number and a comma, as searched for in a line. It has room
// for a whole ShortText, so it is never cut (and then never found).
struct Needle {
  char text[ShortText::kCapacity + 8];
  std::size_t length = 0;

  // Makes the needle `keyword` `number` ","; a number longer than a
  // ShortText is cut, as no line of a list holds it.
  void Set(std::string_view keyword, ByteView number);
  std::string_view View() const { return {text, length}; }
};

}  // namespace nodrix

#endif  // NODRIX_CONVERT_NODELIST_LINE_H_
