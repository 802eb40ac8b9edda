#include "entry/template.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nodrix {
namespace {

ByteView View(const std::string& s) { return ByteView::Of(s); }

// The entry 2:461/12.3 of station "My", before its name is set.
EntryFields SampleFields() {
  EntryFields f;
  f.zone = ByteView::Of("2");
  f.net = ByteView::Of("461");
  f.node = ByteView::Of("12");
  f.point = ByteView::Of("3");
  f.station = ByteView::Of("My");
  return f;
}

// The alias line of `fields`; built a second time from padded copies of
// them, in blocks that read and write past the values, it must not differ.
std::string Build(const std::string& pattern, EntryKind kind, const EntryFields& fields) {
  const Template t = PrepareTemplate(View(pattern), kind);
  unsigned char line[ShortText::kCapacity];
  const std::string built(reinterpret_cast<const char*>(line), BuildAliasLine(t, fields, line));

  ShortText copies[6];
  EntryFields padded = fields;
  padded.padded = true;
  std::size_t i = 0;
  for (ByteView EntryFields::*field : {&EntryFields::zone, &EntryFields::net, &EntryFields::node,
                                       &EntryFields::point, &EntryFields::station,
                                       &EntryFields::full_name}) {
    copies[i].Assign((fields.*field).View());
    padded.*field = copies[i++].Bytes();
  }
  unsigned char padded_line[ShortText::kCapacity + kSpareBytes];
  const std::size_t length = BuildAliasLine(t, padded, padded_line);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(padded_line), length), built)
      << "built in blocks from padded fields";
  return built;
}

struct AliasCase {
  const char* what;
  EntryKind kind;
  std::string pattern;
  std::string station;
  std::string fullname;
  std::string expected;  // after the address and its blank
};

TEST(TemplateTest, BuildAliasLine) {
  const std::string k233(233, 'x');  // the node address and its blank make 242 bytes
  // The node address and its blank are 9 bytes, the point's 11: with these
  // templates the line is 255 bytes, or one more before the cut.
  const std::string k246(246, 'x');
  const std::string k244(244, 'x');
  const std::vector<AliasCase> cases = {
      {"the usual point template", EntryKind::kPoint, "&node.&point &fullname", "",
       "Ivan Petrov", "12.3\xFFIvan\xFFPetrov"},
      {"the usual node template", EntryKind::kNode, "&node &fullname", "", "Bob_Stone",
       "12\xFF" "Bob\xFFStone"},
      {"every point macro", EntryKind::kPoint,
       "&zone:&net/&node.&point &station &fullname (&surname)", "My Station",
       "Ivan_Petrov", "2:461/12.3\xFFMy\xFFStation\xFFIvan\xFFPetrov\xFF(Petrov)"},
      {"surname of three words", EntryKind::kNode, "&surname", "", "Carl Ray_Smith", "Smith"},
      {"surname after a hard blank of the input", EntryKind::kNode, "&surname", "",
       "Carl\xFFSmith", "Smith"},
      {"surname of one word", EntryKind::kNode, "&surname", "", "Cher", "Cher"},
      {"surname of nothing", EntryKind::kNode, "&surname", "", "", ""},
      {"surname of a trailing blank", EntryKind::kNode, "(&surname)", "", "Cher ", "()"},
      {"only the first occurrence", EntryKind::kNode, "&fullname &fullname", "", "Bo",
       "Bo\xFF&fullname"},
      {"&point is no node macro", EntryKind::kNode, "&node.&point", "", "", "12.&point"},
      {"empty template", EntryKind::kPoint, "", "", "Bo", ""},
      {"plain substrings, case-sensitive", EntryKind::kNode, "&nets&Zone", "", "", "461s&Zone"},
      {"a value holding its own macro", EntryKind::kNode, "&fullname", "", "X&fullnameY",
       "XY&fullname"},
      {"a value holding a later macro", EntryKind::kPoint, "&station &net", "A&netB", "",
       "A461B\xFF&net"},
      {"a node value holding a later macro", EntryKind::kNode, "&fullname", "", "&station",
       "My"},
      {"cut after an insertion", EntryKind::kNode, k233 + "&fullname", "", "Abcdefghijklmnop",
       k233 + "Abcdefghijklm"},
      {"a macro split by the cut stays", EntryKind::kNode, k233 + "&node&fullname", "", "X",
       k233 + "12&fulln"},
      {"a node line of 255 bytes without macros", EntryKind::kNode, k246, "", "", k246},
      {"a node line without macros cut at 255", EntryKind::kNode, k246 + "y", "", "", k246},
      {"a point line of 255 bytes without macros", EntryKind::kPoint, k244, "", "", k244},
      {"a point line without macros cut at 255", EntryKind::kPoint, k244 + "y", "", "", k244},
  };
  for (const AliasCase& c : cases) {
    EntryFields f = SampleFields();
    if (!c.station.empty() || c.kind == EntryKind::kPoint) f.station = View(c.station);
    f.full_name = View(c.fullname);
    const std::string address = c.kind == EntryKind::kPoint ? "2:461/12.3 " : "2:461/12 ";
    EXPECT_EQ(Build(c.pattern, c.kind, f), address + c.expected) << c.what;
  }
}

// An '&' that the address or an inserted value brings into the line sends
// it through the rules step by step; one elsewhere in the full name than in
// the surname that alone is inserted does not change the line.
TEST(TemplateTest, AnAmpersandBroughtInByTheEntry) {
  struct Case {
    const char* what;
    std::string zone;
    std::string pattern;
    std::string fullname;
    std::string expected;  // the whole line
  };
  const std::vector<Case> cases = {
      {"in the full name, not the surname", "2", "&surname", "X&net Smith", "2:461/12 Smith"},
      {"in the surname", "2", "&surname &station", "Ann B&station",
       "2:461/12 BMy\xFF&station"},
      {"in the address", "A&node", "&fullname", "Bo", "A12:461/12 Bo"},
      {"in the address, not a macro", "A&x", "&node", "Bo", "A&x:461/12 12"},
  };
  for (const Case& c : cases) {
    EntryFields f = SampleFields();
    f.zone = View(c.zone);
    f.full_name = View(c.fullname);
    EXPECT_EQ(Build(c.pattern, EntryKind::kNode, f), c.expected) << c.what;
  }
}

TEST(TemplateTest, PrepareTemplateHardensAndCuts) {
  EXPECT_EQ(PrepareTemplate(ByteView::Of("&zone &node_x"), EntryKind::kPoint).pattern.View(),
            "&zone\xFF&node\xFFx");
  const std::string long_text(300, 'y');
  EXPECT_EQ(PrepareTemplate(View(long_text), EntryKind::kNode).pattern.length,
            ShortText::kCapacity);
}

}  // namespace
}  // namespace nodrix
