/*
 * Checks how an archive's list member is told by its stem, and how names are cut and cleaned for a
 * reason.
 */
#include "source/member_names.h"

#include <gtest/gtest.h>

#include <string>

namespace nodrix {
namespace {

struct StemCase {
  const char* archive;
  const char* member;
  bool same;
};

TEST(MemberNamesTest, MemberNamedAsTheArchive) {
  // The rows with bytes above ASCII guard the case folding: 90 and B0 differ by 20 hex, as a
  // letter's two cases do, yet must not match.
  const StemCase cases[] = {
      {"NODELIST.Z22", "NODELIST.122", true},
      {"/srv/fido/in/nodelist.z22", "NODELIST.122", true},
      {"NODELIST.Z22", "lists/NodeList.122", true},
      {"NODELIST.Z22", "NODELIST", true},
      {"R24PNT.Z50", "R24PNT.150", true},
      {"./in.d/R24PNT.Z50", "R24PNT.150", true},  // the folder's dot is not the name's
      {"NODELIST.Z22", "README.TXT", false},
      {"NODELIST.Z22", "NODELIST1.122", false},
      {"NODELIST.Z22", "NODE.LIST", false},
      {"\xC4\x90.Z22", "\xC4\xB0.122", false},  // only ASCII letters match without case
      {"\xC4\x90.Z22", "\xC4\x90.122", true},
  };
  for (const StemCase& c : cases) {
    EXPECT_EQ(SameStem(MemberStem(c.member), ArchiveStem(c.archive)), c.same)
        << c.archive << " " << c.member;
  }
}

TEST(MemberNamesTest, NamesShownShortAndSafe) {
  EXPECT_EQ(ShownName("NODELIST.122"), "NODELIST.122");
  EXPECT_EQ(ShownName("A\nB\x1B[2J\x7F"), "A?B?[2J?");
  EXPECT_EQ(ShownName(std::string(100, 'x'), 10), "xxxxxxx...");
  ShownNames names(30);
  // The first two names take 10 + 2 + 11 = 23 of the 30 bytes. NODELIST.TXT would make 37, so dots
  // stand for it, and MORE.TXT adds nothing after them.
  for (const char* name : {"README.TXT", "FILE_ID.DIZ", "NODELIST.TXT", "MORE.TXT"})
    names.Add(name);
  EXPECT_EQ(names.text(), "README.TXT, FILE_ID.DIZ, ...");
}

}  // namespace
}  // namespace nodrix
