/*
 * Checks the macro made from a sysop's name: which bytes are dropped, lowered or turned into
 * UTF-8, and where the result is cut. Both tests go through one helper, which runs MacroOfName on
 * a marked buffer and so tests the size limit and stray writes on every call. The first test uses
 * the default limit, the second passes its own.
 */
#include "entry/name_macro.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace nodrix {
namespace {

// The macro of `name` in `page`, at most `most` bytes, checked to write
// nothing past itself.
std::string MacroOf(const std::string& name, CodePage page, std::size_t most = kMostMacroBytes) {
  // Eight bytes more than the longest macro, so that a small overrun lands on marked bytes inside
  // the array.
  unsigned char out[kMostMacroBytes + 8];
  std::memset(out, '#', sizeof out);
  const std::size_t size = MacroOfName(ByteView::Of(name), page, most, out);
  // The smaller of the two limits holds: for `most` 40 the size may still be 19 at most.
  EXPECT_LE(size, std::min(most, kMostMacroBytes)) << name;
  for (std::size_t at = size; at < sizeof out; ++at) EXPECT_EQ(out[at], '#') << name;
  // The size is passed because nothing ends the macro in `out`; '#' bytes follow it.
  return std::string(reinterpret_cast<const char*>(out), size);
}

TEST(NameMacroTest, MacroOfName) {
  const std::string a8(8, '\xA0');  // eight CP866 letters "а"
  // Seven letters take 14 bytes: after "abcd" that makes 18, and an eighth would need 20, so it is
  // dropped whole. After "abc" all eight fit, at exactly 19.
  std::string a7_utf8;
  for (int i = 0; i < 7; ++i) a7_utf8 += "\xD0\xB0";
  const struct {
    const char* what;
    std::string name;
    CodePage page;
    std::string macro;
  } cases[] = {
      {"blanks", "Ann Lee", CodePage::kNone, "annlee"},
      {"underscores", "Bob_Stone_Jr", CodePage::kNone, "bobstonejr"},
      {"a TAB", "Ann\tLee", CodePage::kNone, "annlee"},
      {"a hard blank", "Ann\xFFLee", CodePage::kNone, "annlee"},
      {"a hard blank of CP437", "Ann\xFFLee", CodePage::kCp437, "annlee"},
      {"separators at both ends and doubled", " _Ann  Lee\xFF", CodePage::kNone, "annlee"},
      {"capitals", "ANN LeE", CodePage::kNone, "annlee"},
      {"other ASCII kept", "O'Brien-Smith, Jr.", CodePage::kNone, "o'brien-smith,jr."},
      {"non-ASCII bytes kept, not lowered", "\x88\xA2\xA0\xAD Lee", CodePage::kNone,
       "\x88\xA2\xA0\xADlee"},
      {"non-ASCII bytes in UTF-8", "\x88\xA2\xA0\xAD Lee", CodePage::kCp866,
       "\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBDlee"},
      {"19 bytes", "Alexander Konstantin", CodePage::kNone, "alexanderkonstantin"},
      {"cut at 19 bytes", "Alexander Konstantinopolsky", CodePage::kNone,
       "alexanderkonstantin"},
      {"a cut before a character of two bytes", "abcd" + a8, CodePage::kCp866, "abcd" + a7_utf8},
      {"characters of two bytes up to 19 bytes", "abc" + a8, CodePage::kCp866,
       "abc" + a7_utf8 + "\xD0\xB0"},
      {"KOI8-R's 0xFF is a letter", "Ann\xFFLee", CodePage::kKoi8R, "ann\xD0\xAAlee"},
      {"Latin-1's 0xFF is a letter", "Ann\xFFLee", CodePage::kLatin1, "ann\xC3\xBFlee"},
      {"nothing", "", CodePage::kNone, ""},
      {"separators alone", " _\t\xFF", CodePage::kNone, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(MacroOf(c.name, c.page), c.macro) << c.what;
}

// Fewer bytes than a macro's most leave room for what the writer puts
// after it; more are cut to the most.
TEST(NameMacroTest, AtMostTheBytesAsked) {
  EXPECT_EQ(MacroOf("Ann Lee", CodePage::kNone, 4), "annl");
  EXPECT_EQ(MacroOf("Ann Lee", CodePage::kNone, 0), "");
  // Two letters fill 4 bytes; the third would reach 6, so the fifth byte stays unused.
  EXPECT_EQ(MacroOf("\x88\xA2\xA0", CodePage::kCp866, 5), "\xD0\x98\xD0\xB2");
  EXPECT_EQ(MacroOf(std::string(40, 'x'), CodePage::kNone, 40), std::string(kMostMacroBytes, 'x'));
}

}  // namespace
}  // namespace nodrix
