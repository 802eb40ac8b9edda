#include "convert/written_addresses.h"

#include <gtest/gtest.h>

#include <string>

#include "convert/written_addresses_test.h"

namespace nodrix {
namespace {

using nodrix_test::AddressParts;
using nodrix_test::NoteAsEarlier;
using nodrix_test::WroteEarlier;

ByteView Digits(const char* text) { return ByteView::Of(std::string_view(text)); }

// What a list writes counts for the lists after it, not for itself.
TEST(WrittenAddressesTest, AnEntryCountsOnceItsListHasEnded) {
  WrittenAddresses written;
  written.Note(AddressParts("2:5020/100").Fields());
  written.Note(AddressParts("2:5020/100.1").Fields());
  EXPECT_FALSE(WroteEarlier(written, "2:5020/100.1"));
  EXPECT_FALSE(written.WroteInNet(Digits("2"), Digits("5020")));
  written.EndList();
  EXPECT_TRUE(WroteEarlier(written, "2:5020/100.1"));
  EXPECT_TRUE(WroteEarlier(written, "2:5020/100"));
  EXPECT_TRUE(written.WroteInNet(Digits("2"), Digits("5020")));
  NoteAsEarlier({"2:5020/100.2"}, &written);
  EXPECT_TRUE(WroteEarlier(written, "2:5020/100.2"));
  EXPECT_TRUE(WroteEarlier(written, "2:5020/100.1"));
}

// Addresses are equal by the values of their numbers; a node is its point
// 0; every part tells addresses apart, and a net is a net of one zone.
TEST(WrittenAddressesTest, ComparesTheValuesOfTheNumbers) {
  WrittenAddresses written;
  NoteAsEarlier({"2:5020/100.7", "2:46/1", "1:1/1.70000", "3:123456/1"}, &written);
  struct Case {
    const char* at;
    bool wrote;
  };
  const Case cases[] = {
      {"2:5020/100.7", true},   {"02:05020/0100.007", true},
      {"2:5020/100.8", false},  {"2:5020/101.7", false},
      {"2:5021/100.7", false},  {"1:5020/100.7", false},
      {"2:46/1", true},         {"2:46/1.0", true},
      {"2:46/1.00", true},      {"2:46/1.1", false},
      {"1:1/1.70000", true},    {"1:1/1.070000", true},  // past 16 bits
      {"1:1/1.4464", false},    {"3:123456/1", true},
      {"3:57920/1", false},  // 123456 - 65536
  };
  for (const Case& c : cases) EXPECT_EQ(WroteEarlier(written, c.at), c.wrote) << c.at;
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
