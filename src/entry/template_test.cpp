#include "entry/template.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace nodrix {
namespace {

ByteView View(const std::string& s) { return ByteView::Of(s); }

// The entry 2:461/12.3 of station "My" in "Town", before its name is set.
EntryFields SampleFields() {
  EntryFields f;
  f.zone = ByteView::Of("2");
  f.net = ByteView::Of("461");
  f.node = ByteView::Of("12");
  f.point = ByteView::Of("3");
  f.station = ByteView::Of("My");
  f.location = ByteView::Of("Town");
  return f;
}

// Bytes that stand in a line's buffer before it is built: every byte the
// building looks for.
constexpr unsigned char kJunk[16] = {'&', ' ', '_', '&', 'x', ',', '&', 0xFF,
                                     '&', '_', ' ', '&', 'n', 'o', 'd', 'e'};

// `size` bytes whose last one ends a page that the process may neither
// read nor write: a read or a write past them stops the test. Where pages
// cannot be guarded, they are an allocation of their own, which
// AddressSanitizer guards.
class GuardedBytes {
 public:
  explicit GuardedBytes(std::size_t size) : size_(size) {
#if !defined(_WIN32)
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    mapped_ = (size + page - 1) / page * page + page;
    void* map = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    EXPECT_NE(map, MAP_FAILED);
    base_ = static_cast<unsigned char*>(map);
    EXPECT_EQ(mprotect(base_ + mapped_ - page, page, PROT_NONE), 0);
    data_ = base_ + mapped_ - page - size;
#else
    own_.resize(size);
    data_ = own_.data();
#endif
  }
  ~GuardedBytes() {
#if !defined(_WIN32)
    munmap(base_, mapped_);
#endif
  }
  GuardedBytes(const GuardedBytes&) = delete;
  GuardedBytes& operator=(const GuardedBytes&) = delete;

  unsigned char* data() { return data_; }
  ByteView View() const { return {data_, size_}; }

 private:
  std::size_t size_;
  unsigned char* data_ = nullptr;
#if !defined(_WIN32)
  unsigned char* base_ = nullptr;
  std::size_t mapped_ = 0;
#else
  std::vector<unsigned char> own_;
#endif
};

// The alias line of `fields` built from copies of them that each end at a
// guarded page, into 255 bytes of junk that end at one too.
std::string BuildAtPageEnds(const Template& t, const EntryFields& fields) {
  std::vector<std::unique_ptr<GuardedBytes>> copies;
  EntryFields guarded = fields;
  for (ByteView EntryFields::*field : kMacroFields) {
    const ByteView value = fields.*field;
    copies.push_back(std::make_unique<GuardedBytes>(value.size));
    if (value.size != 0) std::memcpy(copies.back()->data(), value.data, value.size);
    guarded.*field = copies.back()->View();
  }
  GuardedBytes line(ShortText::kCapacity);
  for (std::size_t at = 0; at < ShortText::kCapacity; ++at) line.data()[at] = kJunk[at % 16];
  const std::size_t length = BuildAliasLine(t, guarded, line.data());
  return std::string(reinterpret_cast<const char*>(line.data()), length);
}

// The line of `fields` by template `t`. Built by the rules alone, and from
// copies of the fields at the ends of guarded pages, it must not differ.
std::string BuildBoth(const Template& t, const EntryFields& fields) {
  unsigned char line[ShortText::kCapacity];
  const std::string built(reinterpret_cast<const char*>(line), BuildAliasLine(t, fields, line));
  unsigned char by_rules[ShortText::kCapacity];
  const std::size_t rules_length = BuildAliasLineByRules(t, fields, by_rules);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(by_rules), rules_length), built)
      << "the rules alone";
  EXPECT_EQ(BuildAtPageEnds(t, fields), built) << "the fields at the ends of guarded pages";
  return built;
}

// The alias line of `fields` by the template `pattern` of `kind`, checked
// as BuildBoth checks it.
std::string Build(const std::string& pattern, EntryKind kind, const EntryFields& fields) {
  return BuildBoth(PrepareTemplate(View(pattern), kind), fields);
}

struct AliasCase {
  const char* what;
  EntryKind kind;
  std::string pattern;
  std::string station;
  std::string fullname;
  std::string expected;  // after the address and its blank
  std::string location = "Town";
};

TEST(TemplateTest, BuildAliasLine) {
  const std::string k233(233, 'x');  // the node address and its blank make 242 bytes
  // The node address and its blank are 9 bytes, the point's 11: with these
  // templates the line is 255 bytes, or one more before the cut.
  const std::string k246(246, 'x');
  const std::string k244(244, 'x');
  // With "&fullname" and the node address, the longest step is 255 bytes
  // for a name of 237, one more for 238.
  const std::string k237(237, 'n');
  const std::string k238(238, 'n');
  const std::string k64(64, 'x');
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
      // Texts and names around the sizes of the copies.
      {"text of 16 bytes between macros", EntryKind::kNode, "&node<_text_of__16__>&fullname", "",
       "Bo", "12<\xFFtext\xFFof\xFF\xFF" "16\xFF\xFF>Bo"},
      {"text of 17 bytes between macros", EntryKind::kNode, "&node<_text_of___17__>&fullname", "",
       "Bo", "12<\xFFtext\xFFof\xFF\xFF\xFF" "17\xFF\xFF>Bo"},
      {"text of 35 bytes after the last macro", EntryKind::kPoint,
       "&point: a tail of forty bytes, no macros.", "", "",
       "3:\xFF" "a\xFFtail\xFFof\xFF" "forty\xFF" "bytes,\xFFno\xFFmacros."},
      {"a name of 16 bytes, blank last", EntryKind::kNode, "&fullname", "", "Fifteen_bytes_x ",
       "Fifteen\xFF" "bytes\xFFx\xFF"},
      {"a name of 17 bytes, blank last", EntryKind::kNode, "&fullname", "", "Sixteen_bytes_xy ",
       "Sixteen\xFF" "bytes\xFFxy\xFF"},
      {"a name of 40 bytes", EntryKind::kPoint, "&fullname!", "",
       "Anna Maria_Louisa Fernanda van der Berg_", 
       "Anna\xFFMaria\xFFLouisa\xFF" "Fernanda\xFFvan\xFF" "der\xFF" "Berg\xFF!"},
      {"the surname of a long name", EntryKind::kPoint, "&node.&point (&surname)", "",
       "Anna Maria_Louisa Fernanda van der Bergenstraalen", "12.3\xFF(Bergenstraalen)"},
      {"a long station and a name", EntryKind::kPoint, "&station/&fullname",
       "Night Owl_BBS of_the_north", "Bob_Stone",
       "Night\xFFOwl\xFF" "BBS\xFFof\xFFthe\xFFnorth/Bob\xFFStone"},
      // The rules' longest line: the address, the pattern with its macros
      // and the value inserted before the macro is deleted.
      {"the longest step exactly 255 bytes", EntryKind::kNode, "&fullname", "", k237,
       k237},
      {"the longest step 256 bytes: the macro's last byte cut", EntryKind::kNode, "&fullname",
       "", k238, k238 + "&fullnam"},
      {"an '&' in the last byte of a value", EntryKind::kNode, "&fullname", "", "Bo&", "Bo&"},
      {"an '&' past the first 64 bytes of the line", EntryKind::kPoint, k64 + "&station",
       "St&node", "", k64 + "St12"},
      {"an '&' past the first 64 bytes, no macro", EntryKind::kNode, k64 + "&fullname", "",
       "Bo&x", k64 + "Bo&x"},
      // The location, hardened as the names are, in both kinds.
      {"the location of a point", EntryKind::kPoint, "&node.&point &location", "", "Bo",
       "12.3\xFFSome\xFFTown\xFFOst", "Some Town_Ost"},
      {"the location of a node", EntryKind::kNode, "&location: &fullname", "", "Bo",
       "Uppsala:\xFF" "Bo", "Uppsala"},
      {"a location of 17 bytes", EntryKind::kNode, "<&location>", "", "",
       "<Sixteen\xFF" "bytes\xFFxy\xFF>", "Sixteen_bytes_xy "},
      {"an empty location", EntryKind::kPoint, "[&location]", "", "", "[]", ""},
      // Replaced first, the location is replaced only where the template
      // holds it; a macro in its value is replaced in turn.
      {"a value spelling &location", EntryKind::kPoint, "&station", "A&location", "",
       "A&location"},
      {"a node value spelling &location", EntryKind::kNode, "&fullname", "", "&location",
       "&location"},
      {"a location holding a macro", EntryKind::kNode, "&location", "", "Bo", "X2Y",
       "X&zoneY"},
  };
  for (const AliasCase& c : cases) {
    EntryFields f = SampleFields();
    if (!c.station.empty() || c.kind == EntryKind::kPoint) f.station = View(c.station);
    f.full_name = View(c.fullname);
    f.location = View(c.location);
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
      {"a macro the pattern lacks, in the address", "Z&location", "&node", "Bo",
       "ZTown:461/12 12"},
  };
  for (const Case& c : cases) {
    EntryFields f = SampleFields();
    f.zone = View(c.zone);
    f.full_name = View(c.fullname);
    EXPECT_EQ(Build(c.pattern, EntryKind::kNode, f), c.expected) << c.what;
  }
}

// Numbers of every size around those of the copies give the same line. A
// node's point field, which no node line writes, may hold anything.
TEST(TemplateTest, NumbersOfEverySize) {
  for (const std::size_t size : {0, 1, 2, 3, 4, 7, 8, 9, 14, 15, 16, 17, 40}) {
    const std::string zone(size, '7');
    const std::string point(size, '9');
    EntryFields f = SampleFields();
    f.zone = View(zone);
    f.point = View(point);
    f.full_name = ByteView::Of("Bo");
    EXPECT_EQ(Build("&zone:&point &fullname", EntryKind::kPoint, f),
              zone + ":461/12." + point + " " + zone + ":" + point + "\xFF" "Bo")
        << "a zone and a point of " << size << " bytes";
    EXPECT_EQ(Build("&node &fullname", EntryKind::kNode, f), zone + ":461/12 12\xFF" "Bo")
        << "a node entry with a point field of " << size << " bytes";
  }
}

// Templates of up to three macros, numbers and names in every order: the
// values stand where their macros do.
TEST(TemplateTest, EveryShapeOfNumbersAndNames) {
  struct Macro {
    std::string name;
    std::string value;  // as written for the fields below
  };
  const std::vector<Macro> numbers = {{"&zone", "2"}, {"&net", "461"}, {"&node", "12"}};
  const std::vector<Macro> names = {{"&station", "My\xFFStation"},
                                     {"&fullname", "Bo\xFFStone"},
                                     {"&location", "Some\xFFTown"}};
  EntryFields f = SampleFields();
  f.station = ByteView::Of("My Station");
  f.full_name = ByteView::Of("Bo_Stone");
  f.location = ByteView::Of("Some_Town");
  for (unsigned steps = 0; steps <= 3; ++steps) {
    for (unsigned shape = 0; shape < (1u << steps); ++shape) {  // bit i: macro i is a name
      std::string pattern = "<";
      std::string expected = "<";
      std::size_t next_number = 0;
      std::size_t next_name = 0;
      bool possible = true;
      for (unsigned i = 0; i < steps; ++i) {
        const bool name = (shape >> i & 1) != 0;
        if (name && next_name == names.size()) possible = false;
        if (!possible) break;
        const Macro& macro = name ? names[next_name++] : numbers[next_number++];
        pattern += macro.name + (i + 1 < steps ? "-" : "");
        expected += macro.value + (i + 1 < steps ? "-" : "");
      }
      if (!possible) continue;
      for (const EntryKind kind : {EntryKind::kNode, EntryKind::kPoint}) {
        const std::string address = kind == EntryKind::kPoint ? "2:461/12.3 " : "2:461/12 ";
        EXPECT_EQ(Build(pattern + ">", kind, f), address + expected + ">") << pattern;
        // Without text after the last macro.
        EXPECT_EQ(Build(pattern, kind, f), address + expected) << pattern;
      }
    }
  }
}

// A name's value that holds another macro has it replaced when that macro
// comes later in the order of its kind, and keeps it when it came earlier:
// the orders, as documented.
TEST(TemplateTest, MacrosAreReplacedInTheOrderOfTheirKind) {
  struct Order {
    EntryKind kind;
    std::vector<std::string> macros;
  };
  const Order orders[] = {
      {EntryKind::kPoint,
       {"&location", "&station", "&net", "&zone", "&node", "&point", "&fullname", "&surname"}},
      {EntryKind::kNode,
       {"&location", "&zone", "&node", "&net", "&fullname", "&surname", "&station"}},
  };
  // What each macro writes for SampleFields with the name "Bo".
  const std::map<std::string, std::string> values = {
      {"&zone", "2"},     {"&net", "461"},       {"&node", "12"},      {"&point", "3"},
      {"&station", "My"}, {"&fullname", "Bo"},   {"&surname", "Bo"},   {"&location", "Town"}};
  for (const Order& order : orders) {
    for (std::size_t i = 0; i < order.macros.size(); ++i) {
      const std::string& outer = order.macros[i];
      // The names' macros, whose values are put in hardened and whole.
      ByteView EntryFields::*field = nullptr;
      if (outer == "&station") field = &EntryFields::station;
      if (outer == "&location") field = &EntryFields::location;
      if (outer == "&fullname" || outer == "&surname") field = &EntryFields::full_name;
      if (field == nullptr) continue;
      for (std::size_t j = 0; j < order.macros.size(); ++j) {
        const std::string& inner = order.macros[j];
        // Two macros of one field: its value cannot be the other's.
        if (i == j || (field == &EntryFields::full_name &&
                       (inner == "&fullname" || inner == "&surname")))
          continue;
        const std::string value = "X" + inner + "Y";  // one word: its own surname
        EntryFields f = SampleFields();
        f.full_name = ByteView::Of("Bo");
        f.*field = View(value);
        const std::string address = order.kind == EntryKind::kPoint ? "2:461/12.3 " : "2:461/12 ";
        const std::string expected = "<X" + (j > i ? values.at(inner) : inner) + "Y>";
        EXPECT_EQ(Build("<" + outer + ">", order.kind, f), address + expected)
            << inner << " in the value of " << outer;
      }
    }
  }
}

// Every field, of every size up to past a whole line, in templates that
// write it once, twice or not at all: the one pass and the rules agree on
// either side of the longest line the template allows, and nothing is read
// or written past a field or the line.
TEST(TemplateTest, EveryFieldUpToTheLongestLine) {
  const struct {
    EntryKind kind;
    const char* pattern;
  } templates[] = {
      {EntryKind::kPoint, "&node.&point &fullname"},
      {EntryKind::kNode, "&node &fullname"},
      {EntryKind::kPoint, "&zone:&net/&node.&point &station &fullname (&surname) &location"},
      {EntryKind::kNode, "&location &station <&fullname> &surname &zone &net &node"},
      {EntryKind::kNode, "no macros at all"},
  };
  const std::string letters(300, 'a');
  const std::string digits(300, '7');
  for (const auto& t : templates) {
    for (ByteView EntryFields::*field : kMacroFields) {
      const std::string& fill = IsNumberField(field) ? digits : letters;
      for (std::size_t size = 0; size <= 260; ++size) {
        EntryFields f = SampleFields();
        f.full_name = ByteView::Of("Bo Stone");
        f.*field = View(fill).First(size);
        const std::string line = Build(t.pattern, t.kind, f);
        EXPECT_LE(line.size(), ShortText::kCapacity) << t.pattern << ", size " << size;
      }
    }
  }
}

// The sizes below which no line can pass 255 bytes are the most the bound
// allows: fields each one byte shorter than them keep within it, fields
// shorter than twice them may not; a template that is not direct has none.
TEST(TemplateTest, ShortFieldsKeepTheLineWithinTheBound) {
  const struct {
    EntryKind kind;
    const char* pattern;
    std::size_t below;  // 0: none
  } templates[] = {
      {EntryKind::kPoint, "&node.&point &fullname", 32},
      {EntryKind::kNode, "&node &fullname", 32},
      {EntryKind::kPoint, "&zone:&net/&node.&point &station &fullname (&surname) &location", 16},
      {EntryKind::kNode, "no macros at all", 64},
      {EntryKind::kNode, "&node &node", 0},
      {EntryKind::kNode, "&unknown", 0},
  };
  for (const auto& t : templates) {
    const Template prepared = PrepareTemplate(ByteView::Of(t.pattern), t.kind);
    EXPECT_EQ(prepared.short_fields_below, t.below) << t.pattern;
    if (t.below == 0) continue;
    std::size_t weights = 0;
    for (const std::size_t weight : prepared.bound_weight) weights += weight;
    EXPECT_LE(prepared.bound_base + (t.below - 1) * weights, ShortText::kCapacity) << t.pattern;
    if (t.below < 256) {
      EXPECT_GT(prepared.bound_base + (2 * t.below - 1) * weights, ShortText::kCapacity)
          << t.pattern;
    }
  }
}

// The entry's whole address, the given names and the macro the table's
// writer made, in point and node templates: each replaced once, after the
// other macros, "&macro" as it stands.
TEST(TemplateTest, AddressGivenAndMacro) {
  struct Case {
    const char* what;
    EntryKind kind;
    std::string pattern;
    std::string fullname;
    std::string macro;
    std::string expected;  // after the address and its blank
  };
  const std::vector<Case> cases = {
      {"the address of a point", EntryKind::kPoint, "&address &fullname", "Ann Lee", "",
       "2:461/12.3\xFF" "Ann\xFFLee"},
      {"the address of a node", EntryKind::kNode, "[&address]", "Ann Lee", "", "[2:461/12]"},
      {"the address twice", EntryKind::kNode, "&address &address", "", "",
       "2:461/12\xFF&address"},
      {"the given names of three words", EntryKind::kPoint, "&given|&surname", "Ann Mary_Lee",
       "", "Ann\xFFMary|Lee"},
      {"the given names before a hard blank", EntryKind::kNode, "<&given>", "Ann\xFFLee", "",
       "<Ann>"},
      {"no given names of one word", EntryKind::kNode, "<&given>", "Cher", "", "<>"},
      {"the given names of a trailing blank", EntryKind::kNode, "<&given>", "Cher ", "",
       "<Cher>"},
      {"the macro of a node", EntryKind::kNode, "&macro,&fullname", "Ann Lee", "annlee.12.2",
       "annlee.12.2,Ann\xFFLee"},
      {"the macro of a point", EntryKind::kPoint, "&macro &node.&point", "Bo", "bo", "bo\xFF" "12.3"},
      {"a macro as it stands", EntryKind::kNode, "<&macro>", "", "a b_c", "<a b_c>"},
      {"a macro holding an earlier macro", EntryKind::kNode, "&macro", "Bo", "x&fullname",
       "x&fullname"},
      {"the given names holding the macro", EntryKind::kNode, "&given", "A&macro B", "m", "Am"},
      {"a name holding the address", EntryKind::kPoint, "&address &fullname", "&address", "",
       "2:461/12.3\xFF&address"},
      {"a name holding the given names, replaced later", EntryKind::kNode, "&fullname",
       "Ann &given", "", "Ann\xFF" "Ann"},
  };
  for (const Case& c : cases) {
    EntryFields f = SampleFields();
    f.full_name = View(c.fullname);
    f.macro = View(c.macro);
    const std::string address = c.kind == EntryKind::kPoint ? "2:461/12.3 " : "2:461/12 ";
    EXPECT_EQ(Build(c.pattern, c.kind, f), address + c.expected) << c.what;
  }
}

// A line template holds its text as it stands and writes the address only
// where "&address" stands: "&address &fullname" is the line that the
// template "&fullname" gives after the address and its blank, for usual
// names and odd ones, up to the cut at 255 bytes.
TEST(TemplateTest, ALineTemplateOfTheAddressAndTheName) {
  const std::string zone_with_macro = "2&fullname";
  const std::vector<std::string> names = {
      "Ann Lee", "Bo_Stone", "Cher", "", "Tom & Jerry", "X&fullnameY", "&fullname", "&address",
      "A&address B", "&station", "&zone&net", "&given", "&macro", "Ann\xFFLee",
      std::string(237, 'n'), std::string(238, 'n'), std::string(246, 'n'), std::string(247, 'n'),
      std::string(300, 'n'), "A " + std::string(250, 'b') + "&station",
  };
  for (const EntryKind kind : {EntryKind::kNode, EntryKind::kPoint}) {
    const Template line = PrepareLineTemplate(ByteView::Of("&address &fullname"), kind);
    const Template alias = PrepareTemplate(ByteView::Of("&fullname"), kind);
    for (const std::string& name : names) {
      EntryFields f = SampleFields();
      f.full_name = View(name);
      f.macro = ByteView::Of("m");
      EXPECT_EQ(BuildBoth(line, f), BuildBoth(alias, f)) << name;
      f.zone = View(zone_with_macro);
      EXPECT_EQ(BuildBoth(line, f), BuildBoth(alias, f)) << name << ", a zone holding a macro";
    }
  }
}

// A line template's own blanks and underscores stay as they are; its
// values are hardened as the alias table writes them.
TEST(TemplateTest, ALineTemplateKeepsItsText) {
  const Template t = PrepareLineTemplate(ByteView::Of("= &node_&fullname ="), EntryKind::kNode);
  EntryFields f = SampleFields();
  f.full_name = ByteView::Of("Ann Lee");
  EXPECT_EQ(BuildBoth(t, f), "= 12_Ann\xFFLee =");
}

TEST(TemplateTest, PrepareTemplateHardensAndCuts) {
  EXPECT_EQ(PrepareTemplate(ByteView::Of("&zone &node_x"), EntryKind::kPoint).pattern.View(),
            "&zone\xFF&node\xFFx");
  const std::string long_text(300, 'y');
  EXPECT_EQ(PrepareTemplate(View(long_text), EntryKind::kNode).pattern.length,
            ShortText::kCapacity);
}

// Where the first '&' that opens no macro stands, up to a word of one
// letter at the template's very end, and past a lone '&' there.
TEST(TemplateTest, FirstUnknownMacro) {
  const struct {
    std::string text;
    EntryKind kind;
    std::size_t at;  // std::string::npos: every '&' before a letter opens a macro
  } cases[] = {
      {"&node &Fullname &name", EntryKind::kPoint, 6},
      {"&network&surnames", EntryKind::kPoint, std::string::npos},
      {"&node.&point", EntryKind::kNode, 6},
      {"&node.&point", EntryKind::kPoint, std::string::npos},
      {"&x", EntryKind::kPoint, 0},
      {"&fullname &x", EntryKind::kPoint, 10},
      {"&fullname &x", EntryKind::kNode, 10},
      {"&zone:&net/&node &x", EntryKind::kNode, 17},
      {"&node &", EntryKind::kPoint, std::string::npos},
      {"&", EntryKind::kNode, std::string::npos},
      {"AT&T & &1 &_x &", EntryKind::kPoint, 2},
      {"&node&", EntryKind::kNode, std::string::npos},
      {"", EntryKind::kPoint, std::string::npos},
  };
  for (const auto& c : cases) {
    const std::size_t at = c.at == std::string::npos ? c.text.size() : c.at;
    EXPECT_EQ(FirstUnknownMacro(View(c.text), c.kind), at)
        << c.text << (c.kind == EntryKind::kPoint ? " (point)" : " (node)");
  }
}

}  // namespace
}  // namespace nodrix
