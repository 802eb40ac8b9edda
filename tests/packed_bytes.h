// Packed files the tests make of bytes they choose: a zip archive of one
// stored member and a gzip file, written with zlib as zip and gzip would
// write them, so that what an archive holds is set by the test itself.

#ifndef NODRIX_TESTS_PACKED_BYTES_H_
#define NODRIX_TESTS_PACKED_BYTES_H_

#include <zlib.h>

#include <cstdint>
#include <string>

namespace nodrix_test {

inline void PutLittleEndian(std::string* out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out->push_back(static_cast<char>(value >> (8 * i) & 0xFF));
}

// A zip archive whose one member `name` holds `data`, stored, its CRC-32
// and sizes in its headers.
inline std::string StoredZip(const std::string& name, const std::string& data) {
  const auto crc = static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
  const auto size = static_cast<std::uint32_t>(data.size());
  std::string zip;
  PutLittleEndian(&zip, 0x04034B50, 4);
  PutLittleEndian(&zip, 20, 2);  // version needed
  PutLittleEndian(&zip, 0, 2);   // flags
  PutLittleEndian(&zip, 0, 2);   // stored
  PutLittleEndian(&zip, 0, 4);   // time and date
  PutLittleEndian(&zip, crc, 4);
  PutLittleEndian(&zip, size, 4);
  PutLittleEndian(&zip, size, 4);
  PutLittleEndian(&zip, static_cast<std::uint32_t>(name.size()), 2);
  PutLittleEndian(&zip, 0, 2);  // extra field
  zip += name + data;
  const auto directory_at = static_cast<std::uint32_t>(zip.size());
  PutLittleEndian(&zip, 0x02014B50, 4);
  PutLittleEndian(&zip, 20, 2);  // made by
  PutLittleEndian(&zip, 20, 2);  // version needed
  PutLittleEndian(&zip, 0, 2);
  PutLittleEndian(&zip, 0, 2);
  PutLittleEndian(&zip, 0, 4);
  PutLittleEndian(&zip, crc, 4);
  PutLittleEndian(&zip, size, 4);
  PutLittleEndian(&zip, size, 4);
  PutLittleEndian(&zip, static_cast<std::uint32_t>(name.size()), 2);
  PutLittleEndian(&zip, 0, 4);  // extra field and comment
  PutLittleEndian(&zip, 0, 4);  // disk, internal attributes
  PutLittleEndian(&zip, 0, 4);  // external attributes
  PutLittleEndian(&zip, 0, 4);  // the local header's offset
  zip += name;
  const auto directory_size = static_cast<std::uint32_t>(zip.size() - directory_at);
  PutLittleEndian(&zip, 0x06054B50, 4);
  PutLittleEndian(&zip, 0, 4);  // disks
  PutLittleEndian(&zip, 1, 2);
  PutLittleEndian(&zip, 1, 2);
  PutLittleEndian(&zip, directory_size, 4);
  PutLittleEndian(&zip, directory_at, 4);
  PutLittleEndian(&zip, 0, 2);  // comment
  return zip;
}

// `data` gzipped as one member; empty when zlib fails.
inline std::string Gzipped(const std::string& data) {
  z_stream stream{};
  if (deflateInit2(&stream, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    return "";
  std::string out(deflateBound(&stream, static_cast<uLong>(data.size())) + 32, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const bool done = deflate(&stream, Z_FINISH) == Z_STREAM_END;
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return done ? out : "";
}

}  // namespace nodrix_test

#endif  // NODRIX_TESTS_PACKED_BYTES_H_
