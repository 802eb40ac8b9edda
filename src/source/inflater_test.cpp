#include "source/inflater.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "source/byte_source.h"
#include "source/memory_source.h"

namespace nodrix {
namespace {

// `text` deflated as `window_bits` says (raw, or a gzip member).
std::string Deflated(const std::string& text, int window_bits) {
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::string packed(deflateBound(&stream, static_cast<uLong>(text.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(packed.data());
  stream.avail_out = static_cast<uInt>(packed.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  packed.resize(stream.total_out);
  deflateEnd(&stream);
  return packed;
}

// Lines that do not repeat, so that the packed data is long.
std::string SomeList() {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += ",1" + std::to_string(i * 7919 % 10007) + ",Node\r\n";
  return text;
}

// A source whose bytes, given in pieces of `piece`, end in a failure to read.
class FailingAtEnd : public ByteSource {
 public:
  FailingAtEnd(std::string bytes, std::size_t piece) : bytes_(bytes, /*seekable=*/false, piece) {}
  std::size_t Read(unsigned char* buffer, std::size_t count) override {
    const std::size_t n = bytes_.Read(buffer, count);
    return n > 0 ? n : Fail(Status::Failed("read", EIO));
  }

 private:
  MemorySource bytes_;
};

// What inflating the whole of an input gave.
struct Result {
  Inflated::End end;
  std::string bytes;
  std::uint64_t used = 0;
};

// Inflates `input` through `inflater` into reads of `chunk` bytes, while
// bytes are made.
Result InflateAll(Inflater* inflater, BufferedInput* input, std::uint64_t limit,
                  std::size_t chunk) {
  Result result;
  std::vector<unsigned char> out(chunk);
  for (;;) {
    const Inflated got = inflater->Inflate(input, limit - result.used, out.data(), chunk);
    result.bytes.append(reinterpret_cast<const char*>(out.data()), got.made);
    result.used += got.used;
    result.end = got.end;
    if (got.end != Inflated::End::kMade) return result;
  }
}

struct StreamCase {
  const char* what;
  int window_bits;
  std::size_t piece;  // packed bytes per read of the input (0: all at once)
  std::size_t chunk;  // bytes asked of each Inflate
};

// A whole stream, however its packed bytes come and however few bytes are
// asked at a time, inflates to its text and ends with the stream, having
// taken its packed bytes and not one more: what follows stays in the input.
TEST(InflaterTest, AStreamInflatesWholeAndLeavesWhatFollowsIt) {
  const std::string text = SomeList();
  const std::vector<StreamCase> cases = {
      {"raw, all at once", Inflater::kRawDeflate, 0, 64 * 1024},
      {"raw, byte by byte", Inflater::kRawDeflate, 1, 7},
      {"raw, one byte asked at a time", Inflater::kRawDeflate, 0, 1},
      {"gzip, all at once", Inflater::kGzip, 0, 64 * 1024},
      {"gzip, in pieces", Inflater::kGzip, 13, 100},
  };
  const std::string after = "PK\x07\x08 what follows";
  for (const StreamCase& c : cases) {
    const std::string packed = Deflated(text, c.window_bits);
    for (const std::uint64_t limit : {Inflater::kNoLimit, std::uint64_t{packed.size()}}) {
      Inflater inflater(c.window_bits);
      ASSERT_TRUE(inflater.ready());
      BufferedInput input(std::make_unique<MemorySource>(packed + after, false, c.piece));
      const Result result = InflateAll(&inflater, &input, limit, c.chunk);
      EXPECT_EQ(result.end, Inflated::End::kStreamEnd) << c.what;
      EXPECT_EQ(result.bytes, text) << c.what;
      EXPECT_EQ(result.used, packed.size()) << c.what;
      std::string rest(after.size(), '\0');
      EXPECT_TRUE(input.Take(reinterpret_cast<unsigned char*>(rest.data()), rest.size()))
          << c.what;
      EXPECT_EQ(rest, after) << c.what;
    }
  }
}

struct BrokenCase {
  const char* what;
  std::string input;     // the packed bytes
  std::uint64_t limit;   // packed bytes that may be taken
  bool input_fails;      // the input fails to be read at its end
  Inflated::End end;
};

// A stream that stops short ends as the input tells: cut short where the
// input ended, damaged where the packed data was known to end there or
// does not inflate.
TEST(InflaterTest, AStreamThatStopsShortSaysHow) {
  const std::string packed = Deflated(SomeList(), Inflater::kRawDeflate);
  const std::string half = packed.substr(0, packed.size() / 2);
  std::string garbled = packed;
  garbled[0] = '\xFF';  // a block type that does not exist
  const std::vector<BrokenCase> cases = {
      {"the input ends", half, Inflater::kNoLimit, false, Inflated::End::kInputEnded},
      {"the input fails", half, Inflater::kNoLimit, true, Inflated::End::kInputEnded},
      {"the packed size is reached", packed, half.size(), false, Inflated::End::kDamaged},
      {"an empty packed size", packed, 0, false, Inflated::End::kDamaged},
      {"invalid data", garbled, Inflater::kNoLimit, false, Inflated::End::kDamaged},
      {"no bytes", "", Inflater::kNoLimit, false, Inflated::End::kInputEnded},
  };
  for (const BrokenCase& c : cases) {
    Inflater inflater(Inflater::kRawDeflate);
    ASSERT_TRUE(inflater.ready());
    std::unique_ptr<ByteSource> source;
    if (c.input_fails) {
      source = std::make_unique<FailingAtEnd>(c.input, 100);
    } else {
      source = std::make_unique<MemorySource>(c.input, false, 100);
    }
    BufferedInput input(std::move(source));
    const Result result = InflateAll(&inflater, &input, c.limit, 4096);
    EXPECT_EQ(result.end, c.end) << c.what;
    EXPECT_LE(result.used, c.limit) << c.what;
    EXPECT_EQ(input.status().ok(), !c.input_fails) << c.what;
    if (c.end == Inflated::End::kInputEnded) {
      EXPECT_EQ(result.used, c.input.size()) << c.what;
    }
  }
}

}  // namespace
}  // namespace nodrix
