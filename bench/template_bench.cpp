// Micro-benchmarks of building alias lines: the default node and point
// templates, a long template with macros standing twice, and a long one
// with every macro once.

#include <benchmark/benchmark.h>

#include "entry/entry_fields.h"
#include "entry/field_scan.h"
#include "entry/template.h"
#include "run/run_context.h"
#include "textfile/short_text.h"

namespace {

// Some macros stand twice: the line is built step by step.
constexpr char kLongTemplate[] =
    "&zone:&net/&node.&point &fullname (&surname) at &station, "
    "reach &fullname via &zone:&net/&node - a_long_tail_of_text_to_scan";
// Every macro once: the line is built in one pass.
constexpr char kLongOnceTemplate[] =
    "&zone:&net/&node.&point &fullname (&surname) at &station, "
    "a_long_tail_of_text_to_scan_and_copy_into_every_line";

nodrix::EntryFields SampleFields() {
  nodrix::EntryFields f;
  f.Zone.Assign("2");
  f.Net.Assign("4606");
  f.Node.Assign("123");
  f.Point.Assign("17");
  f.Station.Assign("Night Owl_BBS");
  f.FullName.Assign("Anna_Maria Kowalska");
  nodrix::HardenBlanks(&f.Station);
  nodrix::HardenBlanks(&f.FullName);
  return f;
}

void BuildLines(benchmark::State& state, const char* pattern_text, nodrix::EntryKind kind) {
  nodrix::EntryFields fields = SampleFields();
  nodrix::ShortText pattern, address, line;
  pattern.Assign(pattern_text);
  nodrix::HardenBlanks(&pattern);
  address.Assign(kind == nodrix::EntryKind::kPoint ? "2:4606/123.17" : "2:4606/123");
  for (auto _ : state) {
    nodrix::BuildAliasLine(address, pattern, kind, &fields, &line);
    benchmark::DoNotOptimize(line.bytes);
  }
  state.SetLabel(std::to_string(line.length) + " bytes a line");
}

void BM_BuildAliasLine_NodeDefault(benchmark::State& state) {
  BuildLines(state, nodrix::kDefaultNodeTemplate, nodrix::EntryKind::kNode);
}
BENCHMARK(BM_BuildAliasLine_NodeDefault);

void BM_BuildAliasLine_PointDefault(benchmark::State& state) {
  BuildLines(state, nodrix::kDefaultPointTemplate, nodrix::EntryKind::kPoint);
}
BENCHMARK(BM_BuildAliasLine_PointDefault);

void BM_BuildAliasLine_NodeLong(benchmark::State& state) {
  BuildLines(state, kLongTemplate, nodrix::EntryKind::kNode);
}
BENCHMARK(BM_BuildAliasLine_NodeLong);

void BM_BuildAliasLine_PointLong(benchmark::State& state) {
  BuildLines(state, kLongTemplate, nodrix::EntryKind::kPoint);
}
BENCHMARK(BM_BuildAliasLine_PointLong);

void BM_BuildAliasLine_PointLongOnce(benchmark::State& state) {
  BuildLines(state, kLongOnceTemplate, nodrix::EntryKind::kPoint);
}
BENCHMARK(BM_BuildAliasLine_PointLongOnce);

}  // namespace
