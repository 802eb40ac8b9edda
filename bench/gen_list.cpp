// nodrix_gen_list: writes a generated nodelist or point list to a file and
// prints what it holds, one "key value" pair a line, for the benchmark
// script to choose its selectors from.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "list_generator.h"

namespace {

int Usage() {
  std::fputs(
      "usage: nodrix_gen_list nodelist|points|boss <size>[K|M] <out_file> [seed]\n"
      "  writes a deterministic list of at least <size> bytes\n"
      "  (boss: a point list in the Boss format)\n",
      stderr);
  return 2;
}

// "100M", "512K" or a plain byte count; 0 when malformed.
std::size_t ParseSize(std::string_view text) {
  char* end = nullptr;
  const std::string copy(text);
  unsigned long long n = std::strtoull(copy.c_str(), &end, 10);
  const std::string_view unit(end);
  if (unit == "K" || unit == "k") return n << 10;
  if (unit == "M" || unit == "m") return n << 20;
  return unit.empty() ? n : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5) return Usage();
  const std::string_view kind_name = argv[1];
  nodrix_bench::ListKind kind;
  if (kind_name == "nodelist") {
    kind = nodrix_bench::ListKind::kNodelist;
  } else if (kind_name == "points") {
    kind = nodrix_bench::ListKind::kPointList;
  } else if (kind_name == "boss") {
    kind = nodrix_bench::ListKind::kBossList;
  } else {
    return Usage();
  }
  const std::size_t size = ParseSize(argv[2]);
  if (size == 0) return Usage();
  const std::uint64_t seed = argc == 5 ? std::strtoull(argv[4], nullptr, 10) : 2026;

  std::string text;
  const nodrix_bench::ListSummary s = nodrix_bench::GenerateList(kind, size, seed, &text);
  std::FILE* out = std::fopen(argv[3], "wb");
  if (out == nullptr || std::fwrite(text.data(), 1, text.size(), out) != text.size() ||
      std::fclose(out) != 0) {
    std::perror(argv[3]);
    return 1;
  }
  std::printf("bytes %zu\nlines %zu\n", text.size(), s.lines);
  if (kind == nodrix_bench::ListKind::kNodelist) {
    std::printf("zones %d\nfirst-region %d\nlast-region %d\nfirst-net %d\nlast-net %d\n",
                s.zones, s.first_region, s.last_region, s.first_net, s.last_net);
  } else {
    std::printf("bosses %d\npoints %zu\n", s.bosses, s.points);
  }
  return 0;
}
