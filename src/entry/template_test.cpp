#include "entry/template.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/run_context.h"

namespace nodrix {
namespace {

ShortText Text(const std::string& s) { return ShortText::Of(s); }

// The entry 2:461/12.3 of station "My", before its name is set.
EntryFields SampleFields() {
  EntryFields f;
  f.Zone = Text("2");
  f.Net = Text("461");
  f.Node = Text("12");
  f.Point = Text("3");
  f.Station = Text("My");
  return f;
}

struct AliasCase {
  const char* what;
  EntryKind kind;
  std::string pattern;  // hard blanks already in place
  std::string station;
  std::string fullname;
  std::string expected;  // after the address "A" and its blank
};

TEST(TemplateTest, BuildAliasLine) {
  const std::string k240(240, 'x');
  const std::vector<AliasCase> cases = {
      {"default point template", EntryKind::kPoint, "&node.&point\xFF&fullname", "",
       "Ivan\xFFPetrov", "12.3\xFFIvan\xFFPetrov"},
      {"default node template", EntryKind::kNode, "&node\xFF&fullname", "", "Bob\xFFStone",
       "12\xFF" "Bob\xFFStone"},
      {"every point macro", EntryKind::kPoint,
       "&zone:&net/&node.&point\xFF&station\xFF&fullname\xFF(&surname)", "My\xFFStation",
       "Ivan\xFFPetrov", "2:461/12.3\xFFMy\xFFStation\xFFIvan\xFFPetrov\xFF(Petrov)"},
      {"surname of three words", EntryKind::kNode, "&surname", "", "Carl\xFFRay\xFFSmith",
       "Smith"},
      {"surname of one word", EntryKind::kNode, "&surname", "", "Cher", "Cher"},
      {"surname of nothing", EntryKind::kNode, "&surname", "", "", ""},
      {"only the first occurrence", EntryKind::kNode, "&fullname\xFF&fullname", "", "Bo",
       "Bo\xFF&fullname"},
      {"&point is no node macro", EntryKind::kNode, "&node.&point", "", "", "12.&point"},
      {"empty template", EntryKind::kPoint, "", "", "Bo", ""},
      {"plain substrings, case-sensitive", EntryKind::kNode, "&nets&Zone", "", "", "461s&Zone"},
      {"a value holding its own macro", EntryKind::kNode, "&fullname", "", "X&fullnameY",
       "XY&fullname"},
      {"a value holding a later macro", EntryKind::kPoint, "&station\xFF&net", "A&netB", "",
       "A461B\xFF&net"},
      {"a node value holding a later macro", EntryKind::kNode, "&fullname", "", "&station",
       "My"},
      {"cut after an insertion", EntryKind::kNode, k240 + "&fullname", "", "Abcdefghijklmnop",
       k240 + "Abcdefghijklm"},
      {"a macro split by the cut stays", EntryKind::kNode, k240 + "&node&fullname", "", "X",
       k240 + "12&fulln"},
  };
  for (const AliasCase& c : cases) {
    EntryFields f = SampleFields();
    if (!c.station.empty() || c.kind == EntryKind::kPoint) f.Station = Text(c.station);
    f.FullName = Text(c.fullname);
    ShortText line;
    BuildAliasLine(Text("A"), Text(c.pattern), c.kind, &f, &line);
    EXPECT_EQ(line.View(), "A " + c.expected) << c.what;
  }
}

// An '&' that the address or an inserted value brings into the line sends
// it through the rules step by step; one elsewhere in the full name than in
// the surname that alone is inserted does not change the line.
TEST(TemplateTest, AnAmpersandBroughtInByTheEntry) {
  struct Case {
    const char* what;
    std::string address;
    std::string pattern;
    std::string fullname;
    std::string expected;  // the whole line
    std::string surname;   // as worked out
  };
  const std::vector<Case> cases = {
      {"in the full name, not the surname", "A", "&surname", "X&net\xFFSmith", "A Smith", "Smith"},
      {"in the surname", "A", "&surname\xFF&station", "Ann\xFF" "B&station",
       "A BMy\xFF&station", "B&station"},
      {"in the address", "A&node", "&fullname", "Bo", "A12 Bo", ""},
      {"in the address, not a macro", "A&x", "&node", "Bo", "A&x 12", ""},
  };
  for (const Case& c : cases) {
    EntryFields f = SampleFields();
    f.FullName = Text(c.fullname);
    ShortText line;
    BuildAliasLine(Text(c.address), Text(c.pattern), EntryKind::kNode, &f, &line);
    EXPECT_EQ(line.View(), c.expected) << c.what;
    EXPECT_EQ(f.Surname.View(), c.surname) << c.what;
  }
}

TEST(TemplateTest, PrepareTemplatesHardensBothTemplates) {
  RunContext ctx;
  ctx.PointTemplate.Assign("&zone &node_x");
  PrepareTemplates(&ctx);
  EXPECT_EQ(ctx.PointTemplate.View(), "&zone\xFF&node\xFFx");
  EXPECT_EQ(ctx.NodeTemplate.View(), "&node\xFF&fullname");
}

}  // namespace
}  // namespace nodrix
