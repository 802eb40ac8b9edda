// Micro-benchmarks of the whole converters over a generated 1 MB list held
// in memory, written to /dev/null: the nodelist with "00", with the last
// region and with the last net, and the point list.

#include <benchmark/benchmark.h>

#include <string>

#include "convert/nodelist.h"
#include "convert/point_list.h"
#include "entry/template.h"
#include "memory_list.h"
#include "run/run_context.h"
#include "textfile/pending_error.h"
#include "textfile/text_file.h"

namespace {

using nodrix_bench::MemoryList;

using nodrix_bench::Nodelist;
using nodrix_bench::PointList;

// One run as the program makes it: open the input and the output, convert,
// close both. An empty selector converts a point list.
void Convert(benchmark::State& state, const MemoryList& list, const std::string& selector) {
  for (auto _ : state) {
    nodrix::RunContext ctx;
    ctx.Selector.Assign(selector);
    nodrix::PrepareTemplates(&ctx);
    nodrix::Bind(&ctx.Input, list.path());
    nodrix::OpenRead(&ctx.Input);
    nodrix::Bind(&ctx.Output, "/dev/null");
    nodrix::OpenWrite(&ctx.Output);
    if (selector.empty()) {
      nodrix::ConvertPointList(&ctx);
    } else {
      nodrix::ConvertNodelist(&ctx);
    }
    nodrix::Close(&ctx.Input);
    nodrix::Close(&ctx.Output);
    if (!ctx.AnyEntry) state.SkipWithError("no entry converted");
  }
  if (nodrix::TakePendingError().code != 0) state.SkipWithError("a file failed");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * list.text().size()));
}

void BM_ConvertNodelist_Whole(benchmark::State& state) { Convert(state, Nodelist(), "00"); }
BENCHMARK(BM_ConvertNodelist_Whole);

void BM_ConvertNodelist_LastRegion(benchmark::State& state) {
  Convert(state, Nodelist(), std::to_string(Nodelist().summary().last_region));
}
BENCHMARK(BM_ConvertNodelist_LastRegion);

void BM_ConvertNodelist_LastNet(benchmark::State& state) {
  Convert(state, Nodelist(), std::to_string(Nodelist().summary().last_net));
}
BENCHMARK(BM_ConvertNodelist_LastNet);

void BM_ConvertPointList(benchmark::State& state) { Convert(state, PointList(), ""); }
BENCHMARK(BM_ConvertPointList);

}  // namespace
