#include "convert/written_addresses.h"

#include <gtest/gtest.h>

#include <string>

namespace nodrix {
namespace {

// An entry at zone:net/node.point (no point: a node).
EntryFields At(const std::string& zone, const std::string& net, const std::string& node,
               const std::string& point = "") {
  static std::string texts[4 * 64];
  static int next = 0;
  EntryFields fields;
  ByteView* parts[] = {&fields.zone, &fields.net, &fields.node, &fields.point};
  const std::string* values[] = {&zone, &net, &node, &point};
  for (int i = 0; i < 4; ++i) {
    std::string& text = texts[next++ % (4 * 64)];
    text = *values[i];
    *parts[i] = ByteView::Of(text);
  }
  return fields;
}

ByteView Digits(const char* text) { return ByteView::Of(std::string_view(text)); }

// What a list writes counts for the lists after it, not for itself.
TEST(WrittenAddressesTest, AnEntryCountsOnceItsListHasEnded) {
  WrittenAddresses written;
  written.Note(At("2", "5020", "100"));
  written.Note(At("2", "5020", "100", "1"));
  EXPECT_FALSE(written.WroteEarlier(At("2", "5020", "100", "1")));
  EXPECT_FALSE(written.WroteInNet(Digits("2"), Digits("5020")));
  written.EndList();
  EXPECT_TRUE(written.WroteEarlier(At("2", "5020", "100", "1")));
  EXPECT_TRUE(written.WroteEarlier(At("2", "5020", "100")));
  EXPECT_TRUE(written.WroteInNet(Digits("2"), Digits("5020")));
  written.Note(At("2", "5020", "100", "2"));
  written.EndList();
  EXPECT_TRUE(written.WroteEarlier(At("2", "5020", "100", "2")));
  EXPECT_TRUE(written.WroteEarlier(At("2", "5020", "100", "1")));
}

// Addresses are equal by the values of their numbers; a node is its point
// 0; every part tells addresses apart, and a net is a net of one zone.
TEST(WrittenAddressesTest, ComparesTheValuesOfTheNumbers) {
  WrittenAddresses written;
  written.Note(At("2", "5020", "100", "7"));
  written.Note(At("2", "46", "1"));
  written.Note(At("1", "1", "1", "70000"));  // past 16 bits
  written.Note(At("3", "123456", "1"));
  written.EndList();
  struct Case {
    EntryFields at;
    bool wrote;
  };
  const Case cases[] = {
      {At("2", "5020", "100", "7"), true},   {At("02", "05020", "0100", "007"), true},
      {At("2", "5020", "100", "8"), false},  {At("2", "5020", "101", "7"), false},
      {At("2", "5021", "100", "7"), false},  {At("1", "5020", "100", "7"), false},
      {At("2", "46", "1"), true},            {At("2", "46", "1", "0"), true},
      {At("2", "46", "1", "00"), true},      {At("2", "46", "1", "1"), false},
      {At("1", "1", "1", "70000"), true},    {At("1", "1", "1", "070000"), true},
      {At("1", "1", "1", "4464"), false},    {At("3", "123456", "1"), true},
      {At("3", "57920", "1"), false},  // 123456 - 65536
  };
  for (const Case& c : cases) {
    EXPECT_EQ(written.WroteEarlier(c.at), c.wrote)
        << c.at.zone.View() << ":" << c.at.net.View() << "/" << c.at.node.View() << "."
        << c.at.point.View();
  }
  EXPECT_TRUE(written.WroteInNet(Digits("2"), Digits("5020")));
  EXPECT_TRUE(written.WroteInNet(Digits("002"), Digits("046")));
  EXPECT_TRUE(written.WroteInNet(Digits("1"), Digits("1")));
  EXPECT_TRUE(written.WroteInNet(Digits("3"), Digits("123456")));
  EXPECT_FALSE(written.WroteInNet(Digits("2"), Digits("50")));
  EXPECT_FALSE(written.WroteInNet(Digits("2"), Digits("4")));
  EXPECT_FALSE(written.WroteInNet(Digits("1"), Digits("5020")));
  EXPECT_FALSE(written.WroteInNet(Digits("3"), Digits("12345")));
  EXPECT_FALSE(written.WroteInNet(Digits("2"), Digits("65535")));
}

}  // namespace
}  // namespace nodrix
