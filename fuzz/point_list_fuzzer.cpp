// Fuzzes the point-list converter: arbitrary bytes as a point list, with
// the default point template, and a set of selectors or none. The alias
// file must be well formed, the same on a second run, and line for line
// what a model of the list gives: a separator line per boss line that the
// selectors select (every one, without selectors), and an alias line
// opening with the point's address per point line after such a boss whose
// address is numbers, with a number and a sysop's name of its own; every
// other point line after a selected boss is counted as passed over, and so
// is a selected boss line without such an address. With selectors, the
// list is converted as the run converts a list given them: a point list
// when its first Boss, Zone, Region or Host line is a Boss line, and then
// each selector must have selected a boss as the model says; else (or
// where a line before it opened a net of a nodelist, and wrote an entry) a
// nodelist, byte for byte as the nodelist converter converts it.
//
// Then two lists into one table, as a run reads a point list after
// another: the list up to the line end past its middle, converted first
// and noting what it writes, gives what the model gives with its repeats
// left out; the whole list read after it, once after a point list and once
// after a nodelist (only the bosses that are nodes the first wrote, the
// points of the others passed over), is what the model gives with every
// address written before left out and each boss's separator line only
// before its first point written; no address is twice in the whole table,
// and after a nodelist every point's boss is a node the first wrote.
//
// Input: a byte whose value chooses the selector set (kSelectorSets), then
// the point list.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "convert/list_kind.h"
#include "convert/nodelist.h"
#include "convert/point_list.h"
#include "convert/run_context.h"
#include "convert/written_addresses.h"
#include "entry/template.h"
#include "fuzz_support.h"
#include "source/memory_source.h"
#include "system/file_ops.h"
#include "textfile/line_reader.h"
#include "textfile/line_writer.h"

namespace {

using nodrix_fuzz::AddressValue;
using nodrix_fuzz::CountEntries;
using nodrix_fuzz::Require;

using Selectors = std::vector<std::string>;

// The selector sets the first byte chooses from: none, each form, numbers
// that select nothing, and several together.
const Selectors kSelectorSets[] = {
    {},          {"00"},          {"461"},        {"2:461"},    {"2:"},
    {"3:"},      {"5020", "9999"}, {"1:2", "2:00"}, {"0"},       {"9999", "3:"},
    {"12", "461", "2:5020"}, {"02:"}, {"2:0461"},
};

// How a list is converted: by the point-list converter alone, with the
// selectors by the converter the run uses for a list given them, or by
// the nodelist converter.
enum class Way { kPointList, kByKind, kNodelist };

std::string ConvertOnce(Way way, const std::string& list, const Selectors& set,
                        nodrix::Conversion* done, const nodrix::ListPlace& place = {}) {
  const nodrix::Template point = nodrix_fuzz::DefaultTemplate(nodrix::EntryKind::kPoint);
  const nodrix::Template node = nodrix_fuzz::DefaultTemplate(nodrix::EntryKind::kNode);
  std::vector<nodrix::ByteView> selectors;
  for (const std::string& selector : set) selectors.push_back(nodrix::ByteView::Of(selector));
  const std::string out = nodrix_fuzz::ScratchPath("output");
  nodrix::LineWriter output;
  nodrix::LineReader input;
  input.Attach("list", std::make_unique<nodrix::MemorySource>(list, /*seekable=*/false));
  Require(output.Create(nodrix::SystemFiles(), out).ok(), "opening the scratch file failed");
  nodrix::RunContext run;
  nodrix::EntryWriter entries(nodrix::kAliasFormat, nodrix::CodePage::kNone, &node, &point, &output,
                               {});
  run.entries = &entries;
  run.selectors = selectors;
  switch (way) {
    case Way::kPointList:
      run.place = place;
      *done = nodrix::ConvertPointList(&input, run);
      break;
    case Way::kByKind:
      *done = nodrix::ConvertByKind(&input, run);
      break;
    case Way::kNodelist:
      *done = nodrix::ConvertNodelist(&input, run);
      break;
  }
  Require(input.Close().ok() && output.Close().ok(), "a conversion ended with a file failed");
  return nodrix_fuzz::ReadWholeFile(out);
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
  bool point_list = false;  // the first Boss, Zone, Region or Host line is a Boss line
  std::vector<Expected> lines;
  std::size_t passed_over = 0;
  std::vector<bool> selected;  // for each selector: it selected a boss
};


// What the run has written, the list modelled too: the addresses by their
// values, to which the model adds those it writes.
struct Earlier {
  std::set<std::string> addresses;
  // Only the bosses that are nodes written before the list give points.
  bool under_written_bosses = false;
};

// True when `selector` selects the boss in zone `zone` and net `net`, each
// usable only where it is digits: "N" net N, "Z:N" net N of zone Z, "Z:" and
// "Z:00" zone Z, "00" every boss; numbers compared as written.
bool Selects(std::string_view selector, std::string_view zone, std::string_view net) {
  const std::size_t colon = selector.find(':');
  const std::string_view wanted = colon == std::string_view::npos ? selector : selector.substr(colon + 1);
  if (colon != std::string_view::npos && !(Digits(zone) && zone == selector.substr(0, colon)))
    return false;
  return wanted == "00" || (colon != std::string_view::npos && wanted.empty()) ||
         (Digits(net) && net == wanted);
}

// The zone and net of a Boss line as the selectors see them: its zone
// (`kept`, the zone of the boss before, without one) and its net, as
// written between the blanks and tabs.
void BossPlace(const std::string& line, const std::string& kept, std::string_view* zone,
               std::string_view* net) {
  std::string_view address = Before(Before(Before(std::string_view(line).substr(5), ','), ';'), '@');
  *zone = kept;
  if (address.find(':') != std::string_view::npos) {
    *zone = Trimmed(Before(address, ':'));
    address.remove_prefix(address.find(':') + 1);
  }
  *net = Trimmed(Before(address, '/'));
}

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

// The boss addresses and the points of the list, worked out from its lines,
// for the bosses `selectors` select (every one, with none). With `earlier`,
// every address it holds is left out, and each one written is added to it;
// read `after_others`, a boss's separator line waits for its first point.
Model ModelOf(const std::string& list, const Selectors& selectors, Earlier* earlier = nullptr,
              bool after_others = false) {
  Model model;
  model.selected.assign(selectors.size(), false);
  bool header_seen = false;
  bool boss_taken = false;
  bool boss_valid = false;
  bool separator_due = false;
  bool not_written = false;
  const std::set<std::string> nodes_before = earlier != nullptr ? earlier->addresses
                                                                : std::set<std::string>{};
  std::string zone = "2", net, node;
  for (const std::string& line : nodrix_fuzz::ModelLines(nodrix_fuzz::WithoutByteOrderMark(list))) {
    if (!header_seen && (Begins(line, "Boss,") || Begins(line, "Zone,") ||
                         Begins(line, "Region,") || Begins(line, "Host,"))) {
      header_seen = true;
      model.point_list = Begins(line, "Boss,");
    }
    if (Begins(line, ";")) continue;
    if (Begins(line, "Boss,")) {
      std::string_view place_zone, place_net;
      BossPlace(line, zone, &place_zone, &place_net);
      boss_taken = selectors.empty();
      for (std::size_t i = 0; i < selectors.size(); ++i) {
        if (!Selects(selectors[i], place_zone, place_net)) continue;
        model.selected[i] = true;
        boss_taken = true;
      }
      boss_valid = TakeBoss(line, &zone, &net, &node);
      if (!boss_taken) continue;
      not_written = earlier != nullptr && earlier->under_written_bosses && boss_valid &&
                    nodes_before.count(AddressValue(zone + ":" + net + "/" + node)) == 0;
      separator_due = after_others;
      if (!separator_due) model.lines.push_back({});
      if (!boss_valid) ++model.passed_over;
      continue;
    }
    if (!boss_taken) continue;
    std::size_t number = 0;
    for (const std::string_view keyword : {"Point,", ",", "Pvt,", "Hold,", "Down,"}) {
      if (Begins(line, keyword)) number = keyword.size();
    }
    if (number == 0) continue;
    if (not_written) {
      ++model.passed_over;
      continue;
    }
    const std::string_view fields = std::string_view(line).substr(number);
    const std::string_view point = Trimmed(Field(fields, 0));
    if (!boss_valid || !Digits(point) || Field(fields, 3).empty()) {
      ++model.passed_over;
      continue;
    }
    const std::string address = zone + ":" + net + "/" + node + "." + std::string(point);
    if (earlier != nullptr && !earlier->addresses.insert(AddressValue(address)).second) continue;
    if (separator_due) model.lines.push_back({});
    separator_due = false;
    model.lines.push_back({address});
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

// A point list converted first, noting what it writes, then `list` after
// it, as a run reads the lists of -p: each as the model gives it.
void RequireTwoLists(const std::string& list, const Selectors& selectors) {
  // The first list: up to the line end past the middle (or all of it).
  const std::size_t cut = list.find('\n', list.size() / 2);
  const std::string first = cut == std::string::npos ? list : list.substr(0, cut + 1);
  nodrix::Conversion alone;
  const std::string first_alone = ConvertOnce(Way::kPointList, first, selectors, &alone);
  const Model first_model = ModelOf(first, selectors);
  RequireModel(first_alone, first_model.lines);
  nodrix::WrittenAddresses written;
  nodrix::Conversion noting;
  const std::string first_output = ConvertOnce(Way::kPointList, first, selectors, &noting,
                                               nodrix::ListPlace{.written = &written});
  Earlier first_wrote;
  RequireModel(first_output, ModelOf(first, selectors, &first_wrote).lines);
  Require(noting.passed_over.count == alone.passed_over.count,
          "a list that notes what it writes passed over other lines than alone");
  // The second list is read once with the first one ended, as a run reads
  // them, and once within it.
  nodrix::WrittenAddresses within = written;
  written.EndList();

  for (const bool under_written_bosses : {false, true}) {
    Earlier earlier = first_wrote;
    earlier.under_written_bosses = under_written_bosses;
    nodrix::WrittenAddresses before = under_written_bosses ? written : within;
    nodrix::Conversion done;
    const nodrix::ListPlace place{.written = &before,
                                  .after_others = true,
                                  .under_written_bosses = under_written_bosses,
                                  .boss_not_written = "its boss is not in the first"};
    const std::string output = ConvertOnce(Way::kPointList, list, selectors, &done, place);
    nodrix_fuzz::RequireAliasLines(output);
    const Model model = ModelOf(list, selectors, &earlier, true);
    RequireModel(output, model.lines);
    Require(done.passed_over.count == model.passed_over,
            "a list read after another passed over other lines than the model");
    Require(done.any_entry == (CountEntries(output) > 0),
            "a list read after another tells of entries other than it wrote");
    const std::vector<std::string> every = nodrix_fuzz::EveryAddressIn(first_output + output);
    Require(std::set<std::string>(every.begin(), every.end()).size() == every.size(),
            "two lists wrote an address twice");
    if (!under_written_bosses) continue;
    for (const std::string& address : nodrix_fuzz::EveryAddressIn(output)) {
      const std::string node = address.substr(0, address.find('.')) + ".0";
      Require(first_wrote.addresses.count(node) != 0,
              "a list read after another wrote a point of a boss that is no node written");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  nodrix_fuzz::Cursor cursor(data, size);
  const Selectors& selectors = kSelectorSets[cursor.Byte() % std::size(kSelectorSets)];
  const std::string list = cursor.Rest();
  const Way way = selectors.empty() ? Way::kPointList : Way::kByKind;
  nodrix::Conversion done;
  const std::string output = ConvertOnce(way, list, selectors, &done);
  nodrix_fuzz::RequireAliasLines(output);
  nodrix_fuzz::RequireEntryLines(output);

  nodrix::Conversion again;
  Require(ConvertOnce(way, list, selectors, &again) == output && again.any_entry == done.any_entry &&
              again.passed_over.count == done.passed_over.count,
          "the same point list gave another output");

  const Model model = ModelOf(list, selectors);
  if (!done.point_list) {
    // A nodelist: as the nodelist converter converts it.
    Require(!selectors.empty(), "a point list without selectors was read as another list");
    nodrix::Conversion nodelist;
    Require(ConvertOnce(Way::kNodelist, list, selectors, &nodelist) == output &&
                nodelist.any_entry == done.any_entry &&
                nodelist.passed_over.count == done.passed_over.count &&
                nodelist.selected == done.selected,
            "a nodelist given selectors gave what the nodelist converter does not");
    Require(!model.point_list || CountEntries(output) > 0,
            "a list whose first header line is a Boss line was read as a nodelist");
    return 0;
  }
  Require(selectors.empty() || model.point_list,
          "a list whose first header line is no Boss line was read as a point list");
  RequireModel(output, model.lines);
  bool any_point = false;
  for (const Expected& e : model.lines) any_point = any_point || !e.address.empty();
  Require(done.any_entry == any_point, "the converter's answer differs from the model's points");
  Require(done.passed_over.count == model.passed_over,
          "the converter passed over other lines than the model");
  Require(done.selected == model.selected, "the selectors selected other bosses than the model's");
  RequireTwoLists(list, selectors);
  return 0;
}
