#include "convert/written_addresses.h"

#include <gtest/gtest.h>

#include <string>

#include "convert/written_addresses_test.h"

namespace nodrix {
namespace {

using nodrix_test::AddressParts;
using nodrix_test::NoteAll;
using nodrix_test::Wrote;

ByteView Digits(const char* text) { return ByteView::Of(std::string_view(text)); }

// An address counts as soon as it is noted, within the list that noted it
// too: noting it again, in any writing of its numbers, tells a repeat.
TEST(WrittenAddressesTest, AnAddressCountsOnceNoted) {
  WrittenAddresses written;
  EXPECT_FALSE(Wrote(written, "2:5020/274.1"));
  EXPECT_TRUE(written.NoteNew(AddressParts("2:5020/274.1").Fields()));
  EXPECT_TRUE(Wrote(written, "2:5020/274.1"));
  EXPECT_FALSE(written.NoteNew(AddressParts("2:5020/0274.1").Fields()));
  EXPECT_FALSE(written.NoteNew(AddressParts("2:5020/274.1").Fields()));
  EXPECT_FALSE(written.WroteNode(Digits("2"), Digits("5020"), Digits("274")));
  EXPECT_TRUE(written.NoteNew(AddressParts("2:5020/274").Fields()));
  EXPECT_TRUE(written.WroteNode(Digits("2"), Digits("5020"), Digits("274")));
  EXPECT_FALSE(written.NoteNew(AddressParts("2:5020/274.0").Fields()));
  // Once its list has ended too, and in the next list.
  written.EndList();
  EXPECT_FALSE(written.NoteNew(AddressParts("2:5020/274.1").Fields()));
  EXPECT_TRUE(written.WroteNode(Digits("2"), Digits("5020"), Digits("0274")));
  EXPECT_TRUE(written.NoteNew(AddressParts("2:5020/1.1").Fields()));
  EXPECT_FALSE(written.NoteNew(AddressParts("2:5020/01.01").Fields()));
  // The address whose numbers are all 0, and ones past 16 bits.
  for (const char* address : {"0:0/0", "1:1/1.70000", "3:123456/1", "0:0/0.65536",
                              "9:1/99999999999.1"}) {
    EXPECT_FALSE(Wrote(written, address)) << address;
    EXPECT_TRUE(written.NoteNew(AddressParts(address).Fields())) << address;
    EXPECT_FALSE(written.NoteNew(AddressParts(address).Fields())) << address;
    EXPECT_TRUE(Wrote(written, address)) << address;
  }
}

// Addresses are equal by the values of their numbers; a node is its point
// 0; every part tells addresses apart, and a node is a node of one net of
// one zone.
TEST(WrittenAddressesTest, ComparesTheValuesOfTheNumbers) {
  WrittenAddresses written;
  NoteAll({"2:5020/100.7", "2:46/1", "1:1/1.70000", "3:123456/1", "2:5020/70000",
           "1:1/1.4294967296"},
          &written);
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
      {"2:5020/4464", false},  {"2:5020/070000.0", true},
      {"1:1/1.4294967296", true},  {"1:1/1.04294967296", true},  // past 32 bits
      {"1:1/1.4294967295", false}, {"1:1/1.0", false},
  };
  struct NodeCase {
    const char* zone;
    const char* net;
    const char* node;
    bool wrote;
  };
  const NodeCase nodes[] = {
      {"2", "46", "1", true},          {"002", "046", "01", true},
      {"3", "123456", "1", true},      {"2", "5020", "70000", true},
      {"2", "5020", "070000", true},   {"2", "5020", "4464", false},
      {"2", "5020", "100", false},  // only a point of it
      {"1", "1", "1", false},          {"2", "46", "10", false},
      {"2", "4", "61", false},         {"1", "46", "1", false},
      {"3", "57920", "1", false},
  };
  // Before the list has ended and after.
  for (const bool ended : {false, true}) {
    if (ended) written.EndList();
    for (const Case& c : cases) EXPECT_EQ(Wrote(written, c.at), c.wrote) << c.at << ended;
    for (const NodeCase& c : nodes) {
      EXPECT_EQ(written.WroteNode(Digits(c.zone), Digits(c.net), Digits(c.node)), c.wrote)
          << c.zone << ":" << c.net << "/" << c.node << ended;
    }
  }
}

// Many addresses, as a large list writes them: each one is told from the
// others as the set grows.
TEST(WrittenAddressesTest, HoldsManyAddresses) {
  WrittenAddresses written;
  std::vector<std::string> texts;
  for (int net = 1; net <= 40; ++net) {
    for (int node = 0; node < 300; node += 3) texts.push_back("2:" + std::to_string(net) + "/" +
                                                              std::to_string(node) + ".1");
  }
  for (const std::string& text : texts) EXPECT_TRUE(written.NoteNew(AddressParts(text).Fields()));
  for (const std::string& text : texts) {
    EXPECT_FALSE(written.NoteNew(AddressParts(text).Fields())) << text;
    EXPECT_FALSE(Wrote(written, text + "0")) << text;  // .10
  }
  EXPECT_FALSE(Wrote(written, "2:1/1.1"));
  EXPECT_FALSE(Wrote(written, "2:41/0.1"));
}

}  // namespace
}  // namespace nodrix
