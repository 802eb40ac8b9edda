// Micro-benchmarks of the whole converters over a generated 1 MB list held
// in memory, written to /dev/null: the nodelist with "00", with the last
// region and with the last net, and the point list; and the nodelist's
// keyword search alone, as it passes over the lines outside the sections.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "config/configuration.h"
#include "convert/keyword_search.h"
#include "convert/nodelist.h"
#include "convert/nodelist_line.h"
#include "convert/point_list.h"
#include "convert/run_context.h"
#include "entry/template.h"
#include "memory_list.h"
#include "bytes/short_text.h"
#include "source/memory_source.h"
#include "system/file_ops.h"
#include "textfile/line_reader.h"
#include "textfile/line_writer.h"

namespace {

using nodrix_bench::MemoryList;

using nodrix_bench::Nodelist;
using nodrix_bench::PointList;

// One run as the program makes it: open the input and the output, convert,
// close both. An empty selector converts a point list.
void Convert(benchmark::State& state, const MemoryList& list, const std::string& selector) {
  const nodrix::ShortText wanted = nodrix::ShortText::Of(selector);
  const nodrix::Template point = nodrix::PrepareTemplate(
      nodrix::ByteView::Of(nodrix::kDefaultPointTemplate), nodrix::EntryKind::kPoint);
  const nodrix::Template node = nodrix::PrepareTemplate(
      nodrix::ByteView::Of(nodrix::kDefaultNodeTemplate), nodrix::EntryKind::kNode);
  for (auto _ : state) {
    nodrix::LineReader input;
    input.Open(nodrix::SystemFiles(), list.path());
    nodrix::LineWriter output;
    output.Create(nodrix::SystemFiles(), "/dev/null");
    const nodrix::ByteView selectors[] = {wanted.Bytes()};
    nodrix::RunContext run;
    nodrix::EntryWriter entries(nodrix::kAliasFormat, nodrix::CodePage::kNone, &node, &point, &output,
                                 {});
    run.entries = &entries;
    run.selectors = selectors;
    const nodrix::Conversion done = selector.empty() ? nodrix::ConvertPointList(&input, run)
                                                     : nodrix::ConvertNodelist(&input, run);
    const bool any_entry = done.any_entry;
    const bool read = input.Close().ok();
    const bool written = output.Close().ok();
    if (!read || !written) state.SkipWithError("a file failed");
    if (!any_entry) state.SkipWithError("no entry converted");
  }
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

// The search for the section keywords over the whole nodelist, from
// memory: every line without one passed over, every line with one read,
// as the converter does outside the sections asked for.
void BM_SkipLinesWithoutSectionWords(benchmark::State& state) {
  const std::string& text = Nodelist().text();
  std::size_t read = 0;
  for (auto _ : state) {
    nodrix::LineReader input;
    input.Attach("list", std::make_unique<nodrix::MemorySource>(text, /*seekable=*/false));
    nodrix::KeywordSearch search(&input, nodrix::kSectionWords);
    std::size_t lines = 0;
    read = 0;
    for (;;) {
      lines += search.SkipLinesWithout();
      if (input.AtEnd()) break;
      benchmark::DoNotOptimize(input.ReadLine().data);
      ++read;
    }
    benchmark::DoNotOptimize(lines);
    if (!input.Close().ok()) state.SkipWithError("a read failed");
  }
  state.counters["lines read"] = static_cast<double>(read);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SkipLinesWithoutSectionWords);

}  // namespace
