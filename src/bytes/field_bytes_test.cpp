#include "bytes/field_bytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace nodrix {
namespace {

// The commas of `text`'s first 64 bytes as bits, as strings find them.
std::uint64_t ModelCommaBits(const std::string& text) {
  std::uint64_t bits = 0;
  for (std::size_t i = text.find(','); i != std::string::npos && i < 64; i = text.find(',', i + 1))
    bits |= std::uint64_t{1} << i;
  return bits;
}

// `text` with its blanks and underscores set to 0xFF, as strings do it.
std::string ModelBlanksAs0xFF(std::string text) {
  for (char& c : text) {
    if (c == ' ' || c == '_') c = '\xFF';
  }
  return text;
}

// Spans of every length up to 80 with a byte of interest at every place,
// and a second one 1, 7, 8, 15, 16 and 17 bytes on; every byte value once.
std::vector<std::string> Spans(char mark) {
  std::vector<std::string> spans = {"", std::string(255, mark)};
  for (std::size_t size = 0; size <= 80; ++size) {
    for (std::size_t at = 0; at <= size; ++at) {
      std::string span(size, 'x');
      if (at < size) span[at] = mark;
      spans.push_back(span);
      for (const std::size_t gap : {1, 7, 8, 15, 16, 17}) {
        if (at + gap < size) {
          std::string two = span;
          two[at + gap] = mark;
          spans.push_back(two);
        }
      }
    }
  }
  std::string every;
  for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
  spans.push_back(every);
  return spans;
}

// Each routine finds the commas the strings find, never one among the
// bytes that follow the span: it lies in a buffer whose bytes after it are
// all commas.
TEST(FieldBytesTest, CommaBitsOfTheSpanAlone) {
  const struct {
    const char* name;
    std::uint64_t (*bits)(const unsigned char*, std::size_t);
  } routines[] = {{"scalar", CommaBits64Scalar}, {"16", CommaBits64Of16}, {"in use", CommaBits64}};
  for (const std::string& span : Spans(',')) {
    const std::string buffer = span + std::string(32, ',');
    const auto* p = reinterpret_cast<const unsigned char*>(buffer.data());
    for (const auto& routine : routines)
      EXPECT_EQ(routine.bits(p, span.size()), ModelCommaBits(span)) << routine.name << " '" << span << "'";
  }
}

// Each routine finds an '&' where the span holds one, and never one among
// the bytes that follow the span: they are all '&'s.
TEST(FieldBytesTest, SpanHoldsTheSpanAlone) {
  const struct {
    const char* name;
    bool (*holds)(const unsigned char*, std::size_t);
  } routines[] = {{"scalar", SpanHoldsScalar<'&'>},
                  {"16", SpanHoldsOf16<'&'>},
                  {"in use", SpanHolds<'&'>}};
  for (const std::string& span : Spans('&')) {
    const std::string buffer = span + std::string(32, '&');
    const auto* p = reinterpret_cast<const unsigned char*>(buffer.data());
    const bool holds = span.find('&') != std::string::npos;
    for (const auto& routine : routines)
      EXPECT_EQ(routine.holds(p, span.size()), holds) << routine.name << " '" << span << "'";
  }
}

// Each copy sets the blanks and underscores of the span, and only those
// bytes, to 0xFF (or leaves them as they stand), tells whether the span
// holds an '&', and writes nothing past the copy: the bytes after it in the
// buffer stay as they were. Nothing past the span is read as its own: it
// is followed by blanks and '&'s.
template <Blanks kBlanks>
void CheckCopies() {
  const struct {
    const char* name;
    bool (*copy)(const unsigned char*, std::size_t, unsigned char*);
  } routines[] = {{"scalar", CopySpanScalar<kBlanks>},
                  {"8", CopySpanOf8<kBlanks>},
                  {"in use", CopySpan<kBlanks>}};
  std::vector<std::string> spans = Spans(' ');
  for (const char mark : {'_', '&'}) {
    for (const std::string& span : Spans(mark)) spans.push_back(span);
  }
  for (const std::string& span : spans) {
    const std::string buffer = span + " &_&&&&&&&&&&&&&";
    const auto* in = reinterpret_cast<const unsigned char*>(buffer.data());
    const std::string copied = kBlanks == Blanks::kAs0xFF ? ModelBlanksAs0xFF(span) : span;
    const bool ampersand = span.find('&') != std::string::npos;
    for (const auto& routine : routines) {
      std::string out(span.size() + 16, '#');
      auto* o = reinterpret_cast<unsigned char*>(out.data());
      EXPECT_EQ(routine.copy(in, span.size(), o), ampersand) << routine.name << " '" << span << "'";
      EXPECT_EQ(out, copied + std::string(16, '#')) << routine.name << " '" << span << "'";
    }
  }
}

TEST(FieldBytesTest, CopySpanOfTheSpanAlone) {
  CheckCopies<Blanks::kAsTheyStand>();
  CheckCopies<Blanks::kAs0xFF>();
}

}  // namespace
}  // namespace nodrix
