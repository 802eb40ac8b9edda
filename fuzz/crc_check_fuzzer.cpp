// Fuzz target for the check of a list against the CRC its first line
// states: any list stating the CRC of its bytes, each line end counted as
// CR LF, passes whole however it is cut into reads; stating any other number
// fails it. The search for line ends that are no CR LF pair, on every
// vector path the processor has, equals its scalar twin on the same bytes.
//
// Input: a byte giving the size of the reads (0: 64 KiB), a byte choosing
// the first line's end (0: CR LF, 1: LF, 2: CR, else CR LF), then the bytes
// after the first line.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "../tests/crc16_reference.h"
#include "bytes/line_ends.h"
#include "bytes/vector_routines.h"
#include "fuzz_support.h"
#include "source/crc_checked_source.h"
#include "source/memory_source.h"

namespace {

using nodrix_fuzz::Require;

// The bytes that are summed, by a model of their own: up to the first
// Ctrl-Z, a CR LF, a lone CR and a lone LF each as CR LF.
std::string Summed(const std::string& body) {
  std::string out;
  for (std::size_t i = 0; i < body.size() && body[i] != '\x1A'; ++i) {
    if (body[i] == '\r') {
      out += "\r\n";
      if (i + 1 < body.size() && body[i + 1] == '\n') ++i;
    } else if (body[i] == '\n') {
      out += "\r\n";
    } else {
      out += body[i];
    }
  }
  return out;
}

// Reads `list` through the check; true when it passed, with its bytes whole.
bool PassesWhole(const std::string& list, std::size_t chunk) {
  nodrix::CrcCheckedSource source(
      std::make_unique<nodrix::MemorySource>(list, /*seekable=*/false, chunk));
  std::string out;
  unsigned char buffer[65536];
  for (std::size_t n; (n = source.Read(buffer, sizeof buffer)) != 0;)
    out.append(reinterpret_cast<const char*>(buffer), n);
  const bool ok = source.Close().ok();
  if (ok) Require(out == list, "a list that passed came through changed");
  return ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  nodrix_fuzz::Cursor cursor(data, size);
  const unsigned chunk_byte = cursor.Byte();
  const std::size_t chunk = chunk_byte == 0 ? 65536 : chunk_byte;
  const unsigned end_byte = cursor.Byte();
  const char* first_end = end_byte == 1 ? "\n" : end_byte == 2 ? "\r" : "\r\n";
  const std::string body = cursor.Rest();

  const auto* bytes = reinterpret_cast<const unsigned char*>(body.data());
  for (const bool after_cr : {false, true}) {
    const std::size_t twin = nodrix::FindUnpairedLineEndOrCtrlZScalar(bytes, body.size(), after_cr);
    Require(nodrix::FindUnpairedLineEndOrCtrlZ(bytes, body.size(), after_cr) == twin,
            "the block search for unpaired line ends differs from its twin");
    for (const nodrix::VectorPath path : nodrix::kVectorPaths) {
      if (!nodrix::ProcessorHas(path)) continue;
      const auto scan = after_cr ? nodrix::LineEndScan::kFirstUnpairedAfterCr
                                 : nodrix::LineEndScan::kFirstUnpaired;
      Require(nodrix::VectorRoutinesOf(path).scan_line_ends(bytes, body.size(), scan) == twin,
              "a vector path's search for unpaired line ends differs from its twin");
    }
  }

  // A first line whose end is a lone CR takes an LF that opens the body.
  if (std::string(first_end) == "\r" && !body.empty() && body[0] == '\n') return 0;
  const unsigned crc = nodrix_test::Crc16Bitwise(Summed(body));
  char line[64];
  std::snprintf(line, sizeof line, ";A Fuzzed list -- Day number 122 : %05u%s", crc, first_end);
  Require(PassesWhole(line + body, chunk), "a list stating its CRC was refused");
  std::snprintf(line, sizeof line, ";A Fuzzed list : %05u%s", (crc + 1) % 65536, first_end);
  Require(!PassesWhole(line + body, chunk), "a list stating another CRC passed");
  return 0;
}
