// Fuzzes the point-list converter: arbitrary bytes as a point list, with
// the default point template. The alias file must be well formed, the same
// on a second run, and line for line what a model of the list gives: a
// separator line per boss line, and an alias line opening with the point's
// address per point line after a boss whose address is numbers, with a
// number and a sysop's name of its own; every other point line is counted
// as passed over, and so is a boss line without such an address.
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

std::string ConvertOnce(const std::string& list, nodrix::Conversion* done) {
  const nodrix::Template point = nodrix_fuzz::DefaultTemplate(nodrix::EntryKind::kPoint);
  const nodrix::Template node = nodrix_fuzz::DefaultTemplate(nodrix::EntryKind::kNode);
  return nodrix_fuzz::Convert("", point, node, list, done);
}

bool Begins(std::string_view line, std::string_view prefix) {
  return line.substr(0, prefix.size()) == prefix;
}

// The text before the first `stop`, all of it without one.
std::string_view Before(std::string_view text, char stop) {
  return text.substr(0, text.find(stop));
}

// `text` without blanks and tabs at either end.
std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// True when `text` is one or more decimal digits.
bool Digits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Field `i` (from 0) of `text`, its fields split at every comma; empty when
// it has fewer.
std::string_view Field(std::string_view text, std::size_t i) {
  for (; i > 0; --i) {
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos) return {};
    text.remove_prefix(comma + 1);
  }
  return Before(text, ',');
}

// What the model expects of each output line: a separator line (empty
// `address`), or an alias line that opens with `address` and a blank.
struct Expected {
  std::string address;
};

struct Model {
  std::vector<Expected> lines;
  std::size_t passed_over = 0;
};

// Takes the address of a Boss line into `zone`, `net` and `node`; false,
// with them as they were, when it has no node or a part that is no number.
bool TakeBoss(const std::string& line, std::string* zone, std::string* net, std::string* node) {
  std::string_view address = Before(Before(Before(std::string_view(line).substr(5), ','), ';'), '@');
  std::string_view new_zone = *zone;
  if (address.find(':') != std::string_view::npos) {
    new_zone = Trimmed(Before(address, ':'));
    address.remove_prefix(address.find(':') + 1);
  }
  if (address.find('/') == std::string_view::npos) return false;
  const std::string_view new_net = Trimmed(Before(address, '/'));
  const std::string_view new_node = Trimmed(Before(address.substr(address.find('/') + 1), '.'));
  if (!Digits(new_zone) || !Digits(new_net) || !Digits(new_node)) return false;
  *zone = new_zone;
  *net = new_net;
  *node = new_node;
  return true;
}

// The boss addresses and the points of the list, worked out from its lines.
Model ModelOf(const std::string& list) {
  Model model;
  bool boss_seen = false;
  bool boss_valid = false;
  std::string zone = "2", net, node;
  for (const std::string& line : nodrix_fuzz::ModelLines(nodrix_fuzz::WithoutByteOrderMark(list))) {
    if (Begins(line, ";")) continue;
    if (Begins(line, "Boss,")) {
      boss_seen = true;
      model.lines.push_back({});
      boss_valid = TakeBoss(line, &zone, &net, &node);
      if (!boss_valid) ++model.passed_over;
      continue;
    }
    if (!boss_seen) continue;
    std::size_t number = 0;
    for (const std::string_view keyword : {"Point,", ",", "Pvt,", "Hold,", "Down,"}) {
      if (Begins(line, keyword)) number = keyword.size();
    }
    if (number == 0) continue;
    const std::string_view fields = std::string_view(line).substr(number);
    const std::string_view point = Trimmed(Field(fields, 0));
    if (!boss_valid || !Digits(point) || Field(fields, 3).empty()) {
      ++model.passed_over;
      continue;
    }
    model.lines.push_back({zone + ":" + net + "/" + node + "." + std::string(point)});
  }
  return model;
}

void RequireModel(const std::string& output, const std::vector<Expected>& expected) {
  std::size_t start = 0;
  for (const Expected& e : expected) {
    Require(start < output.size(), "fewer output lines than the model");
    const std::size_t end = output.find("\r\n", start);
    const std::string_view line = std::string_view(output).substr(start, end - start);
    if (e.address.empty()) {
      Require(line == " ", "a boss line gave no separator line");
    } else {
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
  nodrix::Conversion done;
  const std::string output = ConvertOnce(list, &done);
  nodrix_fuzz::RequireAliasLines(output);
  nodrix_fuzz::RequireEntryLines(output);

  nodrix::Conversion again;
  Require(ConvertOnce(list, &again) == output && again.any_entry == done.any_entry &&
              again.passed_over.count == done.passed_over.count,
          "the same point list gave another output");

  const Model model = ModelOf(list);
  RequireModel(output, model.lines);
  bool any_point = false;
  for (const Expected& e : model.lines) any_point = any_point || !e.address.empty();
  Require(done.any_entry == any_point, "the converter's answer differs from the model's points");
  Require(done.passed_over.count == model.passed_over,
          "the converter passed over other lines than the model");
  return 0;
}
