#include "source/list_opening.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>

#include "source/crc_checked_source.h"
#include "source/memory_source.h"

namespace nodrix {
namespace {

constexpr char kEmpty[] = "the list is empty";
constexpr char kCut[] = "the list holds its first line alone: it is cut short";
constexpr char kNodediff[] = "a nodediff: apply it to the nodelist it changes, then convert that";

// Reads `source` to its end and closes it; returns its status.
Status ReadThrough(ByteSource* source) {
  unsigned char buffer[64];
  while (source->Read(buffer, sizeof buffer) > 0) {
  }
  return source->Close();
}

// What CheckListOpening makes of `list` read whole, given in pieces of
// `piece` bytes, through the check of its CRC when `check_crc`: its reason,
// empty when the list is one to convert.
std::string Verdict(const std::string& list, std::size_t piece, bool check_crc = false) {
  ListOpening opening;
  std::unique_ptr<ByteSource> source = std::make_unique<ListOpeningSource>(
      std::make_unique<MemorySource>(list, /*seekable=*/false, piece), &opening);
  if (check_crc) source = std::make_unique<CrcCheckedSource>(std::move(source));
  const Status read = ReadThrough(source.get());
  const Status verdict = CheckListOpening(opening, read);
  return verdict.ok() ? "" : verdict.why;
}

TEST(ListOpeningTest, TellsTheListsThatAreNoneToConvert) {
  const struct {
    std::string list;
    std::string reason;
  } cases[] = {
      {"", kEmpty},
      {"\xEF\xBB\xBF", kEmpty},
      {"\x1A", kEmpty},
      {"\x1A;A list\r\nZone,2\r\n", kEmpty},
      {"\xEF\xBB\xBF\x1A" "Zone,2", kEmpty},
      // The first line alone, with any line end or none.
      {";A list", kCut},
      {";A list\r\n", kCut},
      {";A list\n", kCut},
      {";A list\r", kCut},
      {";A list\r\n\x1A", kCut},
      {";A list\x1A\r\nZone,2\r\n", kCut},
      {"\xEF\xBB\xBF;A list\r\n", kCut},
      {";", kCut},
      // A nodediff: its second line a command, whatever follows.
      {";A list\r\nA3\r\nZone,2\r\n", kNodediff},
      {";A list\r\nC12\r\n", kNodediff},
      {";A list\nD1", kNodediff},
      {";A list\rD1\r", kNodediff},
      {";A list\r\nD1\x1A", kNodediff},
      {"\xEF\xBB\xBF;A list\r\nA3\r\n", kNodediff},
      {"Zone,2\r\nA12345678901234567890\r\n", kNodediff},
      // Lists to convert, or to find nothing in.
      {";A list\r\n;S more\r\n", ""},
      {";A list\r\n\r\n", ""},
      {";A list\r\rA", ""},
      {";A list\r\nA\r\n", ""},
      {";A list\r\nA 3\r\n", ""},
      {";A list\r\nA3 \r\n", ""},
      {";A list\r\na3\r\n", ""},
      {";A list\r\nB3\r\n", ""},
      {";A list\r\nA3x\r\n", ""},
      {";A list\r\nZone,2\r\n", ""},
      {"Zone,2", ""},
      {"\r\n", ""},
      {" ;A list\r\n", ""},
      {"\xEF\xBB", ""},
      {"\xEF\xBB;A list", ""},
      {"\xEF;A list", ""},
  };
  for (const auto& c : cases) {
    for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{0}})
      EXPECT_EQ(Verdict(c.list, piece), c.reason) << c.list << " in pieces of " << piece;
  }
}

// A nodediff is told so whatever its CRC; a first line alone gives the
// CRC's reason where it states one that does not match.
TEST(ListOpeningTest, TheCrcsReasonComesAfterANodediffAndBeforeACutList) {
  const std::string mismatch = "the list's CRC is ";
  EXPECT_EQ(Verdict(";A list -- Day number 343 : 12345\r\nA3\r\n", 0, true), kNodediff);
  EXPECT_EQ(Verdict(";A list -- Day number 343 : 12345\r\nD1\r\nA1\r\n,1\r\n\x1A", 0, true),
            kNodediff);
  EXPECT_TRUE(Verdict(";A list -- Day number 343 : 12345\r\n", 0, true).starts_with(mismatch));
  EXPECT_TRUE(Verdict(";A list -- Day number 343 : 12345", 0, true).starts_with(mismatch));
  EXPECT_EQ(Verdict(";A list -- Day number 343 : 12345\r\n", 0, false), kCut);
  // The CRC of nothing is 0.
  EXPECT_EQ(Verdict(";A list -- Day number 343 : 00000\r\n", 0, true), kCut);
  EXPECT_EQ(Verdict("", 0, true), kEmpty);
}

// A source whose reads fail after the bytes it was given.
class FailingSource : public MemorySource {
 public:
  explicit FailingSource(std::string_view bytes) : MemorySource(bytes, false) {}
  std::size_t Read(unsigned char* buffer, std::size_t count) override {
    const std::size_t n = MemorySource::Read(buffer, count);
    return n > 0 ? n : Fail(Status::Failed("read", EIO));
  }
};

// The failure of the bytes below comes before anything the opening shows.
TEST(ListOpeningTest, AFailureBelowComesFirst) {
  for (const std::string list : {"", ";A list\r\n", ";A list\r\nA3\r\n"}) {
    ListOpening opening;
    ListOpeningSource source(std::make_unique<FailingSource>(list), &opening);
    const Status read = ReadThrough(&source);
    EXPECT_TRUE(opening.source_failed);
    const Status verdict = CheckListOpening(opening, read);
    EXPECT_EQ(verdict.code, EIO) << list;
    EXPECT_STREQ(verdict.operation, "read") << list;
  }
}

// Until the opening is known the bytes must be read, so that a reader
// that needs no more lines still reads up to it.
TEST(ListOpeningTest, AsksForTheBytesUpToTheOpening) {
  ListOpening opening;
  ListOpeningSource source(
      std::make_unique<MemorySource>(";A list\r\nZone,2\r\n", /*seekable=*/false, 4), &opening);
  unsigned char buffer[4];
  EXPECT_TRUE(source.ChecksAtEnd());
  while (source.ChecksAtEnd()) ASSERT_GT(source.Read(buffer, sizeof buffer), 0u);
  EXPECT_TRUE(opening.second_line);
  EXPECT_FALSE(opening.nodediff_command);
}

}  // namespace
}  // namespace nodrix
