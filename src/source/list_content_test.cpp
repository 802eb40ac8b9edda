/*
 * Tests the check of a list's first bytes twice: directly, on a table of texts, and through
 * ListContentSource, over sources that give their bytes in pieces or fail after them. The direct
 * cases fix which bytes are refused and in what words. The streamed ones fix that the result does
 * not depend on how the bytes are cut, and that a refused list gives no byte at all.
 */
#include "source/list_content.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <vector>

#include "source/memory_source.h"

namespace nodrix {
namespace {

// The refusals are spelled out again because those of list_content.cpp are local to it; a change
// of wording there must be made here too.
const std::string kHtml = "it is an HTML page, not a list: a download that failed?";
const std::string kXml = "it is an XML page, not a list: a download that failed?";

std::string Binary(std::size_t at) {
  return "it holds binary data (a NUL byte at offset " + std::to_string(at) + "), not a list";
}

// The size comes from the string and not from a terminator, so NUL bytes inside it reach the
// check.
Status Check(const std::string& bytes) {
  return CheckListContent({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()});
}

TEST(ListContentTest, PagesAndBinaryDataAreNoList) {
  const std::string bom = "\xEF\xBB\xBF";
  const std::string list =
      ";A Test nodelist\r\nZone,2,Europe,Somewhere,Ann_Lee,-Unpublished-,300\r\n";
  // Texts with a NUL inside are built with a length or a count, as a plain literal would end at
  // the first NUL. The refusal at offset kContentBytes - 1 pins the last byte of the range as one
  // that is looked at.
  const struct {
    const char* what;
    std::string bytes;
    std::string refusal;  // empty: a list
  } cases[] = {
      {"a list", list, ""},
      {"nothing", "", ""},
      {"blanks alone", " \r\n\t", ""},
      {"a doctype", "<!DOCTYPE html>\n<html><body>404</body></html>", kHtml},
      {"a doctype in lower case", "<!doctype html><title>Not Found</title>", kHtml},
      {"a doctype of HTML 4", "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">", kHtml},
      {"html", "<html>", kHtml},
      {"HTML in upper case", "<HTML><HEAD>", kHtml},
      {"head", "<head><title>x</title></head>", kHtml},
      {"body", "<BODY bgcolor=white>", kHtml},
      {"after blanks and line ends", " \t\r\n\r\n<html lang=en>", kHtml},
      {"after a byte-order mark", bom + "<!DOCTYPE html>", kHtml},
      {"after a byte-order mark and blanks", bom + "\r\n  <html>", kHtml},
      {"XML", "<?xml version=\"1.0\"?><Error><Code>NoSuchKey</Code></Error>", kXml},
      {"XML in upper case", bom + "\n<?XML version=\"1.0\"?>", kXml},
      {"a comment naming html", "; <html> is no page\r\n", ""},
      {"a tag after text", "Boss,2:461/1\r\n<html>\r\n", ""},
      {"another tag", "<h1>Nodelist</h1>", ""},
      {"a doctype cut", "<!DOCTYPE ht", ""},
      {"a NUL first", std::string("\0abc", 4), Binary(0)},
      {"a NUL in the list", list + std::string(1, '\0') + list, Binary(list.size())},
      {"UTF-16", std::string(";\0A\0 \0", 6), Binary(1)},
      {"the last byte looked at", std::string(kContentBytes - 1, 'x') + std::string(1, '\0'),
       Binary(kContentBytes - 1)},
      {"a NUL after the Ctrl-Z", list + "\x1A" + std::string(10, '\0'), ""},
      {"a NUL after a Ctrl-Z first", std::string("\x1A\0", 2), ""},
      {"a page with a NUL is a page", "<html>" + std::string(1, '\0'), kHtml},
  };
  for (const auto& c : cases) {
    const Status status = Check(c.bytes);
    if (c.refusal.empty()) {
      EXPECT_TRUE(status.ok()) << c.what << ": " << status.why;
    } else {
      // A refusal carries EINVAL, which tells it from a failed read such as the EIO further down.
      EXPECT_EQ(status.code, EINVAL) << c.what;
      EXPECT_EQ(status.why, c.refusal) << c.what;
    }
  }
}

// What a ListContentSource over `bytes`, given in pieces of `piece`, gives
// read `chunk` bytes at a time, and its status.
struct Outcome {
  std::string bytes;
  Status status;
};

// Status is taken from Close, so a refusal met while reading must still be there after closing.
Outcome ReadThrough(const std::string& bytes, std::size_t piece, std::size_t chunk) {
  ListContentSource source(std::make_unique<MemorySource>(bytes, false, piece));
  Outcome outcome;
  std::vector<unsigned char> buffer(chunk);
  while (const std::size_t n = source.Read(buffer.data(), chunk))
    outcome.bytes.append(reinterpret_cast<const char*>(buffer.data()), n);
  // Once a read gave 0, at the end or on a failure, the next must give 0 too.
  EXPECT_EQ(source.Read(buffer.data(), chunk), 0u);
  outcome.status = source.Close();
  return outcome;
}

// A list passes as it is, whatever the size of its pieces and of the reads;
// bytes that are no list give none, however they come.
TEST(ListContentTest, TheSourceGivesAListAsItIsAndNothingOfOtherBytes) {
  // At 12288 bytes or more, the list runs well past the bytes read ahead, so the step from ahead_
  // to direct reads is covered.
  std::string long_list;
  while (long_list.size() < 3 * kContentBytes)
    long_list += ",1,Station,Town,Ivan_Petrov,7-001,300\r\n";
  // This NUL lies at offset 4086, inside the bytes looked at, and is refused before even the good
  // bytes ahead of it are given.
  const std::string nul_late = std::string(kContentBytes - 10, 'x') + std::string(1, '\0') + "tail";
  // This NUL lies at offset 4096, the first byte not looked at, so the text passes as a list.
  const std::string nul_past = std::string(kContentBytes, 'x') + std::string(1, '\0') + "tail";
  // Pieces of 1 and 7 bytes make ReadAhead loop, while 5000 is more than it asks for at once.
  for (const std::size_t piece :
       {std::size_t{0}, std::size_t{1}, std::size_t{7}, std::size_t{5000}}) {
    // A chunk of 65536 is larger than the bytes read ahead, and chunks of 1 and 100 take them in
    // many steps.
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{100}, std::size_t{65536}}) {
      SCOPED_TRACE(std::to_string(piece) + " " + std::to_string(chunk));
      for (const std::string& list :
           {std::string(), std::string("Boss,2:461/1\r\n"), long_list, nul_past}) {
        const Outcome outcome = ReadThrough(list, piece, chunk);
        EXPECT_TRUE(outcome.status.ok()) << outcome.status.why;
        EXPECT_EQ(outcome.bytes, list);
      }
      for (const std::string& page : {std::string("  <html>") + long_list, nul_late}) {
        const Outcome outcome = ReadThrough(page, piece, chunk);
        EXPECT_EQ(outcome.status.code, EINVAL);
        EXPECT_EQ(outcome.status.why, page == nul_late ? Binary(kContentBytes - 10) : kHtml);
        EXPECT_EQ(outcome.bytes, "");
      }
    }
  }
}

// A source below that fails keeps its failure, after the bytes it gave,
// though they would be refused.
class FailingAfter : public ByteSource {
 public:
  FailingAfter(std::string bytes) : bytes_(std::move(bytes)) {}
  std::size_t Read(unsigned char* buffer, std::size_t count) override {
    // The failure comes with the read after the last byte, and again with each later one, as
    // ListContentSource needs when it reads on after ReadAhead.
    if (given_ == bytes_.size()) return Fail(Status::Failed("read", EIO));
    const std::size_t n = std::min(count, bytes_.size() - given_);
    std::copy_n(bytes_.data() + given_, n, buffer);
    given_ += n;
    return n;
  }

 private:
  std::string bytes_;
  std::size_t given_ = 0;
};

TEST(ListContentTest, AFailureBelowComesAfterItsBytes) {
  // "<html>" would be refused had its source ended well; the failure leaves it unchecked, so its 6
  // bytes must come through.
  for (const std::string& bytes : {std::string("Boss,2:461/1\r\n"), std::string("<html>")}) {
    ListContentSource source(std::make_unique<FailingAfter>(bytes));
    // Nothing has been read yet, so the first bytes are still unchecked.
    EXPECT_TRUE(source.ChecksAtEnd());
    unsigned char buffer[100];
    // ReadAhead has met the EIO within this very call, yet the bytes are given first and the
    // failure waits for the next read.
    EXPECT_EQ(source.Read(buffer, sizeof buffer), bytes.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer), bytes.size()), bytes);
    EXPECT_EQ(source.Read(buffer, sizeof buffer), 0u);
    EXPECT_EQ(source.status().code, EIO);
    EXPECT_EQ(source.Close().code, EIO);
  }
}

}  // namespace
}  // namespace nodrix
