// Fuzz target for the check of a nodelist: for any bytes, from any state
// and any start within a block of 16, Crc16Update and the check of every
// vector path the processor has (the scalar twin, the folds on 128- and
// 512-bit registers) give what the definition gives a bit at a time; and
// the bytes fed in three pieces, cut at any two places, give the check of
// the whole.
//
// Input: two bytes of state (most significant first), a byte giving the
// start (its value modulo 16), two bytes for each of the two cuts (taken
// modulo the number of bytes plus one), then the bytes (at most 64 KiB are
// used).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "../tests/crc16_reference.h"
#include "bytes/crc16.h"
#include "bytes/vector_routines.h"
#include "fuzz_support.h"

namespace {

using nodrix_fuzz::Require;

// The next two bytes, most significant first.
unsigned Word(nodrix_fuzz::Cursor& cursor) {
  const unsigned high = cursor.Byte();
  return high << 8 | cursor.Byte();
}

using Update = std::uint16_t (*)(std::uint16_t, const unsigned char*, std::size_t);

struct Way {
  std::string name;
  Update update;
};

// Crc16Update, and the check of every vector path this processor has.
const std::vector<Way>& Ways() {
  static const std::vector<Way> ways = [] {
    std::vector<Way> all = {{"chosen", nodrix::Crc16Update}};
    for (const nodrix::VectorPath path : nodrix::kVectorPaths) {
      if (nodrix::ProcessorHas(path))
        all.push_back({std::string(nodrix::VectorPathName(path)),
                       nodrix::VectorRoutinesOf(path).crc16_update});
    }
    return all;
  }();
  return ways;
}

// The bytes fed to `update` in the pieces [0, i), [i, j), [j, n).
std::uint16_t InPieces(Update update, std::uint16_t crc, const unsigned char* p, std::size_t n,
                       std::size_t i, std::size_t j) {
  crc = update(crc, p, i);
  crc = update(crc, p + i, j - i);
  return update(crc, p + j, n - j);
}

// Stops the run, naming the way and what went wrong, unless `got` is
// `expected`.
void RequireCheck(std::uint16_t got, std::uint16_t expected, const Way& way, const char* what) {
  if (got == expected) return;
  const std::string message = std::string("the ") + way.name + " check " + what;
  Require(false, message.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  nodrix_fuzz::Cursor cursor(data, size);
  const auto state = static_cast<std::uint16_t>(Word(cursor));
  const std::size_t start = cursor.Byte() % 16;
  const std::size_t cut_a = Word(cursor);
  const std::size_t cut_b = Word(cursor);
  const std::string rest = cursor.Rest();
  // The bytes at the chosen start within a block of their own, so that a
  // read past their end is seen by the address sanitizer.
  const std::size_t n = std::min<std::size_t>(rest.size(), 64 * 1024);
  std::vector<unsigned char> bytes(start + n);
  if (n > 0) std::memcpy(bytes.data() + start, rest.data(), n);
  const unsigned char* p = bytes.data() + start;

  const std::uint16_t expected = nodrix_test::Crc16Bitwise(state, p, n);
  const std::size_t i = std::min(cut_a, cut_b) % (n + 1);
  const std::size_t j = std::max(i, std::max(cut_a, cut_b) % (n + 1));
  for (const Way& way : Ways()) {
    RequireCheck(way.update(state, p, n), expected, way, "differs from the definition");
    RequireCheck(InPieces(way.update, state, p, n, i, j), expected, way,
                 "in pieces differs from the check of the whole");
  }
  return 0;
}
