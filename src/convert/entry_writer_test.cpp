#include "convert/entry_writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../tests/scratch_dir.h"
#include "config/configuration.h"

namespace nodrix {
namespace {

// An entry: zone:net/node[.point] of `name`, a point when `point` is not
// empty.
struct Entry {
  std::string zone, net, node, point;
  std::string name;
  std::string station = "Night Owl";

  EntryKind kind() const { return point.empty() ? EntryKind::kNode : EntryKind::kPoint; }
  EntryFields Fields() const {
    EntryFields f;
    f.zone = ByteView::Of(zone);
    f.net = ByteView::Of(net);
    f.node = ByteView::Of(node);
    f.point = ByteView::Of(point);
    f.full_name = ByteView::Of(name);
    f.station = ByteView::Of(station);
    f.location = ByteView::Of("Town");
    return f;
  }
};

// The templates a run prepares for `format` without "For_Line ": the
// format's lines, or the alias table's default templates.
struct Templates {
  explicit Templates(const Format& format) {
    if (format.node_line.empty()) {
      node = PrepareTemplate(ByteView::Of(kDefaultNodeTemplate), EntryKind::kNode);
      point = PrepareTemplate(ByteView::Of(kDefaultPointTemplate), EntryKind::kPoint);
    } else {
      node = PrepareLineTemplate(ByteView::Of(format.node_line), EntryKind::kNode);
      point = PrepareLineTemplate(ByteView::Of(format.point_line), EntryKind::kPoint);
    }
  }
  // The line template `line` for every entry, as "For_Line " sets it.
  explicit Templates(const std::string& line)
      : node(PrepareLineTemplate(ByteView::Of(line), EntryKind::kNode)),
        point(PrepareLineTemplate(ByteView::Of(line), EntryKind::kPoint)) {}

  Template node;
  Template point;
};

// The table a writer of `format` in `page`, with `templates`, makes of
// what `write` does with it, `about` the lists, then Finish: the bytes of
// the file.
std::string WriteTable(const Format& format, CodePage page, const Templates& templates,
                       const std::function<void(EntryWriter*)>& write,
                       const std::string& about = "list") {
  const nodrix_test::ScratchDir dir;
  LineWriter output;
  EXPECT_TRUE(output.Create(SystemFiles(), dir / "table").ok());
  EntryWriter entries(format, page, &templates.node, &templates.point, &output, about);
  write(&entries);
  entries.Finish();
  EXPECT_TRUE(output.Close().ok());
  return nodrix_test::ReadFile(dir / "table");
}

// Writes each of `entries`, expecting none to be passed over.
std::function<void(EntryWriter*)> WriteAll(const std::vector<Entry>& entries) {
  return [entries](EntryWriter* writer) {
    for (const Entry& entry : entries) {
      EXPECT_EQ(writer->Write(entry.kind(), entry.Fields()), nullptr) << entry.name;
    }
  };
}

const Format& kGolded = *FormatNamed("golded");

// Each entry gets a macro none before it got: the name's, then the last
// number of its address, then a count after that; a macro cut to leave
// room for them. A line passed over takes no macro.
TEST(EntryWriterTest, MacrosThatCollide) {
  const std::vector<Entry> entries = {
      {"2", "5020", "12", "", "Ann Lee"},
      {"2", "5021", "12", "", "Ann Lee"},
      {"2", "5022", "12", "", "Ann_Lee"},
      {"2", "5020", "12", "3", "Ann Lee"},
      {"2", "5023", "12", "", "ANN LEE"},
      {"2", "5020", "12", "", "Annlee"},
      {"2", "5020", "7", "", "Alexander Konstantinopolsky"},
      {"2", "5021", "7", "", "Alexander Konstantinopolsky"},
      {"2", "5022", "7", "", "Alexander Konstantinopolsky"},
  };
  EXPECT_EQ(WriteTable(kGolded, CodePage::kNone, Templates(kGolded), WriteAll(entries),
                       "NODELIST.123 2:5020"),
            "; nodrix: NODELIST.123 2:5020\r\n"
            "annlee,Ann Lee,2:5020/12\r\n"
            "annlee.12,Ann Lee,2:5021/12\r\n"
            "annlee.12.2,Ann Lee,2:5022/12\r\n"
            "annlee.3,Ann Lee,2:5020/12.3\r\n"
            "annlee.12.3,ANN LEE,2:5023/12\r\n"
            "annlee.12.4,Annlee,2:5020/12\r\n"
            "alexanderkonstantin,Alexander Konstantinopolsky,2:5020/7\r\n"
            "alexanderkonstant.7,Alexander Konstantinopolsky,2:5021/7\r\n"
            "alexanderkonsta.7.2,Alexander Konstantinopolsky,2:5022/7\r\n");

  const std::string refused_first = WriteTable(
      kGolded, CodePage::kNone, Templates("&macro &station"), [](EntryWriter* writer) {
        const Entry comma = {"2", "5020", "12", "", "Ann Lee", "Owl, Night"};
        EXPECT_EQ(writer->Write(comma.kind(), comma.Fields()), kGolded.forbidden_why);
        const Entry next = {"2", "5021", "12", "", "Ann Lee"};
        EXPECT_EQ(writer->Write(next.kind(), next.Fields()), nullptr);
      });
  EXPECT_EQ(refused_first, "; nodrix: list\r\nannlee Night Owl\r\n") << "a line passed over";
}

// The alias table writes "&macro" of its own templates too, with the
// bytes of the lists and in a code page.
TEST(EntryWriterTest, MacrosOfTheAliasTable) {
  Templates templates(kAliasFormat);
  templates.node = PrepareTemplate(ByteView::Of("&macro &fullname"), EntryKind::kNode);
  const std::vector<Entry> entries = {{"2", "5020", "12", "", "Ann Lee"},
                                      {"2", "5021", "12", "", "Ann Lee"}};
  EXPECT_EQ(WriteTable(kAliasFormat, CodePage::kNone, templates, WriteAll(entries)),
            "2:5020/12 annlee\xFF" "Ann\xFFLee\r\n"
            "2:5021/12 annlee.12\xFF" "Ann\xFFLee\r\n");
  EXPECT_EQ(WriteTable(kAliasFormat, CodePage::kCp866, templates, WriteAll(entries)),
            "2:5020/12 annlee\xC2\xA0" "Ann\xC2\xA0Lee\r\n"
            "2:5021/12 annlee.12\xC2\xA0" "Ann\xC2\xA0Lee\r\n");
}

// Separator lines in the alias table alone; golded's comment first; LF
// line ends in lbdb, CR LF elsewhere.
TEST(EntryWriterTest, TheLayoutOfEachFormat) {
  const std::vector<Entry> entries = {{"2", "5020", "12", "", "Ann Lee"},
                                      {"2", "5020", "12", "1", "Bo Stone"}};
  const auto write = [&entries](EntryWriter* writer) {
    for (const Entry& entry : entries) {
      writer->Separator();
      EXPECT_EQ(writer->Write(entry.kind(), entry.Fields()), nullptr) << entry.name;
    }
  };
  const struct {
    const char* format;
    std::string table;
  } cases[] = {
      {"alias",
       " \r\n2:5020/12 12\xFF" "Ann\xFFLee\r\n"
       " \r\n2:5020/12.1 12.1\xFF" "Bo\xFFStone\r\n"},
      {"golded", "; nodrix: L 2:5020\r\nannlee,Ann Lee,2:5020/12\r\nbostone,Bo Stone,2:5020/12.1\r\n"},
      {"msged",
       "Alias annlee \"Ann Lee\" 2:5020/12\r\n"
       "Alias bostone \"Bo Stone\" 2:5020/12.1\r\n"},
      {"lbdb",
       "Ann_Lee@f12.n5020.z2.fidonet.org\tAnn Lee\tNight Owl\n"
       "Bo_Stone@p1.f12.n5020.z2.fidonet.org\tBo Stone\tTown\n"},
      {"fidouser",
       "Lee, Ann                                           2:5020/12\r\n"
       "Stone, Bo                                        2:5020/12.1\r\n"},
  };
  for (const auto& c : cases) {
    const Format& format = *FormatNamed(c.format);
    EXPECT_EQ(WriteTable(format, CodePage::kNone, Templates(format), write, "L 2:5020"), c.table)
        << c.format;
  }
}

// The records of FIDOUSER.LST are held until Finish, then written sorted,
// each 60 bytes and CR LF.
TEST(EntryWriterTest, FidoUserRecordsSortedAtFinish) {
  const Format& fidouser = *FormatNamed("fidouser");
  const Templates templates(fidouser);
  const nodrix_test::ScratchDir dir;
  LineWriter output;
  ASSERT_TRUE(output.Create(SystemFiles(), dir / "table").ok());
  EntryWriter entries(fidouser, CodePage::kNone, &templates.node, &templates.point, &output, "L");
  const std::vector<Entry> unsorted = {
      {"2", "5020", "10", "", "Ann Lee"}, {"2", "5020", "2", "1", "Ann Lee"},
      {"1", "1", "1", "", "Zed Abbot"},   {"2", "5020", "2", "", "ann lee"},
      {"2", "5020", "3", "", "Lee"},      {"2", "5020", "4", "", "Bob Leek"},
  };
  for (const Entry& entry : unsorted) {
    entries.Separator();
    EXPECT_EQ(entries.Write(entry.kind(), entry.Fields()), nullptr) << entry.name;
  }
  ASSERT_TRUE(output.WriteOut().ok());
  EXPECT_EQ(nodrix_test::ReadFile(dir / "table"), "") << "before Finish";
  entries.Finish();
  ASSERT_TRUE(output.Close().ok());
  const std::string table = nodrix_test::ReadFile(dir / "table");
  EXPECT_EQ(table,
            "Abbot, Zed                                             1:1/1\r\n"
            "Lee                                                 2:5020/3\r\n"
            "lee, ann                                            2:5020/2\r\n"
            "Lee, Ann                                          2:5020/2.1\r\n"
            "Lee, Ann                                           2:5020/10\r\n"
            "Leek, Bob                                           2:5020/4\r\n");
  EXPECT_EQ(table.size(), unsorted.size() * 62);
}

// An entry that would break the table's reader is passed over with its
// reason, and nothing of it is written.
TEST(EntryWriterTest, AnEntryPassedOver) {
  const std::string long_name(250, 'n');
  const struct {
    const char* format;
    Entry entry;
    const char* why;
  } cases[] = {
      {"golded", {"2", "5020", "12", "", "Lee, Ann"}, kGolded.forbidden_why},
      {"golded", {"2", "5020", "12", "", long_name}, kLineTooLong},
      {"msged", {"2", "5020", "12", "", "Ann \"Red\" Lee"}, FormatNamed("msged")->forbidden_why},
      {"lbdb", {"2", "5020", "12", "", "Ann\tLee"}, FormatNamed("lbdb")->forbidden_why},
      {"alias", {"2", "5020", "12", "", long_name}, kLineTooLong},  // in a code page
      {"fidouser", {std::string(60, '2'), "5020", "12", "", "Ann Lee"}, kNoRoomInRecord},
  };
  const Entry good = {"2", "5020", "13", "", "Bo"};
  for (const auto& c : cases) {
    const Format& format = *FormatNamed(c.format);
    const auto write = [&](EntryWriter* writer) {
      EXPECT_EQ(writer->Write(c.entry.kind(), c.entry.Fields()), c.why) << c.format;
    };
    const auto write_good = [&](EntryWriter* writer) {
      EXPECT_EQ(writer->Write(good.kind(), good.Fields()), nullptr) << c.format;
    };
    const auto both = [&](EntryWriter* writer) {
      write(writer);
      write_good(writer);
    };
    const Templates templates(format);
    const std::string alone = WriteTable(format, CodePage::kCp866, templates, write_good);
    EXPECT_EQ(WriteTable(format, CodePage::kCp866, templates, both), alone) << c.format;
    EXPECT_NE(alone.find("Bo"), std::string::npos) << c.format;
  }
}

}  // namespace
}  // namespace nodrix
