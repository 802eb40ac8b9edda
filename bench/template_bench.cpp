// Micro-benchmarks of building alias lines: the default node and point
// templates, a long template with macros standing twice, and a long one
// with every macro once.

#include <benchmark/benchmark.h>

#include "entry/entry_fields.h"
#include "entry/template.h"
#include "textfile/byte_view.h"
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
  f.zone = nodrix::ByteView::Of("2");
  f.net = nodrix::ByteView::Of("4606");
  f.node = nodrix::ByteView::Of("123");
  f.point = nodrix::ByteView::Of("17");
  f.station = nodrix::ByteView::Of("Night Owl_BBS");
  f.full_name = nodrix::ByteView::Of("Anna_Maria Kowalska");
  return f;
}

void BuildLines(benchmark::State& state, const char* pattern_text, nodrix::EntryKind kind) {
  const nodrix::EntryFields fields = SampleFields();
  const nodrix::Template pattern =
      nodrix::PrepareTemplate(nodrix::ByteView::Of(pattern_text), kind);
  unsigned char line[nodrix::ShortText::kCapacity];
  std::size_t length = 0;
  for (auto _ : state) {
    length = nodrix::BuildAliasLine(pattern, fields, line);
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
