// Fuzzes the point-list converter: arbitrary bytes as a point list, with
// the default point template. The alias file must be well formed, the same
// on a second run, and line for line what a model of the list gives: a
// separator line per boss line, and an alias line opening with the point's
// address per point line after the first boss.
//
// Input: the point list.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "entry/template.h"

namespace {

using nodrix_fuzz::Require;

std::string ConvertOnce(const std::string& list, bool* any_entry) {
  const nodrix::Template point = nodrix_fuzz::DefaultTemplate(nodrix::EntryKind::kPoint);
  const nodrix::Template node = nodrix_fuzz::DefaultTemplate(nodrix::EntryKind::kNode);
  return nodrix_fuzz::Convert("", point, node, list, any_entry);
}

bool Begins(std::string_view line, std::string_view prefix) {
  return line.substr(0, prefix.size()) == prefix;
}

// The text before the first `stop`, all of it without one.
std::string_view Before(std::string_view text, char stop) {
  return text.substr(0, text.find(stop));
}

// What the model expects of each output line: a separator line (empty
// `address`), or an alias line that opens with `address` and a blank.
struct Expected {
  std::string address;
};

// The boss address and the points of the list, worked out from its lines.
std::vector<Expected> Model(const std::string& list) {
  std::vector<Expected> expected;
  bool boss_seen = false;
  std::string zone = "2", net, node;
  for (const std::string& line : nodrix_fuzz::ModelLines(nodrix_fuzz::WithoutByteOrderMark(list))) {
    if (Begins(line, ";")) continue;
    if (Begins(line, "Boss,")) {
      boss_seen = true;
      expected.push_back({});
      std::string_view address = Before(Before(std::string_view(line).substr(5), ','), '@');
      if (address.find(':') != std::string_view::npos) {
        zone = Before(address, ':');
        address.remove_prefix(zone.size() + 1);
      }
      net = Before(address, '/');
      if (net.size() < address.size()) node = Before(address.substr(net.size() + 1), '.');
      continue;
    }
    if (!boss_seen) continue;
    std::size_t number = 0;
    for (const std::string_view keyword : {"Point,", ",", "Pvt,", "Hold,", "Down,"}) {
      if (Begins(line, keyword)) number = keyword.size();
    }
    if (number == 0) continue;
    const std::string point(Before(std::string_view(line).substr(number), ','));
    expected.push_back({zone + ":" + net + "/" + node + "." + point});
  }
  return expected;
}

void RequireModel(const std::string& output, const std::vector<Expected>& expected) {
  std::size_t start = 0;
  for (const Expected& e : expected) {
    Require(start < output.size(), "fewer output lines than the model");
    const std::size_t end = output.find("\r\n", start);
    const std::string_view line = std::string_view(output).substr(start, end - start);
    if (e.address.empty()) {
      Require(line == " ", "a boss line gave no separator line");
    } else if (e.address.find('&') == std::string::npos) {
      // (A macro's name in the address is replaced like one in the
      // template: such an address is not compared.)
      const std::string opening = (e.address + " ").substr(0, 255);
      Require(Begins(line, opening), "a point's address is not the model's");
    }
    start = end + 2;
  }
  Require(start == output.size(), "more output lines than the model");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string list(reinterpret_cast<const char*>(data), size);
  bool any_entry = false;
  const std::string output = ConvertOnce(list, &any_entry);
  nodrix_fuzz::RequireAliasLines(output);

  bool again_any = false;
  Require(ConvertOnce(list, &again_any) == output && again_any == any_entry,
          "the same point list gave another output");

  const std::vector<Expected> expected = Model(list);
  RequireModel(output, expected);
  bool any_point = false;
  for (const Expected& e : expected) any_point = any_point || !e.address.empty();
  Require(any_entry == any_point, "the converter's answer differs from the model's points");
  return 0;
}
