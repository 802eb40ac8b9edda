#include "source/byte_source.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "source/crc_checked_source.h"
#include "source/gathering_source.h"
#include "source/gzip_source.h"
#include "source/list_opening.h"
#include "source/memory_source.h"
#include "source/replay_source.h"
#include "source/zip_list_source.h"

namespace nodrix {
namespace {

std::string Archive(const std::string& name) {
  std::ifstream in(std::string(NODRIX_TEST_DATA) + "/archives/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The bytes of a file that fails to be closed and, if `read_failure` is
// not ok, to be read at its end.
class Below : public ByteSource {
 public:
  Below(const std::string& bytes, Status read_failure)
      : bytes_(bytes, /*seekable=*/false), read_failure_(std::move(read_failure)) {}
  std::size_t Read(unsigned char* buffer, std::size_t count) override {
    if (!status().ok()) return 0;
    const std::size_t n = bytes_.Read(buffer, count);
    return n > 0 || read_failure_.ok() ? n : Fail(read_failure_);
  }
  Status Close() override { return status().ok() ? Status::Failed("close", EIO) : status(); }

 private:
  MemorySource bytes_;
  Status read_failure_;
};

struct StackCase {
  const char* what;
  std::string bytes;  // what the source below gives
  // Stacks the source on `below`, and opens it where it must be opened.
  std::function<std::unique_ptr<ByteSource>(std::unique_ptr<ByteSource> below)> stack;
};

std::vector<StackCase> Stacks(ListOpening* opening) {
  const std::string list = Archive("NODELIST.122");
  return {
      {"gzip", Archive("NODELIST.gz"),
       [](std::unique_ptr<ByteSource> below) -> std::unique_ptr<ByteSource> {
         return std::make_unique<GzipSource>(std::move(below));
       }},
      {"zip", Archive("piped.zip"),
       [](std::unique_ptr<ByteSource> below) -> std::unique_ptr<ByteSource> {
         auto zip = std::make_unique<ZipListSource>(std::move(below), std::nullopt);
         zip->Open();
         return zip;
       }},
      {"CRC check", list,
       [](std::unique_ptr<ByteSource> below) -> std::unique_ptr<ByteSource> {
         return std::make_unique<CrcCheckedSource>(std::move(below));
       }},
      {"replay", list,
       [](std::unique_ptr<ByteSource> below) -> std::unique_ptr<ByteSource> {
         static const unsigned char kFirst[] = {';', 'A'};
         return std::make_unique<ReplaySource>(kFirst, std::move(below));
       }},
      {"gathering", list,
       [](std::unique_ptr<ByteSource> below) -> std::unique_ptr<ByteSource> {
         return std::make_unique<GatheringSource>(std::move(below));
       }},
      {"list opening", list,
       [opening](std::unique_ptr<ByteSource> below) -> std::unique_ptr<ByteSource> {
         return std::make_unique<ListOpeningSource>(std::move(below), opening);
       }},
  };
}

// Reads `source` to its end.
void ReadToEnd(ByteSource* source) {
  unsigned char buffer[4096];
  while (source->Read(buffer, sizeof buffer) > 0) {
  }
}

// A source stacked on another, read whole, passes on that one's failure to
// close as its own.
TEST(ByteSourceTest, AStackedSourcePassesOnTheFailureToCloseBelowIt) {
  ListOpening opening;
  for (const StackCase& c : Stacks(&opening)) {
    opening = ListOpening{};
    std::unique_ptr<ByteSource> source = c.stack(std::make_unique<Below>(c.bytes, Status::Ok()));
    ReadToEnd(source.get());
    ASSERT_TRUE(source->status().ok()) << c.what << ": " << source->status().why;
    const Status closed = source->Close();
    EXPECT_EQ(closed.code, EIO) << c.what;
    EXPECT_STREQ(closed.operation, "close") << c.what;
    EXPECT_EQ(source->status().code, EIO) << c.what;
  }
  EXPECT_TRUE(opening.source_failed);
}

// A source that failed first keeps that failure when it is closed, and the
// source below is closed all the same.
TEST(ByteSourceTest, AStackedSourceThatFailedKeepsItsFirstFailureOnClose) {
  ListOpening opening;
  for (const StackCase& c : Stacks(&opening)) {
    // The bytes below cut short and their reading failed at the cut.
    const std::string cut = c.bytes.substr(0, c.bytes.size() / 2);
    std::unique_ptr<ByteSource> source =
        c.stack(std::make_unique<Below>(cut, Status::Failed("read", EBADF)));
    ReadToEnd(source.get());
    EXPECT_EQ(source->status().code, EBADF) << c.what;
    const Status closed = source->Close();
    EXPECT_EQ(closed.code, EBADF) << c.what;
    EXPECT_STREQ(closed.operation, "read") << c.what;
  }
}

// A source gathered from pieces gives whole reads: each as long as asked
// for, but the last, whatever the pieces below; the bytes are the same.
TEST(GatheringSourceTest, GivesWholeReadsOfAnySourceInPieces) {
  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes += static_cast<char>('A' + i % 26);
  for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
    GatheringSource source(std::make_unique<MemorySource>(bytes, /*seekable=*/false, piece));
    std::string got;
    unsigned char buffer[300];
    std::vector<std::size_t> reads;
    for (std::size_t n; (n = source.Read(buffer, sizeof buffer)) > 0;) {
      reads.push_back(n);
      got.append(reinterpret_cast<const char*>(buffer), n);
    }
    EXPECT_EQ(got, bytes) << piece;
    EXPECT_EQ(reads, (std::vector<std::size_t>{300, 300, 300, 100})) << piece;
    EXPECT_TRUE(source.status().ok()) << piece;
  }
}

// A failure below after some bytes gives those bytes first, then the
// failure, once.
TEST(GatheringSourceTest, GivesTheBytesBeforeAFailureThenTheFailure) {
  GatheringSource source(std::make_unique<Below>("abc", Status::Failed("read", EBADF)));
  unsigned char buffer[10];
  EXPECT_EQ(source.Read(buffer, sizeof buffer), 3u);
  EXPECT_TRUE(source.status().ok());
  EXPECT_EQ(source.Read(buffer, sizeof buffer), 0u);
  EXPECT_EQ(source.status().code, EBADF);
}

}  // namespace
}  // namespace nodrix
