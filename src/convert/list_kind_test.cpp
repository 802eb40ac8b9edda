/*
 * Runs TellListKind over small lists built in memory and checks the kind it answers from the bytes
 * the reader holds. One table gives each list its selectors and expected kind, and is run with
 * several read sizes; a second test puts the deciding line at or past the end of the reader's
 * buffer. Both depend on comment lines sized to the byte, so that a chosen number of bytes of the
 * next line is still held.
 */
#include "convert/list_kind.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "source/gathering_source.h"
#include "source/memory_source.h"
#include "textfile/line_reader.h"

namespace nodrix {
namespace {

// Comment lines that fill the reader's buffer up to `room` bytes before
// its end.
std::string CommentsUpTo(std::size_t room) {
  std::string lines;
  // The comments take exactly this many bytes, so the first `room` bytes of what follows them
  // still fit in the buffer.
  const std::size_t size = LineReader::kBufferSize - room;
  while (lines.size() + 100 < size) lines += ";" + std::string(97, 'c') + "\r\n";
  // The last line takes the 1 to 100 bytes left: for a size of 250, two lines of 100 and one of 50
  // with 47 c's. At least 3 must be left, for the semicolon, CR and LF; with fewer the unsigned
  // count wraps.
  lines += ";" + std::string(size - lines.size() - 3, 'c') + "\r\n";
  return lines;
}

struct KindCase {
  const char* what;
  std::string list;
  // Empty makes any list a point list, before a byte is looked at.
  std::vector<std::string> selectors;
  ListKind kind;
};

// Lists, each with its selectors and the kind it is.
std::vector<KindCase> KindCases() {
  const std::string boss = "Boss,2:461/12\r\n,1,S,L,Ann\r\n";
  const std::string zone = "Zone,2,Europe,S,Zone_Coord\r\nHost,461,N,T,Host_Coord\r\n,1,S,L,Bo\r\n";
  // Some cases turn on the walk and not on the opening word: "461,Host,461,T,Odd_Node" makes a
  // nodelist for 461, where it would write, but is passed by for 5020, so the Boss line after it
  // decides. Room for 9 bytes leaves "Boss,2:46" held, enough to tell without the line's end.
  return {
      {"a Boss line first", boss, {"461"}, ListKind::kPointList},
      {"no selectors", zone, {}, ListKind::kPointList},
      {"a Zone line first", zone, {"461"}, ListKind::kNodelist},
      {"comments, then a Boss line", ";A point list\r\n;for net 461\r\n\r\n" + boss, {"461"},
       ListKind::kPointList},
      {"comments, then a Zone line", ";A nodelist\r\n;S\r\n" + zone, {"00"}, ListKind::kNodelist},
      {"a byte-order mark before a Boss line", "\xEF\xBB\xBF" + boss, {"461"},
       ListKind::kPointList},
      {"a byte-order mark before a Zone line", "\xEF\xBB\xBF" + zone, {"461"},
       ListKind::kNodelist},
      {"points and nodes, then a Boss line", "Point,9,S,L,Orphan\r\nPvt,3,S,L,Di\r\n" + boss,
       {"461"}, ListKind::kPointList},
      {"a Region line before a Boss line", "Region,46,R,T,Reg\r\n" + boss, {"461"},
       ListKind::kNodelist},
      {"a Host line before the first Boss line that writes an entry",
       "461,Host,461,T,Odd_Node\r\n" + boss, {"461"}, ListKind::kNodelist},
      {"a Host line before the first Boss line that writes for 00",
       "00,Host,00,T,Odd_Node\r\n" + boss, {"00"}, ListKind::kNodelist},
      {"a Host line of another net before the first Boss line",
       "461,Host,461,T,Odd_Node\r\n" + boss, {"5020"}, ListKind::kPointList},
      {"a Host line that writes nothing before the first Boss line",
       "461,Host,461\r\n" + boss, {"461"}, ListKind::kPointList},
      {"a line that is no Boss line", "Boss\r\nBoss ,2:461/1\r\n" + zone, {"461"},
       ListKind::kNodelist},
      {"no header line", ";only\r\n,1,S,L,Ann\r\n", {"461"}, ListKind::kNodelist},
      {"nothing", "", {"461"}, ListKind::kNodelist},
      {"a Ctrl-Z before a Boss line", ";x\r\n\x1A" + boss, {"461"}, ListKind::kNodelist},
      {"a Boss line without a line end", ";x\r\nBoss,2:461/12", {"461"}, ListKind::kPointList},
      {"a Boss line after lines that fill the buffer but for it",
       CommentsUpTo(boss.size()) + boss, {"461"}, ListKind::kPointList},
      {"a Boss line begun at the buffer's end", CommentsUpTo(9) + boss, {"461"},
       ListKind::kPointList},
      {"a Zone line begun at the buffer's end", CommentsUpTo(9) + zone, {"461"},
       ListKind::kNodelist},
  };
}

// The table of lists, each read in whole reads and from a pipe in pieces as
// the run reads it.
TEST(TellListKindTest, TellsEachListItsKind) {
  for (const KindCase& c : KindCases()) {
    std::vector<ByteView> selectors;
    for (const std::string& selector : c.selectors) selectors.push_back(ByteView::Of(selector));
    for (const std::size_t piece : {std::size_t{0}, std::size_t{1}, std::size_t{7}}) {
      LineReader input;
      // The kind is told from the bytes held alone, so pieces of 1 or 7 bytes have to be gathered
      // before the opening can be judged.
      input.Attach("list", std::make_unique<GatheringSource>(
                               std::make_unique<MemorySource>(c.list, /*seekable=*/false, piece)));
      // A copy, as the view points into the reader's buffer.
      const std::string held(input.Unread().View());
      EXPECT_EQ(TellListKind(&input, selectors), c.kind) << c.what << ", pieces of " << piece;
      // Nothing was consumed.
      EXPECT_EQ(std::string(input.Unread().View()), held) << c.what;
      // A list with nothing held also counts as a nodelist, so the kind alone would not show a
      // failed read.
      EXPECT_TRUE(input.Close().ok()) << c.what;
    }
  }
}

// A deciding line that lies past the bytes held leaves the list a
// nodelist, as does one whose opening is held too short to tell.
TEST(TellListKindTest, ADecidingLinePastTheBytesHeldLeavesANodelist) {
  const std::string boss = "Boss,2:461/12\r\n,1,S,L,Ann\r\n";
  const ByteView selectors[] = {ByteView::Of(std::string_view("461"))};
  // With room 0 no byte of the Boss line is held; with room 3 only "Bos" is, two short of "Boss,".
  for (const std::string& list : {CommentsUpTo(0) + boss, CommentsUpTo(3) + boss}) {
    LineReader input;
    input.Attach("list", std::make_unique<MemorySource>(list, /*seekable=*/false));
    EXPECT_EQ(TellListKind(&input, selectors), ListKind::kNodelist);
    EXPECT_TRUE(input.Close().ok());
  }
}

}  // namespace
}  // namespace nodrix
