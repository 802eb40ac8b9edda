// Micro-benchmarks of the field scanners on a typical nodelist line, taken
// apart as the nodelist converter does: keyword, number, station, location,
// sysop's name.

#include <benchmark/benchmark.h>

#include "entry/field_scan.h"
#include "textfile/short_text.h"

namespace {

constexpr char kNodeLine[] =
    "Pvt,499,Night Owl_BBS,Uppsala,Peter_van der_Laur,-Unpublished-,300,CM,XX,IFT,"
    "ITN,ITN:24,IFC:199,IBN:200";

void BM_TakeApartNodeLine(benchmark::State& state) {
  nodrix::ShortText line, node, station, name;
  for (auto _ : state) {
    line.Assign(kNodeLine);
    node.Clear();
    station.Clear();
    name.Clear();
    nodrix::SkipField(&line);
    nodrix::ScanField(&line, &node);
    nodrix::ScanField(&line, &station);
    nodrix::SkipField(&line);
    nodrix::TakeLastField(line, &name);
    nodrix::HardenBlanks(&name);
    nodrix::HardenBlanks(&station);
    benchmark::DoNotOptimize(name.bytes);
    benchmark::DoNotOptimize(station.bytes);
  }
}
BENCHMARK(BM_TakeApartNodeLine);

void BM_ScanField(benchmark::State& state) {
  nodrix::ShortText line, field;
  for (auto _ : state) {
    line.Assign(kNodeLine);
    field.Clear();
    nodrix::ScanField(&line, &field);
    benchmark::DoNotOptimize(field.bytes);
  }
}
BENCHMARK(BM_ScanField);

void BM_SkipField(benchmark::State& state) {
  nodrix::ShortText line;
  for (auto _ : state) {
    line.Assign(kNodeLine);
    nodrix::SkipField(&line);
    benchmark::DoNotOptimize(line.bytes);
  }
}
BENCHMARK(BM_SkipField);

void BM_TakeLastField(benchmark::State& state) {
  nodrix::ShortText line, field;
  line.Assign(kNodeLine);
  for (auto _ : state) {
    field.Clear();
    nodrix::TakeLastField(line, &field);
    benchmark::DoNotOptimize(field.bytes);
  }
}
BENCHMARK(BM_TakeLastField);

}  // namespace
