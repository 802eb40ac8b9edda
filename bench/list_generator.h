// ListGenerator: makes large, deterministic FidoNet lists for the benchmarks.
// A nodelist holds zones, regions, nets, hubs and nodes with comment lines
// between them; a point list holds bosses and their points, as "Point,"
// lines or, in the Boss format, as nodelist lines whose keyword is empty or
// "Pvt". Lines end with
// CR LF, names and stations carry blanks and underscores, and the same seed
// and size always give the same bytes on every machine.

#ifndef NODRIX_BENCH_LIST_GENERATOR_H_
#define NODRIX_BENCH_LIST_GENERATOR_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace nodrix_bench {

// kBossList: a point list in the Boss format, "Boss,zone:net/node" and then
// its points as ",number,..." and "Pvt,number,..." lines.
enum class ListKind { kNodelist, kPointList, kBossList };

// What a generated list holds, for choosing selectors that exist in it.
struct ListSummary {
  std::size_t lines = 0;
  int zones = 0;
  int first_region = 0;  // region numbers run from here upwards, one per region
  int last_region = 0;
  int first_net = 0;     // net numbers run from here upwards, one per net
  int last_net = 0;      // the last net of the list: its section ends the list
  int bosses = 0;
  std::size_t points = 0;
};

// Replaces `out` with a list of `kind` of at least `size` bytes (whole lines
// only, so a little more) followed by one Ctrl-Z, made from `seed`.
// Region and net numbers never overlap, so every selector names one section.
ListSummary GenerateList(ListKind kind, std::size_t size, std::uint64_t seed, std::string* out);

}  // namespace nodrix_bench

#endif  // NODRIX_BENCH_LIST_GENERATOR_H_
