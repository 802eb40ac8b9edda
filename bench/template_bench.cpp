// Micro-benchmarks of building alias lines: the default node and point
// templates (in one pass, and by the rules alone for comparison), a long
// template with macros standing twice, and a long one with every macro of a
// point template once.

#include <benchmark/benchmark.h>

#include <string>

#include "config/configuration.h"
#include "entry/entry_fields.h"
#include "entry/macros.h"
#include "entry/template.h"
#include "bytes/byte_view.h"
#include "bytes/short_text.h"

namespace {

// Some macros stand twice: the line is built step by step.
constexpr char kLongTemplate[] =
    "&zone:&net/&node.&point &fullname (&surname) at &station, "
    "reach &fullname via &zone:&net/&node - a_long_tail_of_text_to_scan";

// Every macro of a point template once: the line is built in one pass.
// A macro the text lacks is added at its end.
constexpr char kLongOnceTemplate[] =
    "&zone:&net/&node.&point &fullname (&surname) at &station, "
    "a_long_tail_of_text_to_scan_and_copy_into_every_line";
std::string LongOnceTemplate() {
  std::string text = kLongOnceTemplate;
  for (const nodrix::Macro* macro : nodrix::MacrosOf(nodrix::EntryKind::kPoint)) {
    if (text.find(macro->name) != std::string::npos) continue;
    text += ' ';
    text += macro->name;
  }
  return text;
}

// The values of the sample entry, in ShortTexts; a field not named here
// holds a word of a name's length.
struct SampleTexts {
  nodrix::ShortText zone = nodrix::ShortText::Of("2");
  nodrix::ShortText net = nodrix::ShortText::Of("4606");
  nodrix::ShortText node = nodrix::ShortText::Of("123");
  nodrix::ShortText point = nodrix::ShortText::Of("17");
  nodrix::ShortText station = nodrix::ShortText::Of("Night Owl_BBS");
  nodrix::ShortText full_name = nodrix::ShortText::Of("Anna_Maria Kowalska");
  nodrix::ShortText other = nodrix::ShortText::Of("Some_Place");
};

nodrix::EntryFields SampleFields(const SampleTexts& texts) {
  nodrix::EntryFields f;
  for (nodrix::ByteView nodrix::EntryFields::*field : nodrix::kMacroFields)
    f.*field = texts.other.Bytes();
  f.zone = texts.zone.Bytes();
  f.net = texts.net.Bytes();
  f.node = texts.node.Bytes();
  f.point = texts.point.Bytes();
  f.station = texts.station.Bytes();
  f.full_name = texts.full_name.Bytes();
  return f;
}

// The way a line is built: BuildAliasLine or BuildAliasLineByRules.
using Builder = std::size_t (*)(const nodrix::Template&, const nodrix::EntryFields&,
                                unsigned char*);

void BuildLines(benchmark::State& state, const char* pattern_text, nodrix::EntryKind kind,
                Builder build = nodrix::BuildAliasLine) {
  const SampleTexts texts;
  const nodrix::EntryFields fields = SampleFields(texts);
  const nodrix::Template pattern =
      nodrix::PrepareTemplate(nodrix::ByteView::Of(pattern_text), kind);
  unsigned char line[nodrix::ShortText::kCapacity];
  std::size_t length = 0;
  for (auto _ : state) {
    length = build(pattern, fields, line);
    benchmark::DoNotOptimize(line);
  }
  state.SetLabel(std::to_string(length) + " bytes a line");
}
void BM_BuildAliasLine_NodeDefault(benchmark::State& state) {
  BuildLines(state, nodrix::kDefaultNodeTemplate, nodrix::EntryKind::kNode);
}
BENCHMARK(BM_BuildAliasLine_NodeDefault);

void BM_BuildAliasLine_PointDefault(benchmark::State& state) {
  BuildLines(state, nodrix::kDefaultPointTemplate, nodrix::EntryKind::kPoint);
}
BENCHMARK(BM_BuildAliasLine_PointDefault);

void BM_BuildAliasLineByRules_NodeDefault(benchmark::State& state) {
  BuildLines(state, nodrix::kDefaultNodeTemplate, nodrix::EntryKind::kNode,
             nodrix::BuildAliasLineByRules);
}
BENCHMARK(BM_BuildAliasLineByRules_NodeDefault);

void BM_BuildAliasLineByRules_PointDefault(benchmark::State& state) {
  BuildLines(state, nodrix::kDefaultPointTemplate, nodrix::EntryKind::kPoint,
             nodrix::BuildAliasLineByRules);
}
BENCHMARK(BM_BuildAliasLineByRules_PointDefault);

void BM_BuildAliasLine_NodeLong(benchmark::State& state) {
  BuildLines(state, kLongTemplate, nodrix::EntryKind::kNode);
}
BENCHMARK(BM_BuildAliasLine_NodeLong);

void BM_BuildAliasLine_PointLong(benchmark::State& state) {
  BuildLines(state, kLongTemplate, nodrix::EntryKind::kPoint);
}
BENCHMARK(BM_BuildAliasLine_PointLong);

void BM_BuildAliasLine_PointLongOnce(benchmark::State& state) {
  BuildLines(state, LongOnceTemplate().c_str(), nodrix::EntryKind::kPoint);
}
BENCHMARK(BM_BuildAliasLine_PointLongOnce);

}  // namespace
