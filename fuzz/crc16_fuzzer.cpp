// Fuzz target for the check of a nodelist: for any bytes, from any state
// and any start within a block of 16, the way Crc16Update chooses, the
// folded ways on 128-, 256- and 512-bit registers (those the processor has)
// and the scalar twin give what the definition gives a bit at a time; and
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

#include "fuzz_support.h"
#include "bytes/crc16.h"

namespace {

using nodrix_fuzz::Require;

// The check by its definition, a bit at a time.
std::uint16_t Crc16Bitwise(std::uint16_t crc, const unsigned char* data, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    for (int bit = 7; bit >= 0; --bit) {
      const bool in = (data[i] >> bit) & 1;
      const bool out = (crc >> 15) & 1;
      crc = static_cast<std::uint16_t>(crc << 1);
      if (in != out) crc ^= 0x1021;
    }
  }
  return crc;
}

// The next two bytes, most significant first.
unsigned Word(nodrix_fuzz::Cursor& cursor) {
  const unsigned high = cursor.Byte();
  return high << 8 | cursor.Byte();
}

using Update = std::uint16_t (*)(std::uint16_t, const unsigned char*, std::size_t);

struct Way {
  const char* name;
  Update update;
  bool available;
};

// Every way of computing the check, and whether this processor can run it.
const std::vector<Way>& Ways() {
  static const std::vector<Way> ways = {
      {"scalar", nodrix::Crc16UpdateScalar, true},
      {"chosen", nodrix::Crc16Update, true},
      {"folded", nodrix::Crc16UpdateFolded, nodrix::Crc16FoldedAvailable()},
      {"folded_avx", nodrix::Crc16UpdateFoldedAvx, nodrix::Crc16FoldedAvxAvailable()},
      {"folded256", nodrix::Crc16UpdateFolded256, nodrix::Crc16Folded256Available()},
      {"folded512", nodrix::Crc16UpdateFolded512, nodrix::Crc16Folded512Available()},
  };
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

  const std::uint16_t expected = Crc16Bitwise(state, p, n);
  const std::size_t i = std::min(cut_a, cut_b) % (n + 1);
  const std::size_t j = std::max(i, std::max(cut_a, cut_b) % (n + 1));
  for (const Way& way : Ways()) {
    if (!way.available) continue;
    RequireCheck(way.update(state, p, n), expected, way, "differs from the definition");
    RequireCheck(InPieces(way.update, state, p, n, i, j), expected, way,
                 "in pieces differs from the check of the whole");
  }
  return 0;
}
