#include "bytes/crc16.h"

#include "bytes/vector_routines.h"

namespace nodrix {
namespace {

// The polynomial x^16 + x^12 + x^5 + 1 without its leading term: bit i is
// the coefficient of x^i, as in the state.
constexpr std::uint32_t kPolynomial = 0x1021;

// A byte is taken in, most significant bit first, by this definition of
// the check; every faster way must give what it gives.
constexpr std::uint16_t UpdateBitwise(std::uint16_t crc, unsigned char byte) {
  std::uint32_t c = crc ^ (std::uint32_t{byte} << 8);
  for (int bit = 0; bit < 8; ++bit) c = (c & 0x8000) ? (c << 1) ^ kPolynomial : c << 1;
  return static_cast<std::uint16_t>(c);
}

// table[k][b]: the check of byte b followed by k zero bytes, from state 0.
// The check of eight bytes from state 0 is the XOR of table[7 - i] of each
// byte i, since the check is linear in the bytes.
struct Tables {
  std::uint16_t table[8][256];
};

constexpr Tables MakeTables() {
  Tables t{};
  for (unsigned b = 0; b < 256; ++b)
    t.table[0][b] = UpdateBitwise(0, static_cast<unsigned char>(b));
  for (unsigned k = 1; k < 8; ++k) {
    for (unsigned b = 0; b < 256; ++b) {
      const std::uint16_t before = t.table[k - 1][b];
      t.table[k][b] = static_cast<std::uint16_t>((before << 8) ^ t.table[0][before >> 8]);
    }
  }
  return t;
}

constexpr Tables kTables = MakeTables();

static_assert(kTables.table[0][1] == kPolynomial);

}  // namespace

std::uint16_t Crc16UpdateScalar(std::uint16_t crc, const unsigned char* data, std::size_t n) {
  const auto& t = kTables.table;
  const unsigned char* p = data;
  for (; n >= 8; n -= 8, p += 8) {
    // The state stands for its two bytes XORed into the first two of the
    // eight; the check of the eight is then taken from state 0.
    crc = static_cast<std::uint16_t>(t[7][p[0] ^ (crc >> 8)] ^ t[6][p[1] ^ (crc & 0xFF)] ^
                                     t[5][p[2]] ^ t[4][p[3]] ^ t[3][p[4]] ^ t[2][p[5]] ^
                                     t[1][p[6]] ^ t[0][p[7]]);
  }
  for (; n > 0; --n, ++p) crc = static_cast<std::uint16_t>((crc << 8) ^ t[0][(crc >> 8) ^ *p]);
  return crc;
}

std::uint16_t Crc16Update(std::uint16_t crc, const unsigned char* data, std::size_t n) {
  static const auto update = VectorRoutinesInUse().crc16_update;
  return update(crc, data, n);
}

}  // namespace nodrix
