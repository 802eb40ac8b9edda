#include "source/tee_source.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>

#include "../tests/crc16_reference.h"
#include "../tests/scratch_dir.h"
#include "source/memory_source.h"

namespace nodrix {
namespace {

using nodrix_test::Crc16Bitwise;
using nodrix_test::ReadFile;
using nodrix_test::ScratchDir;

// Reads all of `source`, `piece` bytes at a time.
std::string ReadAll(ByteSource* source, std::size_t piece) {
  std::string bytes;
  unsigned char buffer[64];
  while (const std::size_t n = source->Read(buffer, std::min(piece, sizeof buffer)))
    bytes.append(reinterpret_cast<const char*>(buffer), n);
  return bytes;
}

// The bytes pass on as they are and reach the file whole, however they
// are read; the first line is noted without its line end.
TEST(TeeSourceTest, WritesWhatPassesAndNotesTheFirstLine) {
  const std::string list = ";A first line\r\nBoss,2:461/12\r\n\x1A";
  for (const std::size_t piece : {1u, 3u, 64u}) {
    ScratchDir dir;
    const FileOps files = SystemFileOps();
    FileHandle file = kNoFile;
    ASSERT_EQ(files.open((dir / "copy").c_str(), OpenFor::kCreate, &file), 0);
    TeeRecord record;
    TeeSource tee(std::make_unique<MemorySource>(list, false, piece), files, file, &record);
    EXPECT_EQ(ReadAll(&tee, piece), list) << piece;
    EXPECT_TRUE(tee.Close().ok());
    files.close(file);
    EXPECT_TRUE(record.written.ok());
    EXPECT_TRUE(record.ended);
    EXPECT_EQ(record.first_line, ";A first line");
    const std::string rest = "Boss,2:461/12\r\n";
    EXPECT_EQ(record.rest_crc,
              Crc16Bitwise(0, reinterpret_cast<const unsigned char*>(rest.data()), rest.size()))
        << piece;
    EXPECT_EQ(ReadFile(dir / "copy"), list) << piece;
  }
}

// A failed write fails no read: it is noted, and the list read on.
TEST(TeeSourceTest, AFailedWriteIsNoted) {
  FileOps files = SystemFileOps();
  files.write = [](FileHandle, const void*, std::size_t, std::size_t*) { return ENOSPC; };
  TeeRecord record;
  TeeSource tee(std::make_unique<MemorySource>("line\r\n", false), files, kNoFile, &record);
  EXPECT_EQ(ReadAll(&tee, 64), "line\r\n");
  EXPECT_EQ(record.written.code, ENOSPC);
  EXPECT_TRUE(record.ended);
}

}  // namespace
}  // namespace nodrix
