#include "convert/boss_address.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nodrix {
namespace {

// A part as it stands; a view longer than any line is a broken one.
std::string Part(ByteView part) { return part.size <= 255 ? std::string(part.View()) : "(broken)"; }

// The parts as one text: "zone=Z net=N node=F", with "no zone" or "no
// node" where the address has none.
std::string Describe(const BossAddressText& text) {
  std::string out = text.has_zone ? "zone=" + Part(text.zone) : "no zone";
  out += " net=" + Part(text.net);
  out += text.has_node ? " node=" + Part(text.node) : " no node";
  return out;
}

// The parts of the address on `line` ("Boss," and what follows), worked
// out with strings: its first field, up to a ';' and then a '@'; the zone
// before the first ':', the net up to the first '/' after it, the node up
// to the first '.' after that.
std::string ModelParts(const std::string& line) {
  const std::string after = line.substr(kBossKeywordLength);
  std::string address = after.substr(0, after.find(','));
  address = address.substr(0, address.find(';'));
  address = address.substr(0, address.find('@'));
  BossAddressText text;
  const std::size_t colon = address.find(':');
  text.has_zone = colon != std::string::npos;
  const std::string zone = text.has_zone ? address.substr(0, colon) : "";
  const std::string rest = text.has_zone ? address.substr(colon + 1) : address;
  const std::size_t slash = rest.find('/');
  text.has_node = slash != std::string::npos;
  const std::string net = rest.substr(0, slash);
  const std::string node =
      text.has_node ? rest.substr(slash + 1, rest.find('.', slash + 1) - slash - 1) : "";
  text.zone = ByteView::Of(zone);
  text.net = ByteView::Of(net);
  text.node = ByteView::Of(node);
  return Describe(text);
}

struct BossCase {
  std::string line;
  std::string expected;  // as Describe writes the parts
};

const std::string kCp866 = "\xC9\xCD\xCD\xBB \x8F\xE0\xA8\xA2\xA5\xE2";  // a frame, a word

// Addresses as Boss lines carry them, and the ways they go wrong.
const std::vector<BossCase> kWrittenOut = {
    {"Boss,2:46/1@fido.net", "zone=2 net=46 node=1"},
    {"Boss,2:5020/52,St.Pete,Sergey_Ivanov,7-812-000,33600,CM", "zone=2 net=5020 node=52"},
    {"Boss,12345:67890/12345@fidonet", "zone=12345 net=67890 node=12345"},
    {"Boss,12:34567/8901234@", "zone=12 net=34567 node=8901234"},
    {"Boss,100:273/666;" + kCp866, "zone=100 net=273 node=666"},
    {"Boss,100:273/666", "zone=100 net=273 node=666"},
    {"Boss, 2 : 461 / 12 ", "zone= 2  net= 461  node= 12 "},
    {"Boss,\t2:461/12\t,x", "zone=\t2 net=461 node=12\t"},
    {"Boss,240/2188", "no zone net=240 node=2188"},
    {"Boss,3:462", "zone=3 net=462 no node"},
    {"Boss,462", "no zone net=462 no node"},
    {"Boss,2:465/101.0", "zone=2 net=465 node=101"},
    {"Boss,2:465.1/101.0,x", "zone=2 net=465.1 node=101"},
    {"Boss,", "no zone net= no node"},
    {"Boss,,2:461/1", "no zone net= no node"},
    {"Boss,;2:461/1", "no zone net= no node"},
    {"Boss,461/12:3", "zone=461/12 net=3 no node"},
    {"Boss,1:2:3/4", "zone=1 net=2:3 node=4"},
    {"Boss,5:6/7/8.9.0", "zone=5 net=6 node=7/8"},
    {"Boss,1:2/3;x.5", "zone=1 net=2 node=3"},
    {"Boss,1:2/3@x:9/8", "zone=1 net=2 node=3"},
    // 14 to 18 bytes after the keyword.
    {"Boss,12:4567/890123", "zone=12 net=4567 node=890123"},
    {"Boss,123:4567/890123", "zone=123 net=4567 node=890123"},
    {"Boss,123:4567/8901234", "zone=123 net=4567 node=8901234"},
    {"Boss,123:4567/89012345", "zone=123 net=4567 node=89012345"},
    {"Boss,123:4567/890123456", "zone=123 net=4567 node=890123456"},
    {"Boss,123:4567/890123@d", "zone=123 net=4567 node=890123"},
    {"Boss,123:4567/8901234@d", "zone=123 net=4567 node=8901234"},
    {"Boss,123:4567/8901234,", "zone=123 net=4567 node=8901234"},
    {"Boss,1234567890123456:7", "zone=1234567890123456 net=7 no node"},
    {"Boss,123456789012345:7", "zone=123456789012345 net=7 no node"},
    {"Boss,1234567890123:7/", "zone=1234567890123 net=7 node="},
    {"Boss,12345:67890/1234567.8@fidonet", "zone=12345 net=67890 node=1234567"},
};

// The rows written out, then every length from 0 to 40 of a few addresses, alone and before a
// domain, a comment or the next field, with the parts as the strings give
// them.
std::vector<BossCase> AllCases() {
  std::vector<BossCase> cases = kWrittenOut;
  const std::string patterns[] = {"12:345/6789.", "123456:7890123/45678901.2", " 1 :\t2 / 3 .4"};
  const std::string tails[] = {"", "@fidonet", ";comment", ",Station,Town"};
  for (const std::string& pattern : patterns) {
    std::string address;
    while (address.size() < 40) address += pattern;
    for (std::size_t length = 0; length <= 40; ++length) {
      for (const std::string& tail : tails) {
        const std::string line = "Boss," + address.substr(0, length) + tail;
        cases.push_back({line, ModelParts(line)});
      }
    }
  }
  return cases;
}

// Every address is split as expected. Each line is followed by bytes that
// would be separators, were they read as the line's.
TEST(BossAddressTest, SplitsEveryAddress) {
  for (const BossCase& c : AllCases()) {
    for (const std::string padding : {"", ",;@:/.,;@:/.,;@:/."}) {
      const std::string bytes = c.line + padding;
      const ByteView line = ByteView::Of(bytes).First(c.line.size());
      const std::string what = c.line + (padding.empty() ? "" : " (separators after it)");
      EXPECT_EQ(Describe(SplitBossAddress(line)), c.expected) << what;
    }
  }
}

// The rows written out agree with the model that makes the generated ones.
TEST(BossAddressTest, TheModelAgreesWithTheRowsWrittenOut) {
  for (const BossCase& c : kWrittenOut) {
    EXPECT_EQ(ModelParts(c.line), c.expected) << c.line;
  }
}

}  // namespace
}  // namespace nodrix
