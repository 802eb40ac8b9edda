// Micro-benchmarks of the field scanners on a typical nodelist line, taken
// apart as the nodelist converter does: keyword, number, station, location,
// sysop's name.

#include <benchmark/benchmark.h>

#include "entry/entry_fields.h"
#include "entry/field_scan.h"
#include "bytes/byte_view.h"
#include "bytes/short_text.h"

namespace {

constexpr char kNodeLine[] =
    "Pvt,499,Night Owl_BBS,Uppsala,Peter_van der_Laur,-Unpublished-,300,CM,XX,IFT,"
    "ITN,ITN:24,IFC:199,IBN:200";

// The fields as views, and both names copied hardened, as an alias line
// takes them.
void BM_TakeApartNodeLine(benchmark::State& state) {
  const nodrix::ByteView line = nodrix::ByteView::Of(kNodeLine);
  unsigned char out[2 * nodrix::ShortText::kCapacity];
  for (auto _ : state) {
    nodrix::EntryFields f;
    std::size_t from = 0;
    nodrix::TakeField(line, &from);
    f.node = nodrix::TakeEntryFields(line, from, &f);
    // The names hardened as the alias line copies them.
    nodrix::CopySpan<nodrix::Blanks::kAs0xFF>(f.station.data, f.station.size, out);
    nodrix::CopySpan<nodrix::Blanks::kAs0xFF>(f.full_name.data, f.full_name.size,
                                              out + f.station.size);
    benchmark::DoNotOptimize(f.node.data);
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_TakeApartNodeLine);

void BM_FieldAt(benchmark::State& state) {
  const nodrix::ByteView line = nodrix::ByteView::Of(kNodeLine);
  for (auto _ : state) {
    const nodrix::ByteView field = nodrix::FieldAt(line, 0);
    benchmark::DoNotOptimize(field.size);
  }
}
BENCHMARK(BM_FieldAt);

void BM_TakeField(benchmark::State& state) {
  const nodrix::ByteView line = nodrix::ByteView::Of(kNodeLine);
  for (auto _ : state) {
    std::size_t from = 0;
    benchmark::DoNotOptimize(nodrix::TakeField(line, &from).size);
    benchmark::DoNotOptimize(from);
  }
}
BENCHMARK(BM_TakeField);

}  // namespace
