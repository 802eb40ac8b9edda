/*
 * Tests the conversion of code page bytes to UTF-8 and the lookup of pages by name against
 * expected characters spelled out here. Utf8Of and Utf8TextOf call the code under test and return
 * its output as a string, checking the reported sizes on the way. CharactersOf cuts an expected
 * row into single characters, and CodePointOfUtf8 decodes a result apart from the code under test.
 * Hex turns both sides of a comparison into readable text. The tests share only constant tables,
 * so they can run in any order.
 */
#include "bytes/code_pages.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace nodrix {
namespace {

// The UTF-8 expected of bytes 0x80-0xFF in a page: the compiler's UTF-8 of
// the page's characters, eight to a row.
struct ExpectedPage {
  // Passed to PutUtf8 and PutUtf8Text as the page under test.
  CodePage page;
  // Used only to name the page in the trace of a failed check; the names that CodePageNamed
  // accepts are tested from a list of their own.
  const char* name;
  // Byte b is in row (b - 0x80) / 8, column (b - 0x80) % 8. For 0xB5 the offset is 53, so it is
  // row 6, column 5: U+2561 in cp437. The columns are characters and not array elements, since a
  // character takes two or three char8_t here.
  const char8_t* rows[16];
};

const ExpectedPage kExpectedPages[] = {
    {CodePage::kCp437,
     "cp437",
     {
         u8"\u00C7\u00FC\u00E9\u00E2\u00E4\u00E0\u00E5\u00E7",  // 0x80
         u8"\u00EA\u00EB\u00E8\u00EF\u00EE\u00EC\u00C4\u00C5",  // 0x88
         u8"\u00C9\u00E6\u00C6\u00F4\u00F6\u00F2\u00FB\u00F9",  // 0x90
         u8"\u00FF\u00D6\u00DC\u00A2\u00A3\u00A5\u20A7\u0192",  // 0x98
         u8"\u00E1\u00ED\u00F3\u00FA\u00F1\u00D1\u00AA\u00BA",  // 0xA0
         u8"\u00BF\u2310\u00AC\u00BD\u00BC\u00A1\u00AB\u00BB",  // 0xA8
         u8"\u2591\u2592\u2593\u2502\u2524\u2561\u2562\u2556",  // 0xB0
         u8"\u2555\u2563\u2551\u2557\u255D\u255C\u255B\u2510",  // 0xB8
         u8"\u2514\u2534\u252C\u251C\u2500\u253C\u255E\u255F",  // 0xC0
         u8"\u255A\u2554\u2569\u2566\u2560\u2550\u256C\u2567",  // 0xC8
         u8"\u2568\u2564\u2565\u2559\u2558\u2552\u2553\u256B",  // 0xD0
         u8"\u256A\u2518\u250C\u2588\u2584\u258C\u2590\u2580",  // 0xD8
         u8"\u03B1\u00DF\u0393\u03C0\u03A3\u03C3\u00B5\u03C4",  // 0xE0
         u8"\u03A6\u0398\u03A9\u03B4\u221E\u03C6\u03B5\u2229",  // 0xE8
         u8"\u2261\u00B1\u2265\u2264\u2320\u2321\u00F7\u2248",  // 0xF0
         u8"\u00B0\u2219\u00B7\u221A\u207F\u00B2\u25A0\u00A0",  // 0xF8
     }},
    {CodePage::kCp850,
     "cp850",
     {
         u8"\u00C7\u00FC\u00E9\u00E2\u00E4\u00E0\u00E5\u00E7",  // 0x80
         u8"\u00EA\u00EB\u00E8\u00EF\u00EE\u00EC\u00C4\u00C5",  // 0x88
         u8"\u00C9\u00E6\u00C6\u00F4\u00F6\u00F2\u00FB\u00F9",  // 0x90
         u8"\u00FF\u00D6\u00DC\u00F8\u00A3\u00D8\u00D7\u0192",  // 0x98
         u8"\u00E1\u00ED\u00F3\u00FA\u00F1\u00D1\u00AA\u00BA",  // 0xA0
         u8"\u00BF\u00AE\u00AC\u00BD\u00BC\u00A1\u00AB\u00BB",  // 0xA8
         u8"\u2591\u2592\u2593\u2502\u2524\u00C1\u00C2\u00C0",  // 0xB0
         u8"\u00A9\u2563\u2551\u2557\u255D\u00A2\u00A5\u2510",  // 0xB8
         u8"\u2514\u2534\u252C\u251C\u2500\u253C\u00E3\u00C3",  // 0xC0
         u8"\u255A\u2554\u2569\u2566\u2560\u2550\u256C\u00A4",  // 0xC8
         u8"\u00F0\u00D0\u00CA\u00CB\u00C8\u0131\u00CD\u00CE",  // 0xD0
         u8"\u00CF\u2518\u250C\u2588\u2584\u00A6\u00CC\u2580",  // 0xD8
         u8"\u00D3\u00DF\u00D4\u00D2\u00F5\u00D5\u00B5\u00FE",  // 0xE0
         u8"\u00DE\u00DA\u00DB\u00D9\u00FD\u00DD\u00AF\u00B4",  // 0xE8
         u8"\u00AD\u00B1\u2017\u00BE\u00B6\u00A7\u00F7\u00B8",  // 0xF0
         u8"\u00B0\u00A8\u00B7\u00B9\u00B3\u00B2\u25A0\u00A0",  // 0xF8
     }},
    {CodePage::kCp866,
     "cp866",
     {
         u8"\u0410\u0411\u0412\u0413\u0414\u0415\u0416\u0417",  // 0x80
         u8"\u0418\u0419\u041A\u041B\u041C\u041D\u041E\u041F",  // 0x88
         u8"\u0420\u0421\u0422\u0423\u0424\u0425\u0426\u0427",  // 0x90
         u8"\u0428\u0429\u042A\u042B\u042C\u042D\u042E\u042F",  // 0x98
         u8"\u0430\u0431\u0432\u0433\u0434\u0435\u0436\u0437",  // 0xA0
         u8"\u0438\u0439\u043A\u043B\u043C\u043D\u043E\u043F",  // 0xA8
         u8"\u2591\u2592\u2593\u2502\u2524\u2561\u2562\u2556",  // 0xB0
         u8"\u2555\u2563\u2551\u2557\u255D\u255C\u255B\u2510",  // 0xB8
         u8"\u2514\u2534\u252C\u251C\u2500\u253C\u255E\u255F",  // 0xC0
         u8"\u255A\u2554\u2569\u2566\u2560\u2550\u256C\u2567",  // 0xC8
         u8"\u2568\u2564\u2565\u2559\u2558\u2552\u2553\u256B",  // 0xD0
         u8"\u256A\u2518\u250C\u2588\u2584\u258C\u2590\u2580",  // 0xD8
         u8"\u0440\u0441\u0442\u0443\u0444\u0445\u0446\u0447",  // 0xE0
         u8"\u0448\u0449\u044A\u044B\u044C\u044D\u044E\u044F",  // 0xE8
         u8"\u0401\u0451\u0404\u0454\u0407\u0457\u040E\u045E",  // 0xF0
         u8"\u00B0\u2219\u00B7\u221A\u2116\u00A4\u25A0\u00A0",  // 0xF8
     }},
    {CodePage::kKoi8R,
     "koi8-r",
     {
         u8"\u2500\u2502\u250C\u2510\u2514\u2518\u251C\u2524",  // 0x80
         u8"\u252C\u2534\u253C\u2580\u2584\u2588\u258C\u2590",  // 0x88
         u8"\u2591\u2592\u2593\u2320\u25A0\u2219\u221A\u2248",  // 0x90
         u8"\u2264\u2265\u00A0\u2321\u00B0\u00B2\u00B7\u00F7",  // 0x98
         u8"\u2550\u2551\u2552\u0451\u2553\u2554\u2555\u2556",  // 0xA0
         u8"\u2557\u2558\u2559\u255A\u255B\u255C\u255D\u255E",  // 0xA8
         u8"\u255F\u2560\u2561\u0401\u2562\u2563\u2564\u2565",  // 0xB0
         u8"\u2566\u2567\u2568\u2569\u256A\u256B\u256C\u00A9",  // 0xB8
         u8"\u044E\u0430\u0431\u0446\u0434\u0435\u0444\u0433",  // 0xC0
         u8"\u0445\u0438\u0439\u043A\u043B\u043C\u043D\u043E",  // 0xC8
         u8"\u043F\u044F\u0440\u0441\u0442\u0443\u0436\u0432",  // 0xD0
         u8"\u044C\u044B\u0437\u0448\u044D\u0449\u0447\u044A",  // 0xD8
         u8"\u042E\u0410\u0411\u0426\u0414\u0415\u0424\u0413",  // 0xE0
         u8"\u0425\u0418\u0419\u041A\u041B\u041C\u041D\u041E",  // 0xE8
         u8"\u041F\u042F\u0420\u0421\u0422\u0423\u0416\u0412",  // 0xF0
         u8"\u042C\u042B\u0417\u0428\u042D\u0429\u0427\u042A",  // 0xF8
     }},
    {CodePage::kLatin1,
     "latin1",
     {
         u8"\u0080\u0081\u0082\u0083\u0084\u0085\u0086\u0087",  // 0x80
         u8"\u0088\u0089\u008A\u008B\u008C\u008D\u008E\u008F",  // 0x88
         u8"\u0090\u0091\u0092\u0093\u0094\u0095\u0096\u0097",  // 0x90
         u8"\u0098\u0099\u009A\u009B\u009C\u009D\u009E\u009F",  // 0x98
         u8"\u00A0\u00A1\u00A2\u00A3\u00A4\u00A5\u00A6\u00A7",  // 0xA0
         u8"\u00A8\u00A9\u00AA\u00AB\u00AC\u00AD\u00AE\u00AF",  // 0xA8
         u8"\u00B0\u00B1\u00B2\u00B3\u00B4\u00B5\u00B6\u00B7",  // 0xB0
         u8"\u00B8\u00B9\u00BA\u00BB\u00BC\u00BD\u00BE\u00BF",  // 0xB8
         u8"\u00C0\u00C1\u00C2\u00C3\u00C4\u00C5\u00C6\u00C7",  // 0xC0
         u8"\u00C8\u00C9\u00CA\u00CB\u00CC\u00CD\u00CE\u00CF",  // 0xC8
         u8"\u00D0\u00D1\u00D2\u00D3\u00D4\u00D5\u00D6\u00D7",  // 0xD0
         u8"\u00D8\u00D9\u00DA\u00DB\u00DC\u00DD\u00DE\u00DF",  // 0xD8
         u8"\u00E0\u00E1\u00E2\u00E3\u00E4\u00E5\u00E6\u00E7",  // 0xE0
         u8"\u00E8\u00E9\u00EA\u00EB\u00EC\u00ED\u00EE\u00EF",  // 0xE8
         u8"\u00F0\u00F1\u00F2\u00F3\u00F4\u00F5\u00F6\u00F7",  // 0xF0
         u8"\u00F8\u00F9\u00FA\u00FB\u00FC\u00FD\u00FE\u00FF",  // 0xF8
     }},
};

// Negative, so it can't be mistaken for a code point; U+0000 is a valid result of the decoder.
constexpr long kNotUtf8 = -1;

// The code point that `utf8` is the UTF-8 of, whole, or kNotUtf8 when it is
// not one well-formed sequence: a lead byte and its continuation bytes, in
// the shortest form, of no surrogate and nothing above U+10FFFF.
long CodePointOfUtf8(std::u8string_view utf8) {
  // The lead byte is read next, so there has to be one.
  if (utf8.empty()) return kNotUtf8;
  const unsigned char lead = utf8[0];
  std::size_t size = 0;
  long point = 0;
  // The top bits of the lead byte give the length of the sequence, and the bits below them are the
  // first bits of the code point. For E2 95 A1, 0xE2 & 0xF0 is 0xE0, so the size is 3 and `point`
  // starts as 2.
  if (lead < 0x80) {
    size = 1;
    point = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    size = 2;
    point = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    size = 3;
    point = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    size = 4;
    point = lead & 0x07;
  } else {
    // Reached by 0x80-0xBF, which can only continue a sequence, and by 0xF8-0xFF, which begin
    // none.
    return kNotUtf8;
  }
  // Refuses both a sequence cut short and one with bytes after it. It must come before the loop,
  // which reads `size` bytes without checking the length again.
  if (utf8.size() != size) return kNotUtf8;
  for (std::size_t i = 1; i < size; ++i) {
    const unsigned char next = utf8[i];
    if ((next & 0xC0) != 0x80) return kNotUtf8;
    // Each continuation byte adds six bits at the low end. For E2 95 A1 the point goes from 2 to
    // 0x95 and then to 0x2561.
    point = (point << 6) | (next & 0x3F);
  }
  // Indexed by the size of the sequence, 1 to 4; entry 0 only fills the place of a size that does
  // not occur. C1 BF decodes to 0x7F, which is below the 0x80 of two bytes, so it is refused as
  // longer than needed.
  const long least_of_size[] = {0, 0, 0x80, 0x800, 0x10000};
  if (point < least_of_size[size]) return kNotUtf8;
  // Three bytes can spell a surrogate (ED A0 80 gives 0xD800) and four can go past the last code
  // point (F4 90 80 80 gives 0x110000), so the lengths alone do not rule these out.
  if ((point >= 0xD800 && point <= 0xDFFF) || point > 0x10FFFF) return kNotUtf8;
  return point;
}

// The characters of `row`, each as its UTF-8 (the row is the compiler's
// UTF-8, so its lead bytes tell the sizes).
std::vector<std::u8string> CharactersOf(std::u8string_view row) {
  std::vector<std::u8string> characters;
  while (!row.empty()) {
    const unsigned char lead = row[0];
    // No continuation byte can stand at the front of the row here, because each step removes one
    // whole character. That is why comparing with the lowest lead byte of the next size is enough.
    const std::size_t size = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    characters.emplace_back(row.substr(0, size));
    row.remove_prefix(size);
  }
  return characters;
}

// "E2 95 A1": the bytes of `utf8`, compared in its place so that a failed
// check shows them (GoogleTest may be built without a printer of char8_t).
std::string Hex(std::u8string_view utf8) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (const char8_t c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (!hex.empty()) hex += ' ';
    // The high four bits come first: 0xE2 is written as 'E', then '2'.
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0xF];
  }
  return hex;
}

// What PutUtf8 writes for `byte`. It fails the test if PutUtf8 writes
// nothing, more than kMostUtf8Bytes, or past what it says it wrote.
std::u8string Utf8Of(CodePage page, unsigned char byte) {
  // Not a continuation byte (0x80-0xBF), so a stray one written past the reported end changes the
  // filler and is noticed.
  constexpr unsigned char kUntouched = 0xEE;
  // Four bytes more than PutUtf8 may write, so a small overrun lands in this array, where the loop
  // below can see it.
  unsigned char out[kMostUtf8Bytes + 4];
  for (unsigned char& b : out) b = kUntouched;
  const std::size_t size = PutUtf8(page, byte, out);
  EXPECT_GE(size, 1u);
  EXPECT_LE(size, kMostUtf8Bytes);
  // Starts at the reported size and not at kMostUtf8Bytes, so writing three bytes while reporting
  // two also fails.
  for (std::size_t i = size; i < sizeof out; ++i) EXPECT_EQ(out[i], kUntouched) << "at " << i;
  // The EXPECT checks above do not end the function, so the size is capped again to keep the
  // copied range inside `out` when it was reported too large.
  return std::u8string(out, out + (size < kMostUtf8Bytes ? size : kMostUtf8Bytes));
}

// What PutUtf8Text writes for `text`, which it must fit in 3 bytes a byte.
std::u8string Utf8TextOf(CodePage page, std::string_view text) {
  // The room that PutUtf8Text asks for and one byte more, so that even an empty text has a buffer
  // of one byte.
  std::string out(kMostUtf8Bytes * text.size() + 1, '\0');
  auto* const out_bytes = reinterpret_cast<unsigned char*>(out.data());
  const std::size_t size = PutUtf8Text(
      page, reinterpret_cast<const unsigned char*>(text.data()), text.size(), out_bytes);
  EXPECT_LE(size, kMostUtf8Bytes * text.size());
  return std::u8string(out_bytes, out_bytes + size);
}

TEST(CodePageTest, EachUpperByteIsTheUtf8OfItsCharacterInThePage) {
  for (const ExpectedPage& expected : kExpectedPages) {
    SCOPED_TRACE(expected.name);
    for (unsigned row = 0; row < 16; ++row) {
      const std::vector<std::u8string> characters = CharactersOf(expected.rows[row]);
      // ASSERT and not EXPECT: a row with fewer characters would make the indexing below run past
      // the vector.
      ASSERT_EQ(characters.size(), 8u) << "row " << row;
      for (unsigned column = 0; column < 8; ++column) {
        // Row 6 and column 5 give 0x80 + 48 + 5 = 0xB5.
        const auto byte = static_cast<unsigned char>(0x80 + 8 * row + column);
        const std::u8string& want = characters[column];
        const std::u8string got = Utf8Of(expected.page, byte);
        // The byte is widened to unsigned because a stream prints an unsigned char as a character,
        // not as a number.
        EXPECT_EQ(Hex(got), Hex(want)) << "byte 0x" << std::hex << unsigned{byte};
        const long point = CodePointOfUtf8(got);
        EXPECT_EQ(point, CodePointOfUtf8(want)) << "byte 0x" << std::hex << unsigned{byte};
        // Needed beside the equality above, which would also hold if both sides were kNotUtf8; it
        // also refuses an ASCII character for an upper byte.
        EXPECT_GE(point, 0x80) << "byte 0x" << std::hex << unsigned{byte};
      }
    }
  }
}

// Needs no table of expected characters, so it also checks the latin1 rows from another side. Byte
// 0xFC has to come out as C3 BC, which decodes to (3 << 6) | 0x3C = 0xFC.
TEST(CodePageTest, Latin1BytesAreTheirOwnCodePoints) {
  for (unsigned byte = 0; byte < 256; ++byte) {
    EXPECT_EQ(CodePointOfUtf8(Utf8Of(CodePage::kLatin1, static_cast<unsigned char>(byte))),
              static_cast<long>(byte));
  }
}

TEST(CodePageTest, AsciiIsWrittenAsItIsInEveryPage) {
  const CodePage pages[] = {CodePage::kNone,  CodePage::kCp437, CodePage::kCp850,
                            CodePage::kCp866, CodePage::kKoi8R, CodePage::kLatin1};
  for (const CodePage page : pages) {
    for (unsigned byte = 0; byte < 0x80; ++byte) {
      // The expected string is built from a count and a character, so byte 0 gives a string of one
      // null byte and not an empty one.
      EXPECT_EQ(Hex(Utf8Of(page, static_cast<unsigned char>(byte))),
                Hex(std::u8string(1, static_cast<char8_t>(byte))))
          << "page " << static_cast<int>(page) << ", byte 0x" << std::hex << byte;
    }
  }
}

TEST(CodePageTest, NoPageWritesEveryByteAsItIs) {
  for (unsigned byte = 0; byte < 256; ++byte) {
    // Compared as bytes and not through CodePointOfUtf8, since an upper byte standing alone is not
    // well-formed UTF-8.
    EXPECT_EQ(Hex(Utf8Of(CodePage::kNone, static_cast<unsigned char>(byte))),
              Hex(std::u8string(1, static_cast<char8_t>(byte))))
        << "byte 0x" << std::hex << byte;
  }
}

TEST(CodePageTest, NamesAreTakenInEitherCaseAndNothingElse) {
  struct Case {
    std::string_view name;
    bool known;
    CodePage page;
  };
  // The refused names are near misses: cut short, one character too long, a blank at either end,
  // another separator. The one with a trailing null byte states its length, 6, because a view made
  // from the bare literal would stop at the null and be the known name "cp437".
  const Case cases[] = {
      {"cp437", true, CodePage::kCp437},
      {"CP437", true, CodePage::kCp437},
      {"cp850", true, CodePage::kCp850},
      {"Cp850", true, CodePage::kCp850},
      {"cp866", true, CodePage::kCp866},
      {"CP866", true, CodePage::kCp866},
      {"koi8-r", true, CodePage::kKoi8R},
      {"KOI8-R", true, CodePage::kKoi8R},
      {"latin1", true, CodePage::kLatin1},
      {"LATIN1", true, CodePage::kLatin1},
      {"", false, CodePage::kNone},
      {"cp", false, CodePage::kNone},
      {"cp43", false, CodePage::kNone},
      {"cp4370", false, CodePage::kNone},
      {" cp437", false, CodePage::kNone},
      {"cp437 ", false, CodePage::kNone},
      {std::string_view("cp437\0", 6), false, CodePage::kNone},
      {"cp 866", false, CodePage::kNone},
      {"koi8r", false, CodePage::kNone},
      {"koi8_r", false, CodePage::kNone},
      {"koi8-u", false, CodePage::kNone},
      {"latin-1", false, CodePage::kNone},
      {"iso-8859-1", false, CodePage::kNone},
      {"utf-8", false, CodePage::kNone},
      {"none", false, CodePage::kNone},
      // Only ASCII letters are folded: 0xC3 is no 'C' with its top bit set.
      {"\xC3P437", false, CodePage::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    // Set anew for each case, to the value that the refused cases expect afterwards, so a refused
    // name that still sets one of the real pages fails.
    CodePage page = CodePage::kNone;
    EXPECT_EQ(CodePageNamed(c.name, &page), c.known);
    EXPECT_EQ(page, c.page);
  }
}

TEST(CodePageTest, TheListedNamesAreEachAPageOfItsOwn) {
  std::string_view names = CodePageNames();
  std::vector<CodePage> pages;
  while (!names.empty()) {
    const std::size_t comma = names.find(", ");
    // After the last name `comma` is npos, and substr then takes all that is left.
    const std::string_view name = names.substr(0, comma);
    CodePage page = CodePage::kNone;
    EXPECT_TRUE(CodePageNamed(name, &page)) << std::string(name);
    // Two listed names that lead to the same page fail here, which makes the count below a count
    // of different pages.
    for (const CodePage seen : pages) EXPECT_NE(page, seen) << std::string(name);
    pages.push_back(page);
    // npos must not be passed on to remove_prefix, so the last name removes the rest and ends the
    // loop. Otherwise the name and its two-character separator go: 5 + 2 = 7 for "cp437, ".
    names.remove_prefix(comma == std::string_view::npos ? names.size() : comma + 2);
  }
  // A page added to the listed names but not to kExpectedPages, or the other way round, shows up
  // here.
  EXPECT_EQ(pages.size(), std::size(kExpectedPages));
}

TEST(CodePageTest, TextMixesAsciiWithTheCharactersOfUpperBytes) {
  struct Case {
    CodePage page;
    std::string_view text;
    std::u8string_view utf8;
  };
  // The first two cases spell the same word with different bytes, so the result has to follow the
  // page. In the kNone case the \x escapes of the u8 literal are the bytes themselves, not the
  // UTF-8 of U+00E9 and U+00D7. A \x escape takes in every hex digit after it, so a text that goes
  // on with a letter from a to f needs its literal split there.
  const Case cases[] = {
      {CodePage::kCp866, "\x88\xA2\xA0\xAD Petrov", u8"\u0418\u0432\u0430\u043D Petrov"},
      {CodePage::kKoi8R, "\xE9\xD7\xC1\xCE Petrov", u8"\u0418\u0432\u0430\u043D Petrov"},
      {CodePage::kCp437, "\xC9\xCD\xBB |M\x81ller", u8"\u2554\u2550\u2557 |M\u00FCller"},
      {CodePage::kCp850, "Ol\xD5", u8"Ol\u0131"},
      {CodePage::kLatin1, "J\xFCrgen 2:5020/1", u8"J\u00FCrgen 2:5020/1"},
      {CodePage::kNone, "\xE9\xD7 x", u8"\xE9\xD7 x"},
      {CodePage::kCp437, "", u8""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(Hex(Utf8TextOf(c.page, c.text)), Hex(c.utf8));
  }
}

TEST(CodePageTest, TextOfAllBytesIsAsciiThenThePageRows) {
  std::string all_bytes;
  // Byte 0 is the first character, so the text has to be passed with its length, as the string's
  // conversion to a view does.
  for (unsigned byte = 0; byte < 256; ++byte) all_bytes += static_cast<char>(byte);
  for (const ExpectedPage& expected : kExpectedPages) {
    SCOPED_TRACE(expected.name);
    std::u8string want;
    for (unsigned byte = 0; byte < 0x80; ++byte) want += static_cast<char8_t>(byte);
    // The rows follow one another in byte order, so joined they are the text of 0x80-0xFF. For
    // latin1, where each of these takes two bytes, the whole is 128 + 256 = 384 bytes.
    for (const char8_t* row : expected.rows) want += row;
    EXPECT_EQ(Hex(Utf8TextOf(expected.page, all_bytes)), Hex(want));
  }
}

}  // namespace
}  // namespace nodrix
