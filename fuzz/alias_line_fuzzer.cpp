// Fuzzes BuildAliasLine with arbitrary fields and templates and compares
// every line with an independent model of the expansion rules: each macro,
// in the order of its kind of entry, replaced once at its first occurrence
// in the whole line, every step cut at 255 bytes.
//
// Input: a byte choosing the kind (bit 0 set: node), then the address, the
// template, the zone, net, node, point, station, full name and surname, each
// a length byte and that many bytes.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "entry/entry_fields.h"
#include "entry/template.h"
#include "fuzz_support.h"

namespace {

using nodrix_fuzz::Require;

struct ModelFields {
  std::string zone, net, node, point, station, fullname, surname;
};

void Cut(std::string* text) {
  if (text->size() > 255) text->resize(255);
}

void ModelSubstitute(std::string_view macro, const std::string& value, std::string* line) {
  const std::size_t at = line->find(macro);
  if (at == std::string::npos) return;
  line->insert(at, value);
  Cut(line);
  const std::size_t again = line->find(macro);
  if (again != std::string::npos) line->erase(again, macro.size());
}

std::string ModelLine(const std::string& address, const std::string& pattern, bool node,
                      ModelFields* f) {
  std::string line = address + " " + pattern;
  Cut(&line);
  const std::pair<std::string_view, std::string*> point_order[] = {
      {"&station", &f->station}, {"&net", &f->net},       {"&zone", &f->zone},
      {"&node", &f->node},       {"&point", &f->point},   {"&fullname", &f->fullname},
      {"&surname", &f->surname}};
  const std::pair<std::string_view, std::string*> node_order[] = {
      {"&zone", &f->zone},         {"&node", &f->node},       {"&net", &f->net},
      {"&fullname", &f->fullname}, {"&surname", &f->surname}, {"&station", &f->station}};
  using Order = std::span<const std::pair<std::string_view, std::string*>>;
  for (const auto& [macro, value] : node ? Order(node_order) : Order(point_order)) {
    if (macro == "&surname") {
      if (line.find(macro) == std::string::npos) continue;
      const std::size_t last = f->fullname.rfind('\xFF');
      f->surname = last == std::string::npos ? f->fullname : f->fullname.substr(last + 1);
    }
    ModelSubstitute(macro, *value, &line);
  }
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  nodrix_fuzz::Cursor cursor(data, size);
  const bool node = cursor.Byte() & 1;
  const std::string address = cursor.Field();
  const std::string pattern = cursor.Field();
  ModelFields model;
  for (std::string* field : {&model.zone, &model.net, &model.node, &model.point, &model.station,
                             &model.fullname, &model.surname}) {
    *field = cursor.Field();
  }

  nodrix::ShortText address_text, pattern_text, line;
  address_text.Assign(address);
  pattern_text.Assign(pattern);
  nodrix::EntryFields fields;
  fields.Zone.Assign(model.zone);
  fields.Net.Assign(model.net);
  fields.Node.Assign(model.node);
  fields.Point.Assign(model.point);
  fields.Station.Assign(model.station);
  fields.FullName.Assign(model.fullname);
  fields.Surname.Assign(model.surname);
  const nodrix::EntryFields before = fields;

  nodrix::BuildAliasLine(address_text, pattern_text,
                         node ? nodrix::EntryKind::kNode : nodrix::EntryKind::kPoint, &fields,
                         &line);
  Require(line.length <= nodrix::ShortText::kCapacity, "an alias line holds more than 255 bytes");
  const std::string expected = ModelLine(address, pattern, node, &model);
  Require(line.View() == expected, "the alias line differs from the expansion rules");
  Require(fields.Surname.View() == model.surname, "the surname differs from the rules");
  for (const auto member : {&nodrix::EntryFields::Zone, &nodrix::EntryFields::Net,
                            &nodrix::EntryFields::Node, &nodrix::EntryFields::Point,
                            &nodrix::EntryFields::Station, &nodrix::EntryFields::FullName}) {
    Require((fields.*member).View() == (before.*member).View(), "a field other than the surname changed");
  }

  nodrix::ShortText again;
  nodrix::BuildAliasLine(address_text, pattern_text,
                         node ? nodrix::EntryKind::kNode : nodrix::EntryKind::kPoint, &fields,
                         &again);
  Require(again.View() == line.View(), "the same entry gave another alias line");
  return 0;
}
