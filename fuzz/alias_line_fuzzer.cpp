// Fuzzes BuildAliasLine with arbitrary fields and templates and compares
// every line with an independent model of the expansion rules: blanks and
// underscores of the template and the names hardened, the address, a blank
// and the template, then each macro, in the order of its kind of entry,
// replaced once at its first occurrence in the whole line, every step cut at
// 255 bytes.
//
// Input: a byte choosing the kind (bit 0 set: node), then the template, the
// zone, net, node, point, station and full name, each a length byte and that
// many bytes.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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

std::string Harden(std::string text) {
  for (char& c : text) {
    if (c == ' ' || c == '_') c = '\xFF';
  }
  return text;
}

void ModelSubstitute(std::string_view macro, const std::string& value, std::string* line) {
  const std::size_t at = line->find(macro);
  if (at == std::string::npos) return;
  line->insert(at, value);
  Cut(line);
  const std::size_t again = line->find(macro);
  if (again != std::string::npos) line->erase(again, macro.size());
}

// Works on its own copy of the fields: the views built from them stay valid.
std::string ModelLine(const std::string& pattern, bool node, ModelFields fields) {
  ModelFields* f = &fields;
  std::string address = f->zone + ":" + f->net + "/" + f->node;
  if (!node) address += "." + f->point;
  Cut(&address);
  std::string template_text = pattern;
  Cut(&template_text);
  std::string line = address + " " + Harden(template_text);
  Cut(&line);
  f->station = Harden(f->station);
  f->fullname = Harden(f->fullname);
  const std::size_t last = f->fullname.rfind('\xFF');
  f->surname = last == std::string::npos ? f->fullname : f->fullname.substr(last + 1);
  const std::pair<std::string_view, std::string*> point_order[] = {
      {"&station", &f->station}, {"&net", &f->net},       {"&zone", &f->zone},
      {"&node", &f->node},       {"&point", &f->point},   {"&fullname", &f->fullname},
      {"&surname", &f->surname}};
  const std::pair<std::string_view, std::string*> node_order[] = {
      {"&zone", &f->zone},         {"&node", &f->node},       {"&net", &f->net},
      {"&fullname", &f->fullname}, {"&surname", &f->surname}, {"&station", &f->station}};
  using Order = std::span<const std::pair<std::string_view, std::string*>>;
  for (const auto& [macro, value] : node ? Order(node_order) : Order(point_order))
    ModelSubstitute(macro, *value, &line);
  return line;
}

nodrix::ByteView View(const std::string& text) { return nodrix::ByteView::Of(text); }

// Bytes past a padded field or a line: every byte the building looks for.
constexpr unsigned char kJunk[nodrix::kSpareBytes] = {'&', ' ', '_', '&', 'n', 'e', 't', 0xFF,
                                                     '&', '_', ' ', '&', 'z', 'o', 'n', 'e'};

// A copy of `text` followed by the spare bytes a padded field has, which
// hold junk.
std::vector<unsigned char> PaddedCopy(const std::string& text) {
  std::vector<unsigned char> copy(text.begin(), text.end());
  copy.insert(copy.end(), std::begin(kJunk), std::end(kJunk));
  return copy;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  nodrix_fuzz::Cursor cursor(data, size);
  const bool node = cursor.Byte() & 1;
  const std::string pattern = cursor.Field();
  ModelFields model;
  for (std::string* field :
       {&model.zone, &model.net, &model.node, &model.point, &model.station, &model.fullname}) {
    *field = cursor.Field();
  }
  nodrix::EntryFields fields;
  fields.zone = View(model.zone);
  fields.net = View(model.net);
  fields.node = View(model.node);
  fields.point = View(model.point);
  fields.station = View(model.station);
  fields.full_name = View(model.fullname);

  const nodrix::Template prepared = nodrix::PrepareTemplate(
      View(pattern), node ? nodrix::EntryKind::kNode : nodrix::EntryKind::kPoint);
  unsigned char line[nodrix::ShortText::kCapacity];
  const std::size_t length = nodrix::BuildAliasLine(prepared, fields, line);
  Require(length <= nodrix::ShortText::kCapacity, "an alias line holds more than 255 bytes");
  const std::string built(reinterpret_cast<const char*>(line), length);
  const std::string expected = ModelLine(pattern, node, model);
  Require(built == expected, "the alias line differs from the expansion rules");

  unsigned char again[nodrix::ShortText::kCapacity];
  Require(nodrix::BuildAliasLine(prepared, fields, again) == length &&
              std::string_view(reinterpret_cast<const char*>(again), length) == built,
          "the same entry gave another alias line");

  // Padded fields are copied in blocks that read and write past the values,
  // into a line's buffer full of junk.
  const std::vector<unsigned char> copies[] = {
      PaddedCopy(model.zone), PaddedCopy(model.net),     PaddedCopy(model.node),
      PaddedCopy(model.point), PaddedCopy(model.station), PaddedCopy(model.fullname)};
  nodrix::EntryFields padded;
  padded.padded = true;
  padded.zone = {copies[0].data(), model.zone.size()};
  padded.net = {copies[1].data(), model.net.size()};
  padded.node = {copies[2].data(), model.node.size()};
  padded.point = {copies[3].data(), model.point.size()};
  padded.station = {copies[4].data(), model.station.size()};
  padded.full_name = {copies[5].data(), model.fullname.size()};
  unsigned char padded_line[nodrix::ShortText::kCapacity + nodrix::kSpareBytes];
  for (std::size_t at = 0; at + nodrix::kSpareBytes <= sizeof padded_line;
       at += nodrix::kSpareBytes)
    std::memcpy(padded_line + at, kJunk, nodrix::kSpareBytes);
  Require(nodrix::BuildAliasLine(prepared, padded, padded_line) == length &&
              std::string_view(reinterpret_cast<const char*>(padded_line), length) == built,
          "padded fields gave another alias line");
  return 0;
}
