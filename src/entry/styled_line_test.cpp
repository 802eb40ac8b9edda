/*
 * Builds lines from sample entries and compares each result, its bytes or the reason it was
 * refused, with an expectation spelled out in the test. Build is the common path: TemplateOf picks
 * and prepares the pattern, StyleOf turns format and code page into a style, BuildStyledLine
 * writes into a local buffer, and the outcome is folded into an Expected. The first test crosses a
 * table of entries with the formats of kRows, matched by index, so the two tables must change
 * together. The later tests keep one EntryFields and change it or the page between checks, so the
 * order of their statements matters.
 */
#include "entry/styled_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/configuration.h"

namespace nodrix {
namespace {

// The view points into `s` and owns nothing, so the string must outlive every use of the view. The
// callers pass strings held in their case tables, which last through the loop.
ByteView View(const std::string& s) { return ByteView::Of(s); }

// The template of `kind` that a run prepares for `format` without a
// "For_Line ": the format's own line, or the default alias templates.
Template TemplateOf(const Format& format, EntryKind kind) {
  const std::string_view line = kind == EntryKind::kPoint ? format.point_line : format.node_line;
  // A format's own line is prepared without hardening and with no address in front, so the line
  // built holds only what the pattern spells.
  if (!line.empty()) return PrepareLineTemplate(ByteView::Of(line), kind);
  const char* alias = kind == EntryKind::kPoint ? kDefaultPointTemplate : kDefaultNodeTemplate;
  // The alias templates take the other route: the pattern is hardened, and the address and a plain
  // blank go before it. That is where the leading "2:5020/52 " of the alias lines comes from.
  return PrepareTemplate(ByteView::Of(alias), kind);
}

// A line expected: its bytes, or why none is built.
struct Expected {
  LineRefusal refused = LineRefusal::kNone;
  std::string line;
};
Expected Line(std::string line) { return {LineRefusal::kNone, std::move(line)}; }
// The text of a refusal is empty because Build returns no bytes with one; both members then
// compare equal.
const Expected kForbidden = {LineRefusal::kForbiddenByte, ""};
const Expected kTooLong = {LineRefusal::kTooLong, ""};

// The line of `fields` of `kind` in `format` and `page`, checked to fit
// its 255 bytes, or why there is none.
Expected Build(const Format& format, CodePage page, EntryKind kind, const EntryFields& fields) {
  const Template t = TemplateOf(format, kind);
  unsigned char out[ShortText::kCapacity];
  const StyledLine line = BuildStyledLine(t, fields, StyleOf(format, page), out);
  EXPECT_LE(line.length, ShortText::kCapacity);
  // The buffer is not read after a refusal: a forbidden byte is found before anything is written,
  // and a line that grew too long may have left its first part in `out`.
  if (line.refused != LineRefusal::kNone) return {line.refused, ""};
  // No zero byte ends the line, so the length alone says where it stops.
  return Line(std::string(reinterpret_cast<const char*>(out), line.length));
}

// The table's formats that the cases write each entry in.
struct Row {
  const char* what;
  const Format* format;
  CodePage page;
};
const Row kRows[] = {
    {"golded", FormatNamed("golded"), CodePage::kNone},
    {"msged", FormatNamed("msged"), CodePage::kNone},
    {"lbdb", FormatNamed("lbdb"), CodePage::kNone},
    {"alias in cp866", &kAliasFormat, CodePage::kCp866},
};
// Taken from the type of kRows, so it is a constant that can size EntryCase::expected, and a new
// row widens every case.
constexpr std::size_t kRowCount = std::size(kRows);

struct EntryCase {
  const char* what;
  EntryKind kind;
  std::string zone, net, node, point;
  std::string full_name;
  std::string macro;  // as the table's writer would make it
  // A case that lists fewer outcomes than there are rows still compiles: the rest become kNone
  // with an empty line, which no format here builds, so the gap shows as a failed comparison.
  Expected expected[kRowCount];  // in the order of kRows
};

// "Иван Петров" in CP866, and in UTF-8.
const std::string kIvanCp866 = "\x88\xA2\xA0\xAD \x8F\xA5\xE2\xE0\xAE\xA2";
// Ten letters and the blank between the words take two bytes each, 22 in place of the 11 in CP866.
// The blank is C2 A0 here because the alias format writes a name's separators as hard blanks.
const std::string kIvanUtf8 =
    "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\xC2\xA0\xD0\x9F\xD0\xB5\xD1\x82\xD1\x80\xD0\xBE\xD0\xB2";
// U+00A0, the hard blank in UTF-8.
const std::string kNbsp = "\xC2\xA0";

TEST(StyledLineTest, EachFormatWritesEachEntry) {
  // A name of one word that makes the alias line of a node exactly 255
  // bytes, and one a byte longer.
  const std::string n241(241, 'n');
  // In the alias row "2:5020/52 52" takes 12 bytes and U+00A0 two, so 241 letters give 12 + 2 +
  // 241 = 255, the last length that fits, and 242 give 256.
  const std::string n242(242, 'n');
  // The macro for both long names. The other formats overflow with either name: golded needs 19 +
  // 1 + 241 + 1 + 9 = 271 bytes for the shorter one.
  const std::string m19(19, 'n');
  // Each format refuses different bytes: golded the comma, msged the quote and the semicolon, lbdb
  // the TAB. One name can therefore be refused in one column and written unchanged in the next. A
  // TAB does not separate words, so it stays a TAB where it is allowed. The numbers past 65535
  // pass because the fields are text, copied with no conversion.
  const std::vector<EntryCase> cases = {
      {"a node", EntryKind::kNode, "2", "5020", "52", "", "Ann Lee", "annlee",
       {Line("annlee,Ann Lee,2:5020/52"), Line("Alias annlee \"Ann Lee\" 2:5020/52"),
        Line("Ann_Lee@f52.n5020.z2.fidonet.org\tAnn Lee\tNight Owl"),
        Line("2:5020/52 52" + kNbsp + "Ann" + kNbsp + "Lee")}},
      {"a point", EntryKind::kPoint, "2", "5020", "52", "3", "Bob_Stone", "bobstone",
       {Line("bobstone,Bob Stone,2:5020/52.3"), Line("Alias bobstone \"Bob Stone\" 2:5020/52.3"),
        Line("Bob_Stone@p3.f52.n5020.z2.fidonet.org\tBob Stone\tSouth Butovo"),
        Line("2:5020/52.3 52.3" + kNbsp + "Bob" + kNbsp + "Stone")}},
      {"a name of one word", EntryKind::kNode, "2", "5020", "52", "", "Cher", "cher",
       {Line("cher,Cher,2:5020/52"), Line("Alias cher \"Cher\" 2:5020/52"),
        Line("Cher@f52.n5020.z2.fidonet.org\tCher\tNight Owl"),
        Line("2:5020/52 52" + kNbsp + "Cher")}},
      {"a name holding '\"'", EntryKind::kNode, "2", "5020", "52", "", "Ann \"Red\" Lee",
       "ann\"red\"lee",
       {Line("ann\"red\"lee,Ann \"Red\" Lee,2:5020/52"), kForbidden,
        Line("Ann_\"Red\"_Lee@f52.n5020.z2.fidonet.org\tAnn \"Red\" Lee\tNight Owl"),
        Line("2:5020/52 52" + kNbsp + "Ann" + kNbsp + "\"Red\"" + kNbsp + "Lee")}},
      {"a name holding ';'", EntryKind::kPoint, "2", "5020", "52", "3", "Ann;Lee", "ann;lee",
       {Line("ann;lee,Ann;Lee,2:5020/52.3"), kForbidden,
        Line("Ann;Lee@p3.f52.n5020.z2.fidonet.org\tAnn;Lee\tSouth Butovo"),
        Line("2:5020/52.3 52.3" + kNbsp + "Ann;Lee")}},
      {"a name holding ','", EntryKind::kNode, "2", "5020", "52", "", "Lee, Ann", "lee,ann",
       {kForbidden, Line("Alias lee,ann \"Lee, Ann\" 2:5020/52"),
        Line("Lee,_Ann@f52.n5020.z2.fidonet.org\tLee, Ann\tNight Owl"),
        Line("2:5020/52 52" + kNbsp + "Lee," + kNbsp + "Ann")}},
      {"a name holding a TAB", EntryKind::kNode, "2", "5020", "52", "", "Ann\tLee", "annlee",
       {Line("annlee,Ann\tLee,2:5020/52"), Line("Alias annlee \"Ann\tLee\" 2:5020/52"),
        kForbidden, Line("2:5020/52 52" + kNbsp + "Ann\tLee")}},
      {"a name holding a hard blank", EntryKind::kPoint, "2", "5020", "52", "3", "Ann\xFFLee",
       "annlee",
       {Line("annlee,Ann Lee,2:5020/52.3"), Line("Alias annlee \"Ann Lee\" 2:5020/52.3"),
        Line("Ann_Lee@p3.f52.n5020.z2.fidonet.org\tAnn Lee\tSouth Butovo"),
        Line("2:5020/52.3 52.3" + kNbsp + "Ann" + kNbsp + "Lee")}},
      {"a name whose alias line is 255 bytes", EntryKind::kNode, "2", "5020", "52", "", n241,
       m19,
       {kTooLong, kTooLong, kTooLong, Line("2:5020/52 52" + kNbsp + n241)}},
      {"a name whose alias line would be 256 bytes", EntryKind::kNode, "2", "5020", "52", "",
       n242, m19, {kTooLong, kTooLong, kTooLong, kTooLong}},
      {"a name in CP866", EntryKind::kNode, "2", "5020", "52", "", kIvanCp866,
       "\x88\xA2\xA0\xAD\x8F\xA5\xE2\xE0\xAE\xA2",
       {Line("\x88\xA2\xA0\xAD\x8F\xA5\xE2\xE0\xAE\xA2," + kIvanCp866 + ",2:5020/52"),
        Line("Alias \x88\xA2\xA0\xAD\x8F\xA5\xE2\xE0\xAE\xA2 \"" + kIvanCp866 + "\" 2:5020/52"),
        Line("\x88\xA2\xA0\xAD_\x8F\xA5\xE2\xE0\xAE\xA2@f52.n5020.z2.fidonet.org\t" +
             kIvanCp866 + "\tNight Owl"),
        Line("2:5020/52 52" + kNbsp + kIvanUtf8)}},
      {"numbers past 65535", EntryKind::kPoint, "21", "70000", "65536", "100000", "Ann Lee",
       "annlee",
       {Line("annlee,Ann Lee,21:70000/65536.100000"),
        Line("Alias annlee \"Ann Lee\" 21:70000/65536.100000"),
        Line("Ann_Lee@p100000.f65536.n70000.z21.fidonet.org\tAnn Lee\tSouth Butovo"),
        Line("21:70000/65536.100000 65536.100000" + kNbsp + "Ann" + kNbsp + "Lee")}},
      {"a name holding a macro", EntryKind::kNode, "2", "5020", "52", "", "Bo &station&address",
       "bo&station&address",
       {Line("bo&station&address,Bo &station&address,2:5020/52"),
        Line("Alias bo&station&address \"Bo &station&address\" 2:5020/52"),
        Line("Bo_&station&address@f52.n5020.z2.fidonet.org\tBo &station&address\tNight Owl"),
        Line("2:5020/52 52" + kNbsp + "Bo" + kNbsp + "&station&address")}},
  };
  for (const EntryCase& c : cases) {
    EntryFields f;
    f.zone = View(c.zone);
    f.net = View(c.net);
    f.node = View(c.node);
    // Empty for a node, whose templates write no point.
    f.point = View(c.point);
    f.station = ByteView::Of("Night Owl");
    // The underscore shows that lbdb writes the location as a name: it comes out as "South Butovo"
    // in the point lines. The node lines write the station instead.
    f.location = ByteView::Of("South_Butovo");
    f.full_name = View(c.full_name);
    f.macro = View(c.macro);
    for (std::size_t row = 0; row < kRowCount; ++row) {
      const Expected built = Build(*kRows[row].format, kRows[row].page, c.kind, f);
      const Expected& expected = c.expected[row];
      // Refusal and text are compared apart, so a failure tells a wrong reason from wrong bytes.
      EXPECT_EQ(built.refused, expected.refused) << c.what << " in " << kRows[row].what;
      EXPECT_EQ(built.line, expected.line) << c.what << " in " << kRows[row].what;
    }
  }
}

// A byte a field may not hold refuses the line in whichever value it
// stands: the station and the location that lbdb writes, the name inside
// its address.
TEST(StyledLineTest, AForbiddenByteInAnyValueWritten) {
  const Format& lbdb = *FormatNamed("lbdb");
  EntryFields f;
  f.zone = ByteView::Of("2");
  f.net = ByteView::Of("5020");
  f.node = ByteView::Of("52");
  f.point = ByteView::Of("3");
  f.full_name = ByteView::Of("Ann Lee");
  // This TAB stays in place for the rest of the test. The point line below is built in spite of
  // it, since only the fields that a template's steps write are searched.
  f.station = ByteView::Of("Night\tOwl");
  f.location = ByteView::Of("Moscow");
  EXPECT_EQ(Build(lbdb, CodePage::kNone, EntryKind::kNode, f).refused,
            LineRefusal::kForbiddenByte)
      << "a TAB in a node's station";
  EXPECT_EQ(Build(lbdb, CodePage::kNone, EntryKind::kPoint, f).line,
            "Ann_Lee@p3.f52.n5020.z2.fidonet.org\tAnn Lee\tMoscow")
      << "a point's line writes no station";
  f.location = ByteView::Of("Mos\tcow");
  EXPECT_EQ(Build(lbdb, CodePage::kNone, EntryKind::kPoint, f).refused,
            LineRefusal::kForbiddenByte)
      << "a TAB in a point's location";
  const Template address_only = PrepareLineTemplate(ByteView::Of("<&address>"), EntryKind::kNode);
  // Station and location still hold TABs, but this template writes neither, so the refusal can
  // come only from the name. The name is searched because lbdb writes the Internet address; a
  // FidoNet address holds no name.
  f.full_name = ByteView::Of("Ann\tLee");
  unsigned char out[ShortText::kCapacity];
  // Called directly, since Build would use the format's own line in place of this template.
  EXPECT_EQ(BuildStyledLine(address_only, f, StyleOf(lbdb, CodePage::kNone), out).refused,
            LineRefusal::kForbiddenByte)
      << "a TAB in the name inside the gateway address";
}

// In KOI8-R and Latin-1 the byte 0xFF of a name is a letter, written as
// its character; in the DOS pages it is the hard blank. The template's own
// hard blanks are written as U+00A0 whatever the page.
TEST(StyledLineTest, TheByte0xFFOfEachPage) {
  // 0xFF is U+042A in KOI8-R, D0 AA in UTF-8, and U+00FF in Latin-1, C3 BF. The golded pattern has
  // no hard blank of its own, so its column shows the name's byte alone. One literal is split
  // after \xFF because the 'A' that follows is a hex digit and would be read as part of the
  // escape.
  const struct {
    CodePage page;
    std::string alias;  // the node line of "Ann\xFFLee"
    std::string golded;
  } cases[] = {
      {CodePage::kKoi8R, "2:5020/52 52" + kNbsp + "Ann\xD0\xAALee", "m,Ann\xD0\xAALee,2:5020/52"},
      {CodePage::kLatin1, "2:5020/52 52" + kNbsp + "Ann\xC3\xBFLee", "m,Ann\xC3\xBFLee,2:5020/52"},
      {CodePage::kCp437, "2:5020/52 52" + kNbsp + "Ann" + kNbsp + "Lee", "m,Ann Lee,2:5020/52"},
      {CodePage::kNone, "2:5020/52 52\xFF" "Ann\xFFLee", "m,Ann Lee,2:5020/52"},
  };
  EntryFields f;
  f.zone = ByteView::Of("2");
  f.net = ByteView::Of("5020");
  f.node = ByteView::Of("52");
  f.full_name = ByteView::Of("Ann\xFFLee");
  f.macro = ByteView::Of("m");
  for (const auto& c : cases) {
    EXPECT_EQ(Build(kAliasFormat, c.page, EntryKind::kNode, f).line, c.alias)
        << static_cast<int>(c.page);
    EXPECT_EQ(Build(*FormatNamed("golded"), c.page, EntryKind::kNode, f).line, c.golded)
        << static_cast<int>(c.page);
  }
}

// "&given" and "&surname" split the name at its last separator as the
// page knows them: a KOI8-R 0xFF is inside a word.
TEST(StyledLineTest, NamePartsInALineTemplate) {
  // Prepared once for all cases, since the page comes in with the style. It cuts into three steps:
  // "<" with the given names, "|" with the surname, and ">" with no value.
  const Template t = PrepareLineTemplate(ByteView::Of("<&given|&surname>"), EntryKind::kNode);
  // With no separator the whole name is the surname, so "Cher" leaves the given part empty. In
  // CP866 the closing 0xFF is itself the last separator: the surname after it is empty and "Ann
  // Le" is the given part.
  const struct {
    std::string name;
    CodePage page;
    std::string line;
  } cases[] = {
      {"Ann Mary Lee", CodePage::kNone, "<Ann Mary|Lee>"},
      {"Ann_Mary\xFFLee", CodePage::kNone, "<Ann Mary|Lee>"},
      {"Cher", CodePage::kNone, "<|Cher>"},
      {"", CodePage::kNone, "<|>"},
      {"Ann Le\xFF", CodePage::kKoi8R, "<Ann|Le\xD0\xAA>"},
      {"Ann Le\xFF", CodePage::kCp866, "<Ann Le|>"},
  };
  EntryFields f;
  f.zone = ByteView::Of("2");
  f.net = ByteView::Of("5020");
  f.node = ByteView::Of("52");
  for (const auto& c : cases) {
    f.full_name = View(c.name);
    LineStyle style = StyleOf(*FormatNamed("golded"), c.page);
    unsigned char out[ShortText::kCapacity];
    const StyledLine line = BuildStyledLine(t, f, style, out);
    // A refusal would fail here too: its length of 0 gives an empty string, while even the empty
    // name expects "<|>".
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out), line.length), c.line) << c.name;
  }
}

}  // namespace
}  // namespace nodrix
