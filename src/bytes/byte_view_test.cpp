/*
 * Checks that ByteView trims, searches and compares within its own bounds, even where the
 * underlying text goes on.
 */
#include "bytes/byte_view.h"

#include <gtest/gtest.h>

#include <string>

namespace nodrix {
namespace {

TEST(ByteViewTest, TrimBlanksRemovesOnlyBlanksAtTheEnds) {
  // A tab is no blank here, so it stops the trimming.
  EXPECT_EQ(ByteView::Of("  \ta  b\t  ").TrimBlanks().View(), "\ta  b\t");
  EXPECT_TRUE(ByteView::Of("    ").TrimBlanks().Empty());
}

TEST(ByteViewTest, FindAndPrefixLookOnlyAtTheViewsOwnBytes) {
  const std::string line = "Host,461,Name,Host,46,";
  const ByteView host = ByteView::Of(line).First(13);  // "Host,461,Name"
  EXPECT_EQ(host.Find("461,"), 5u);
  // The comma completing the match is byte 13 of `line`, just past the view.
  EXPECT_EQ(host.Find("Name,"), ByteView::kNotFound);
  EXPECT_EQ(host.Find("host"), ByteView::kNotFound);
  EXPECT_EQ(ByteView::Of(line).From(1).Find("Host,"), 13u);
  EXPECT_TRUE(host.StartsWith("Host,"));
  EXPECT_FALSE(ByteView::Of("Hos").StartsWith("Host,"));
  EXPECT_FALSE(ByteView().StartsWith(";"));
  EXPECT_EQ(host.FindByte(',', 5), 8u);
  // No comma remains from 9 on, so the view's length comes back.
  EXPECT_EQ(host.FindByte(',', 9), 13u);
  // A start past the 22 bytes gives an empty view.
  EXPECT_TRUE(ByteView::Of(line).From(99).Empty());
  EXPECT_TRUE(ByteView::Of("00").Equals("00"));
  EXPECT_FALSE(ByteView::Of("001").Equals("00"));
  EXPECT_TRUE(ByteView().Equals(""));
}

}  // namespace
}  // namespace nodrix
