#include "bytes/short_text.h"

#include <gtest/gtest.h>

#include <string>

namespace nodrix {
namespace {

ShortText Text(const std::string& s) { return ShortText::Of(s); }

TEST(ShortTextTest, EverythingIsCutAt255Bytes) {
  const std::string long_text(300, 'x');
  EXPECT_EQ(Text(long_text).length, 255u);

  ShortText t = Text(std::string(250, 'a'));
  t.Append("bcdefgh");
  EXPECT_EQ(t.View(), std::string(250, 'a') + "bcdef");

  // An insertion pushes the tail out past byte 255.
  ShortText u = Text(std::string(250, 'a') + "XYZ");
  const unsigned char ins[] = {'1', '2', '3', '4'};
  u.Insert(250, ins, 4);
  EXPECT_EQ(u.View(), std::string(250, 'a') + "1234X");
}

TEST(ShortTextTest, FindLooksOnlyAtTheTextsOwnBytes) {
  const ShortText t = Text("Host,461,Name");
  EXPECT_EQ(t.Find("461,"), 5u);
  EXPECT_EQ(t.Find("Name,"), ShortText::kNotFound);
  EXPECT_EQ(t.Find("host"), ShortText::kNotFound);
  // Bytes past the length are not the text's, even when they were once.
  ShortText cut = Text("Host,461,");
  cut.Erase(4, 5);
  EXPECT_FALSE(cut.Contains("Host,"));
  EXPECT_TRUE(cut.Bytes().StartsWith("Host"));
}

}  // namespace
}  // namespace nodrix
