// Fuzzes the reading of packed lists (source/packed_list.h) two ways.
//
// Arbitrary bytes, a mutated archive among them, read as a file on a disk
// or from a pipe, in pieces of a size the input chooses: nothing may crash,
// the outcome (the bytes, the reason of a failure and the bytes before it
// up to where the last read ended) is the same for any size of reads and
// pieces, and bytes that are no archive come back as they are, or are
// refused as no list (source/list_content.h).
//
// An archive built here from a list the input gives: a zip archive (the
// list stored or deflated, with or without a data descriptor, with or
// without its signature, with the sizes Info-ZIP writes to a pipe, maybe
// after a folder and beside other files) or gzip members: read as a file
// and from a pipe, it must give exactly the list (or its refusal as no
// list), or, where it cannot be read from a pipe, be refused with the
// reason for that; a list that is itself packed must end alike however it
// is read.
//
// Input: a byte of flags: bit 7 builds an archive; bit 0 reads it as a
// file on a disk; bits 1-3 choose the size of the pieces the source gives,
// bits 4-6 that of the reads. Arbitrary bytes follow; or, to build, a byte
// choosing the archive's kind and form, a byte for where the list is cut
// into gzip members and the deflate level, then the list.

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "source/list_content.h"
#include "source/memory_source.h"
#include "source/packed_list.h"
#include "source/packing.h"

namespace {

using nodrix_fuzz::Require;

constexpr std::size_t kPieces[] = {0, 1, 2, 3, 7, 64, 4096, 65537};
constexpr std::size_t kReads[] = {65536, 1, 2, 5, 7, 100, 4096, 70000};

// Bytes of output past which the reading stops: deflate packs at most
// about 1 000 to 1, and fuzz inputs are small.
constexpr std::size_t kMostOutput = std::size_t{64} << 20;

struct Outcome {
  bool ok = false;
  std::string why;
  std::string bytes;

  bool operator==(const Outcome&) const = default;
};

Outcome ReadPacked(std::string_view file, bool seekable, std::size_t piece, std::size_t chunk,
                   std::string_view name = "NODELIST.Z22") {
  Outcome outcome;
  std::unique_ptr<nodrix::ByteSource> list;
  nodrix::Status status = nodrix::OpenPackedList(
      std::make_unique<nodrix::MemorySource>(file, seekable, piece), name, &list);
  if (status.ok()) {
    Require(list != nullptr, "opened without a source");
    std::vector<unsigned char> buffer(chunk);
    while (const std::size_t n = list->Read(buffer.data(), chunk)) {
      Require(n <= chunk, "a read gave more than asked for");
      outcome.bytes.append(reinterpret_cast<const char*>(buffer.data()), n);
      Require(outcome.bytes.size() <= kMostOutput, "the output does not end");
    }
    Require(list->Read(buffer.data(), chunk) == 0, "a read after the end gave bytes");
    status = list->Close();
  } else {
    Require(list == nullptr, "a failed open left a source");
  }
  outcome.ok = status.ok();
  outcome.why = status.why;
  Require(outcome.ok || !outcome.why.empty(), "a failure without a reason");
  Require(outcome.why.size() <= 200, "a reason too long for its line");
  return outcome;
}

// Requires two readings of the same file, in reads and pieces of other
// sizes, to end alike.
void RequireAlike(const Outcome& first, const Outcome& plain) {
  Require(first.ok == plain.ok && first.why == plain.why,
          "the outcome depends on the size of reads");
  // Up to a failure the bytes given depend on where the reads end.
  const std::string_view shorter =
      first.bytes.size() < plain.bytes.size() ? first.bytes : plain.bytes;
  const std::string_view longer =
      first.bytes.size() < plain.bytes.size() ? plain.bytes : first.bytes;
  Require(first.ok ? first.bytes == plain.bytes : longer.starts_with(shorter),
          "the bytes depend on the size of reads");
}

// What reading `list` unpacked gives: the list as it is, or the refusal
// of bytes that are no list's (see list_content.h). Nothing when the list
// is itself packed: what the reading then gives is not foretold here.
std::optional<Outcome> AsUnpacked(std::string_view list) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(list.data());
  const nodrix::Packing packing =
      nodrix::SniffPacking({bytes, std::min(list.size(), nodrix::kSniffBytes)});
  if (packing.as != nodrix::PackedAs::kNothing) return std::nullopt;
  const nodrix::Status content =
      nodrix::CheckListContent({bytes, std::min(list.size(), nodrix::kContentBytes)});
  if (!content.ok()) return Outcome{false, content.why, ""};
  return Outcome{true, "", std::string(list)};
}

// Arbitrary bytes.
void ReadArbitrary(std::string_view file, bool seekable, std::size_t piece, std::size_t chunk) {
  const Outcome first = ReadPacked(file, seekable, piece, chunk);
  const Outcome plain = ReadPacked(file, seekable, 0, 65536);
  RequireAlike(first, plain);
  // Bytes that are no archive come back as they are, or are refused as no list.
  if (const std::optional<Outcome> unpacked = AsUnpacked(file))
    Require(first == *unpacked, "bytes that are no archive changed");
}

void Put16(std::string* out, std::uint32_t v) {
  out->push_back(static_cast<char>(v & 0xFF));
  out->push_back(static_cast<char>(v >> 8 & 0xFF));
}
void Put32(std::string* out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
void Put64(std::string* out, std::uint64_t v) {
  Put32(out, static_cast<std::uint32_t>(v));
  Put32(out, static_cast<std::uint32_t>(v >> 32));
}

// `data` deflated at `level`: raw (window_bits -15) or as a gzip member (31).
std::string Deflate(std::string_view data, int level, int window_bits) {
  z_stream stream{};
  Require(deflateInit2(&stream, level, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY) == Z_OK,
          "deflateInit2 failed");
  std::string out(deflateBound(&stream, static_cast<uLong>(data.size())) + 32, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  Require(deflate(&stream, Z_FINISH) == Z_STREAM_END, "deflate did not finish");
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

std::uint32_t Crc(std::string_view data) {
  return static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

// How a member is written.
struct Member {
  std::string name;
  std::string data;
  bool deflated = false;
  bool descriptor = false;  // CRC-32 and sizes after the data (flag bit 3)
  bool signature = true;    // the descriptor opens with PK\7\8
  bool wide = false;        // as Info-ZIP from a pipe: zip64 marks, 8-byte sizes
};

std::string ZipArchive(const std::vector<Member>& members, int level) {
  std::string out;
  std::string directory;
  for (const Member& m : members) {
    const auto offset = static_cast<std::uint32_t>(out.size());
    const std::string packed = m.deflated ? Deflate(m.data, level, -MAX_WBITS) : m.data;
    const std::uint32_t crc = Crc(m.data);
    const auto flags = static_cast<std::uint16_t>(m.descriptor ? 0x0008 : 0);
    const std::uint16_t method = m.deflated ? 8 : 0;
    const bool wide = m.descriptor && m.wide;
    Put32(&out, 0x04034B50);
    Put16(&out, wide ? 45 : 20);
    Put16(&out, flags);
    Put16(&out, method);
    Put32(&out, 0);  // time and date
    Put32(&out, m.descriptor ? 0 : crc);
    Put32(&out, wide ? 0xFFFFFFFF : m.descriptor ? 0 : static_cast<std::uint32_t>(packed.size()));
    Put32(&out, wide ? 0xFFFFFFFF : m.descriptor ? 0 : static_cast<std::uint32_t>(m.data.size()));
    Put16(&out, static_cast<std::uint32_t>(m.name.size()));
    Put16(&out, wide ? 20 : 0);
    out += m.name;
    if (wide) {
      Put16(&out, 0x0001);
      Put16(&out, 16);
      Put64(&out, 0);
      Put64(&out, 0);
    }
    out += packed;
    if (m.descriptor) {
      if (m.signature) Put32(&out, 0x08074B50);
      Put32(&out, crc);
      if (wide) {
        Put64(&out, packed.size());
        Put64(&out, m.data.size());
      } else {
        Put32(&out, static_cast<std::uint32_t>(packed.size()));
        Put32(&out, static_cast<std::uint32_t>(m.data.size()));
      }
    }
    Put32(&directory, 0x02014B50);
    Put16(&directory, 20);
    Put16(&directory, 20);
    Put16(&directory, flags);
    Put16(&directory, method);
    Put32(&directory, 0);
    Put32(&directory, crc);
    Put32(&directory, static_cast<std::uint32_t>(packed.size()));
    Put32(&directory, static_cast<std::uint32_t>(m.data.size()));
    Put16(&directory, static_cast<std::uint32_t>(m.name.size()));
    Put32(&directory, 0);  // extra field and comment lengths
    Put32(&directory, 0);  // disk, internal attributes
    Put32(&directory, 0);  // external attributes
    Put32(&directory, offset);
    directory += m.name;
  }
  const auto directory_at = static_cast<std::uint32_t>(out.size());
  out += directory;
  Put32(&out, 0x06054B50);
  Put32(&out, 0);
  Put16(&out, static_cast<std::uint32_t>(members.size()));
  Put16(&out, static_cast<std::uint32_t>(members.size()));
  Put32(&out, static_cast<std::uint32_t>(directory.size()));
  Put32(&out, directory_at);
  Put16(&out, 0);
  return out;
}

// Reads `archive` as a file and from a pipe, in the pieces and reads the
// input chose and in whole ones, and checks what each gives: where nothing
// is foretold, that they end alike.
void RequireRead(const std::string& archive, const std::optional<Outcome>& from_file,
                 const std::optional<Outcome>& from_pipe, std::size_t piece, std::size_t chunk) {
  for (const bool seekable : {true, false}) {
    const std::optional<Outcome>& expected = seekable ? from_file : from_pipe;
    const Outcome pieces = ReadPacked(archive, seekable, piece, chunk);
    const Outcome whole = ReadPacked(archive, seekable, 0, 65536);
    if (!expected) {
      RequireAlike(pieces, whole);
      continue;
    }
    Require(pieces == *expected,
            seekable ? "a built archive read as a file gave other bytes than its list"
                     : "a built archive read from a pipe gave other bytes than its list");
    Require(whole == *expected,
            "a built archive read in whole blocks gave other bytes than its list");
  }
}

std::optional<Outcome> Gives(std::string_view bytes) { return AsUnpacked(bytes); }

void BuildAndRead(nodrix_fuzz::Cursor* cursor, std::size_t piece, std::size_t chunk) {
  const std::uint8_t form = cursor->Byte();
  const std::uint8_t cut = cursor->Byte();
  const std::string list = cursor->Rest();
  const int level = cut % 10;
  if ((form & 0x01) != 0) {
    // Gzip: the list in up to three members, maybe padded with zeros.
    std::string gzip;
    const std::size_t parts = 1 + form / 2 % 3;
    std::size_t from = 0;
    for (std::size_t i = 1; i <= parts; ++i) {
      const std::size_t to = i == parts ? list.size() : std::min(list.size(), from + cut * 7 * i);
      gzip += Deflate(std::string_view(list).substr(from, to - from), level, 16 + MAX_WBITS);
      from = to;
    }
    if ((form & 0x40) != 0) gzip += std::string(form % 17, '\0');
    RequireRead(gzip, Gives(list), Gives(list), piece, chunk);
    return;
  }
  Member member;
  member.name = "NODELIST.122";
  member.data = list;
  member.deflated = (form & 0x02) != 0;
  member.descriptor = (form & 0x04) != 0;
  member.signature = (form & 0x08) == 0;
  member.wide = (form & 0x10) != 0;
  std::vector<Member> members;
  // Before the list, a folder, and a README that a pipe takes for the list.
  if ((form & 0x20) != 0)
    members.push_back({"lists/", "", false, member.descriptor, member.signature, false});
  const bool readme_first = (form & 0x40) != 0;
  Member readme{"README.TXT",      "Unpack the list.\r\n", member.deflated,
                member.descriptor, member.signature,       member.wide};
  if (readme_first) members.push_back(readme);
  members.push_back(member);
  if ((form & 0x80) != 0)
    members.push_back({"FILE_ID.DIZ", "Test list\r\n", true, false, true, false});
  const std::string archive = ZipArchive(members, level);
  const Member& first = readme_first ? readme : member;
  std::optional<Outcome> from_pipe = Gives(first.data);
  if (first.descriptor && !first.deflated) {
    from_pipe = Outcome{false,
                 first.name +
                     " in the archive is stored without its size: "
                     "read the archive from a file, not a pipe",
                 ""};
  }
  RequireRead(archive, Gives(list), from_pipe, piece, chunk);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  nodrix_fuzz::Cursor cursor(data, size);
  const std::uint8_t flags = cursor.Byte();
  const std::size_t piece = kPieces[flags >> 1 & 7];
  const std::size_t chunk = kReads[flags >> 4 & 7];
  if ((flags & 0x80) != 0) {
    BuildAndRead(&cursor, piece, chunk);
  } else {
    ReadArbitrary(cursor.Rest(), (flags & 0x01) != 0, piece, chunk);
  }
  return 0;
}
