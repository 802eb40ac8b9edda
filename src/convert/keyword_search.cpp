#include "convert/keyword_search.h"

#include <cassert>

namespace nodrix {

KeywordSearch::KeywordSearch(LineReader* input, std::span<const std::string_view> keywords)
    : input_(input), keywords_(keywords), fill_(input->fills()), next_(input->Held().data) {
  assert(!keywords.empty() && keywords.size() <= kMaxKeywords);
}

const unsigned char* KeywordSearch::NextOccurrence(const unsigned char* from) {
  const ByteView held = input_->Held();
  if (fill_ != input_->fills()) {
    // The buffer holds other bytes: nothing found in it yet.
    fill_ = input_->fills();
    next_ = held.data;
  }
  if (next_ <= from) {
    const auto left = static_cast<std::size_t>(held.data + held.size - from);
    next_ = from + FindAnyNeedle(from, left, keywords_);
  }
  return next_;
}

std::size_t KeywordSearch::SkipLinesWithout() {
  std::size_t lines = 0;
  ByteView unread = input_->Unread();
  while (!unread.Empty()) {
    const std::uint64_t fill = input_->fills();
    // No keyword holds a CR or an LF, so none spans two lines: the first
    // occurrence is in the first line that holds a keyword, and the lines
    // before it hold none.
    const auto hit = static_cast<std::size_t>(NextOccurrence(unread.data) - unread.data);
    lines += input_->PassLinesWithin(hit);
    if (hit < unread.size) break;
    // Every line that ends in the buffer is passed over: its bytes left, if
    // any, are a line that straddles its end, which ReadLine takes.
    unread = input_->Unread();
    if (input_->fills() == fill) break;
  }
  return lines;
}

bool KeywordSearch::LineHoldsSlow(ByteView line, std::size_t i) {
  assert(i < keywords_.size());
  const std::string_view keyword = keywords_[i];
  if (!input_->LastLineIsHeld()) return line.Contains(keyword);
  if (NextOccurrence(line.data) >= line.data + line.size) return false;
  // A line that holds a keyword, or the start of one cut off at its 255th
  // byte, is searched for this one.
  return line.Contains(keyword);
}

}  // namespace nodrix
