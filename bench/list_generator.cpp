/*
 * Builds a whole list in one string from a single seed. GenerateList passes one Random by pointer
 * through all the helpers, and each draw moves its state on, so adding, dropping or reordering a
 * draw changes the bytes that follow it. The Append functions add text at the end of the string,
 * while the two list generators watch its size to know when to stop. The check value comes last,
 * because it covers the finished lines and is written back into the first one.
 */
#include <array>
#include <cstdio>
#include "list_generator.h"

#include <string_view>

namespace nodrix_bench {

namespace {

constexpr int kFirstRegion = 10;
constexpr int kFirstNet = 20000;  // above every region number
constexpr int kRegionsPerZone = 40;

constexpr std::string_view kFirstNames[] = {
    "Ivan", "Olga", "Anna", "Tom", "Li", "Maria", "Jan", "Pieter", "Ulrich", "Bjorn",
    "Hakan", "Mia", "Sven", "Carl", "Eve", "Finn", "Gus", "Ida", "Jon", "Kai",
};
constexpr std::string_view kSurnames[] = {
    "Petrov", "Sidorova", "Kowalska", "Berg", "Wei", "van_der_Meer", "Schroeter",
    "Felten", "Lund", "Dahl", "Moss", "Oak", "Roos", "Hill", "Bell", "Frey", "Stone",
    "Fox", "Ng", "de la Cruz",
};
constexpr std::string_view kWords[] = {
    "Night", "Owl", "BBS", "Home", "Station", "Dragon's", "Club", "Point", "Hub",
    "Gate", "Attic", "Kitchen", "Desk", "Fido", "Net", "Mail", "Box", "Star", "Line",
    "Crew",
};
constexpr std::string_view kTowns[] = {
    "Some_Town", "River_Side", "Haninge", "Stockholm", "Goteborg", "Uppsala",
    "Mariehamn_Aland", "Sodertalje", "Novo_Selo", "Old_Harbour",
};
constexpr std::string_view kSpeeds[] = {"300", "9600", "33600"};
constexpr std::string_view kFlags[] = {
    "CM", "XA", "XW", "MO", "V34", "V32B", "V42B", "VFC", "IBN", "ITN", "IFC",
    "INA:host.example.net", "U", "ENC", "PING", "IEM:sysop@example.net",
};
// Keywords carry their comma, so the number can follow at once. Repeated entries are weights: six
// of the nine give an empty keyword.
constexpr std::string_view kPrefixes[] = {",", ",", ",", ",", ",", ",", "Pvt,", "Hold,", "Down,"};

// SplitMix64: small, fast and the same everywhere, unlike the standard
// distributions.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // A number in [low, high].
  int Between(int low, int high) {
    // Needs low <= high, as a span of 0 would divide by zero. Between(1, 3) takes Next() % 3,
    // which is 0 to 2, and adds 1.
    return low + static_cast<int>(Next() % static_cast<std::uint64_t>(high - low + 1));
  }
  bool OneIn(int n) { return Next() % static_cast<std::uint64_t>(n) == 0; }
  template <typename T, std::size_t N>
  const T& Pick(const T (&items)[N]) {
    return items[Next() % N];
  }

 private:
  std::uint64_t state_;
};

// A blank or an underscore between the words of a name.
char Joiner(Random* r) { return r->OneIn(3) ? ' ' : '_'; }

void AppendNumber(int n, std::string* out) { out->append(std::to_string(n)); }

void AppendStation(Random* r, std::string* out) {
  const int words = r->Between(1, 3);
  for (int i = 0; i < words; ++i) {
    if (i > 0) out->push_back(Joiner(r));
    out->append(r->Pick(kWords));
  }
}

void AppendSysop(Random* r, std::string* out) {
  out->append(r->Pick(kFirstNames));
  if (r->OneIn(5)) {
    out->push_back(Joiner(r));
    out->append(r->Pick(kFirstNames));
  }
  out->push_back(Joiner(r));
  out->append(r->Pick(kSurnames));
}

void AppendPhone(Random* r, std::string* out) {
  if (r->OneIn(3)) {
    out->append("-Unpublished-");
    return;
  }
  AppendNumber(r->Between(1, 99), out);
  out->push_back('-');
  AppendNumber(r->Between(10, 999), out);
  out->push_back('-');
  AppendNumber(r->Between(100000, 9999999), out);
}

// Everything after the keyword and number: station, location, sysop,
// phone, speed and flags, and the line end.
void AppendEntryTail(Random* r, std::string* out) {
  out->push_back(',');
  AppendStation(r, out);
  out->push_back(',');
  out->append(r->Pick(kTowns));
  out->push_back(',');
  AppendSysop(r, out);
  out->push_back(',');
  AppendPhone(r, out);
  out->push_back(',');
  out->append(r->Pick(kSpeeds));
  // Flags are picked independently, so one entry may carry the same flag twice.
  const int flags = r->Between(2, 8);
  for (int i = 0; i < flags; ++i) {
    out->push_back(',');
    out->append(r->Pick(kFlags));
  }
  out->append("\r\n");
}

// Callers make at most one draw in the arguments: C++ does not fix the order in which arguments
// are evaluated, so two draws there could give different bytes with another compiler.
void AppendEntry(std::string_view keyword, int number, Random* r, std::string* out) {
  out->append(keyword);
  AppendNumber(number, out);
  AppendEntryTail(r, out);
}

// The CRC-16 (polynomial 0x1021, start 0) of the bytes after the first
// line, a byte at a time with a table, written over the first line's
// "00000": the generated lists check as published ones do.
void StateCrc(std::string* list) {
  static const auto kTable = [] {
    std::array<std::uint16_t, 256> table{};
    for (unsigned b = 0; b < 256; ++b) {
      unsigned crc = b << 8;
      // The top bit is tested before the shift, and bits above the sixteenth are dropped by the
      // cast below. For b = 1, seven shifts turn 0x0100 into 0x8000, and the eighth gives 0x11021,
      // stored as 0x1021.
      for (int bit = 0; bit < 8; ++bit) crc = crc & 0x8000 ? (crc << 1) ^ 0x1021 : crc << 1;
      table[b] = static_cast<std::uint16_t>(crc);
    }
    return table;
  }();
  // Relies on AppendHeader having run: the first line must exist and end in five digits and CR LF.
  const std::size_t first_end = list->find("\r\n") + 2;
  std::uint16_t crc = 0;
  for (std::size_t i = first_end; i < list->size(); ++i) {
    const auto byte = static_cast<unsigned char>((*list)[i]);
    // The high byte of a 16-bit value XORed with a byte stays within 0 to 255, so the index fits
    // the table.
    crc = static_cast<std::uint16_t>((crc << 8) ^ kTable[(crc >> 8) ^ byte]);
  }
  char digits[6];
  // Five digits hold the largest value, 65535, and smaller ones are padded, 291 becoming "00291".
  // The equal length keeps the replacement from moving the bytes already summed.
  std::snprintf(digits, sizeof digits, "%05u", static_cast<unsigned>(crc));
  list->replace(first_end - 2 - 5, 5, digits);
}

void AppendHeader(std::string_view kind, std::string* out) {
  out->append(";A Generated ");
  out->append(kind);
  // The five zeros must stay right before the line end, where StateCrc overwrites them.
  out->append(" for the nodrix benchmarks -- Day number 001 : 00000\r\n");
  out->append(";A\r\n;S Made up for measuring; no entry here is real.\r\n;\r\n");
}

// The nodes of one net after its Host line: plain, private, held and down
// nodes, with a hub now and then.
void AppendNetNodes(Random* r, std::string* out) {
  const int nodes = r->Between(5, 120);
  // Steps of at least 1 keep the node numbers rising and distinct within the net.
  int number = 0;
  for (int i = 0; i < nodes; ++i) {
    number += r->Between(1, 9);
    if (r->OneIn(20)) {
      AppendEntry("Hub,", number, r, out);
    } else {
      AppendEntry(r->Pick(kPrefixes), number, r, out);
    }
    if (r->OneIn(40)) out->append(";S A comment inside the net\r\n");
  }
}

// Size is tested before each zone, region and net, but not inside a net, so a net once begun is
// finished and the list may overshoot by its length. Region and net numbers run on across zones
// instead of restarting. If the header alone reaches the size, zones, last_region and last_net
// stay 0.
ListSummary GenerateNodelist(std::size_t size, Random* r, std::string* out) {
  ListSummary summary;
  summary.first_region = kFirstRegion;
  summary.first_net = kFirstNet;
  int region = kFirstRegion;
  int net = kFirstNet;
  AppendHeader("nodelist", out);
  for (int zone = 1; out->size() < size; ++zone) {
    summary.zones = zone;
    AppendEntry("Zone,", zone, r, out);
    // Nodes directly under the zone; their numbers are drawn independently and may repeat.
    for (int i = 0, n = r->Between(1, 4); i < n; ++i) AppendEntry(",", r->Between(1, 99), r, out);
    for (int k = 0; k < kRegionsPerZone && out->size() < size; ++k, ++region) {
      out->append(";\r\n");
      summary.last_region = region;
      AppendEntry("Region,", region, r, out);
      for (int i = 0, n = r->Between(0, 5); i < n; ++i)
        AppendEntry(",", r->Between(1, 999), r, out);
      for (int i = 0, nets = r->Between(5, 40); i < nets && out->size() < size; ++i, ++net) {
        summary.last_net = net;
        out->append(";\r\n");
        AppendEntry("Host,", net, r, out);
        AppendNetNodes(r, out);
      }
    }
  }
  return summary;
}

// The keyword of a point in the Boss format: mostly none, now and then
// "Pvt".
constexpr std::string_view kBossFormatPrefixes[] = {",", ",", ",", ",", ",", "Pvt,"};

// A point list of "Point," lines, or of lines in the Boss format.
ListSummary GeneratePointList(std::size_t size, bool boss_format, Random* r, std::string* out) {
  ListSummary summary;
  AppendHeader("point list", out);
  // The net never falls from one boss to the next, but may stay the same, while the zone is drawn
  // anew for each boss.
  int net = 100;
  while (out->size() < size) {
    const int zone = r->Between(1, 6);
    net += r->Between(0, 2);
    out->append("Boss,");
    AppendNumber(zone, out);
    out->push_back(':');
    AppendNumber(net, out);
    out->push_back('/');
    AppendNumber(r->Between(1, 9999), out);
    out->append("\r\n");
    ++summary.bosses;
    // Point numbers start again under each boss and rise by 1 to 5.
    int number = 0;
    for (int i = 0, n = r->Between(1, 20); i < n; ++i) {
      number += r->Between(1, 5);
      AppendEntry(boss_format ? r->Pick(kBossFormatPrefixes) : "Point,", number, r, out);
      ++summary.points;
    }
    if (r->OneIn(10)) out->append(";\r\n");
  }
  return summary;
}

std::size_t CountLines(const std::string& text) {
  std::size_t n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

}  // namespace

ListSummary GenerateList(ListKind kind, std::size_t size, std::uint64_t seed, std::string* out) {
  out->clear();
  out->reserve(size + 512);
  Random random(seed);
  ListSummary summary =
      kind == ListKind::kNodelist
          ? GenerateNodelist(size, &random, out)
          : GeneratePointList(size, kind == ListKind::kBossList, &random, out);
  summary.lines = CountLines(*out);
  StateCrc(out);
  // Added after StateCrc, so the end mark is not part of the sum.
  out->push_back('\x1A');
  return summary;
}

}  // namespace nodrix_bench
