#include "convert/keyword_search.h"

#include <cassert>

#include "bytes/line_ends.h"
#include "bytes/text_bytes.h"

namespace nodrix {

std::size_t EndOfLinesBefore(ByteView held, std::size_t at) {
  assert(at <= held.size);
  for (std::size_t i = at; i > 0; --i) {
    const unsigned char b = held[i - 1];
    if (b == kLf) return i;
    if (b != kCr || i == held.size) continue;
    return held[i] == kLf ? i + 1 : i;
  }
  return 0;
}

KeywordSearch::KeywordSearch(LineReader* input, std::span<const std::string_view> keywords)
    : input_(input), keywords_(keywords) {
  assert(!keywords.empty() && keywords.size() <= kMaxKeywords);
}

std::size_t KeywordSearch::EndOfLinesWithout(ByteView* unread) {
  *unread = input_->Unread();
  return EndOfLinesBefore(*unread, FindAnyNeedle(unread->data, unread->size, keywords_));
}

std::size_t KeywordSearch::SkipLinesWithout() {
  std::size_t lines = 0;
  for (;;) {
    ByteView unread;
    const std::size_t end = EndOfLinesWithout(&unread);
    lines += CountLineEnds(unread.data, end);
    input_->Consume(end);
    // Every line held was consumed: the next ones are read in. Else the
    // next line holds a keyword, or straddles the end of the bytes held,
    // and ReadLine takes it.
    if (end < unread.size || unread.Empty()) return lines;
  }
}

bool KeywordSearch::NextLineHoldsNone(std::uint64_t number) {
  if (number <= known_none_through_) return true;
  ByteView unread;
  const std::size_t end = EndOfLinesWithout(&unread);
  known_none_through_ = number - 1 + CountLineEnds(unread.data, end);
  return number <= known_none_through_;
}

}  // namespace nodrix
