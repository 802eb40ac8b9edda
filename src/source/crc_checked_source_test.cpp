#include "source/crc_checked_source.h"
#include "source/memory_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "../tests/crc16_reference.h"

namespace nodrix {
namespace {

using nodrix_test::Crc16Bitwise;

std::string FiveDigits(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%05u", value);
  return text;
}

const std::string kBody =
    ";S a comment\r\n"
    "Zone,2,Europe,Somewhere,Ann_Lee,-Unpublished-,300,CM\r\n"
    "Host,461,Net_461,Town,Bob_Stone,7-000,300\r\n"
    ",1,Station,Town,Ivan_Petrov,7-001,300\r\n";

// A list in CR LF whose first line states the CRC of `body`.
std::string ListWithCrc(const std::string& body) {
  return ";A Test list -- Day number 122 : " + FiveDigits(Crc16Bitwise(body)) + "\r\n" + body;
}

// `text` with each CR LF turned into `line_end`.
std::string WithLineEnds(std::string text, const std::string& line_end) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "\r\n") == 0) {
      out += line_end;
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Reads `list` whole through the check, `chunk` bytes a read at most;
// returns what came through and sets *status to the source's status.
std::string ReadChecked(const std::string& list, std::size_t chunk, Status* status) {
  CrcCheckedSource source(std::make_unique<MemorySource>(list, /*seekable=*/false, chunk));
  std::string out;
  unsigned char buffer[4096];
  for (std::size_t n; (n = source.Read(buffer, sizeof buffer)) != 0;)
    out.append(reinterpret_cast<const char*>(buffer), n);
  *status = source.Close();
  return out;
}

TEST(StatedCrcTest, FindsFiveDigitsAfterTheLastColonOfAnALine) {
  const struct {
    std::string line;
    std::optional<std::uint32_t> crc;
  } cases[] = {
      {";A FidoNet Nodelist for Friday, May 2, 2014 -- Day number 122 : 22374", 22374},
      {";A Day number 122:22374", 22374},
      // The last colon's digits, whatever colons come before.
      {";A Zone 2: Day number 122 : 22374", 22374},
      {";A 2:5020/52 : 12345", 12345},
      {";A x: \t 00017 \t", 17},
      {";A x : 99999", 99999},
      {";A Points of 2:5020 day number: 155", std::nullopt},
      {";A x : 2237", std::nullopt},
      {";A x : 223745", std::nullopt},
      {";A x : 22374 y", std::nullopt},
      {";A x : 22 374", std::nullopt},
      {";A x : 12345 : ", std::nullopt},
      {";A 22374", std::nullopt},
      {";S x : 22374", std::nullopt},
      {"A x : 22374", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    const ByteView line{reinterpret_cast<const unsigned char*>(c.line.data()), c.line.size()};
    EXPECT_EQ(StatedCrc(line), c.crc) << c.line;
  }
}

// The good lists pass whole, whatever their line ends and however they are
// cut into reads.
TEST(CrcCheckedSourceTest, AListThatMatchesItsCrcPassesWhole) {
  const std::string list = ListWithCrc(kBody);
  const std::string lists[] = {
      list,
      list + "\x1A",
      list + "\x1Agarbage after the end",
      WithLineEnds(list, "\n"),
      WithLineEnds(list, "\r"),
      WithLineEnds(list, "\n") + "\x1A",
      "\xEF\xBB\xBF" + list,
      // No line end at the end: the bytes up to the end are summed.
      ";A x : " + FiveDigits(Crc16Bitwise("a\r\nb")) + "\r\na\r\nb",
      ";A x : " + FiveDigits(Crc16Bitwise("a\r\n")) + "\r\na\r",
      ";A x : " + FiveDigits(Crc16Bitwise("a\r\n")) + "\r\na\r\x1A\r\n",
      ";A x : " + FiveDigits(Crc16Bitwise("a\r\n")) + "\r\na\n\x1A" "b",
      ";A x : " + FiveDigits(Crc16Bitwise("a\r\n\r\nb\r\n")) + "\na\r\rb\n",
      ";A x : " + FiveDigits(Crc16Bitwise("a\r\n\r\nb\r\n")) + "\ra\r\n\nb\r",
      ";A x : 00000",
      ";A x : 00000\r\n",
      ";A x : 00000\r\n\x1A" "abc",
  };
  for (const std::string& l : lists) {
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{3},
                                    std::size_t{17}, std::size_t{4096}}) {
      Status status;
      EXPECT_EQ(ReadChecked(l, chunk, &status), l) << l << " in reads of " << chunk;
      EXPECT_TRUE(status.ok()) << l << " in reads of " << chunk << ": " << status.why;
    }
  }
}

TEST(CrcCheckedSourceTest, ADamagedOrCutListFailsWithBothNumbers) {
  const std::string list = ListWithCrc(kBody) + "\x1A";
  const std::size_t body = list.find('\n') + 1;
  std::vector<std::string> damaged;
  for (std::size_t at = body; at + 1 < list.size(); at += 7) {
    std::string changed = list;
    changed[at] = changed[at] == 'x' ? 'y' : 'x';
    damaged.push_back(changed);
  }
  damaged.push_back(list.substr(0, list.size() - 10));  // cut short
  damaged.push_back(list.substr(0, body));              // the first line alone
  damaged.push_back(list.substr(0, body) + "\x1A");
  damaged.push_back(WithLineEnds(list, "\r\r\n"));      // one line end too many
  for (const std::string& l : damaged) {
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{5}, std::size_t{4096}}) {
      Status status;
      ReadChecked(l, chunk, &status);
      EXPECT_FALSE(status.ok()) << l;
      const std::string stated = FiveDigits(Crc16Bitwise(kBody));
      EXPECT_NE(status.why.find(", its first line says " + std::to_string(std::stoi(stated)) +
                                ": it is damaged or cut short (--no-crc converts it as it is)"),
                std::string::npos)
          << status.why;
      EXPECT_EQ(status.why.rfind("the list's CRC is ", 0), 0u) << status.why;
    }
  }
}

// A list that states no CRC is passed on unchecked, even when it is wrong
// for any number in its first line.
TEST(CrcCheckedSourceTest, AListThatStatesNoCrcIsNotChecked) {
  for (const std::string first : {";S Test list : 12345", "Boss,2:461/12 : 12345",
                                   ";A Points of day number: 155", ";A x : 12345 more"}) {
    const std::string list = first + "\r\n" + kBody;
    Status status;
    EXPECT_EQ(ReadChecked(list, 3, &status), list);
    EXPECT_TRUE(status.ok()) << first;
  }
  std::string long_first = ";A " + std::string(2000, 'x') + " : 12345\r\n" + kBody;
  Status status;
  ReadChecked(long_first, 4096, &status);
  EXPECT_TRUE(status.ok());
}

}  // namespace
}  // namespace nodrix
