// KeywordSearch: which lines of a list hold any of a few keywords, found by
// searching the bytes the reader holds (LineReader::Unread) for all of
// them at once. The nodelist converter searches for the section keywords
// (nodelist_line.h): outside the sections asked for, the lines before the
// next keyword are consumed unread and never built; within them, a line
// before the next keyword is known to hold none without a search of its
// own. No keyword holds a CR or an LF, so none spans two lines: around the
// first occurrence found is the first line that holds one, and the whole
// lines before it hold none. What the search knows is told in line
// numbers, the list's own, so it holds nothing of the reader's buffer.

#ifndef NODRIX_CONVERT_KEYWORD_SEARCH_H_
#define NODRIX_CONVERT_KEYWORD_SEARCH_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "bytes/byte_view.h"
#include "bytes/needle_search.h"
#include "textfile/line_reader.h"

namespace nodrix {

class KeywordSearch {
 public:
  // The most keywords a search takes.
  static constexpr std::size_t kMaxKeywords = kMaxNeedles;

  // A search of the lines of `input` for `keywords`. REQUIRES: 1 to
  // kMaxKeywords keywords, none empty, none holding a CR or an LF; the
  // reader and the keywords outlive the search.
  KeywordSearch(LineReader* input, std::span<const std::string_view> keywords);

  // Consumes whole lines, from the next unread one on, that hold none of
  // the keywords; stops before the first line that holds one, or before an
  // earlier line (one that straddles the end of the bytes held), never
  // after. The lines passed over are searched in the reader's buffer and
  // never built; a failed read is kept as the reader's status. Returns how
  // many lines it passed over.
  std::size_t SkipLinesWithout();
  // True when the next line ReadLine gives, line `number` of the list (the
  // lines read and passed over before it counted), is known to hold none
  // of the keywords. When the searches made so far do not tell, the bytes
  // held from that line on are searched, and answer for every line up to
  // the next keyword; false when that line may hold one. May read into the
  // reader's buffer, as ReadLine does: ask before reading the line.
  // REQUIRES: `number` is that line's, and numbers are asked in order.
  bool NextLineHoldsNone(std::uint64_t number);
  // True when `line` holds keywords[i]. REQUIRES: i < the number of
  // keywords.
  bool LineHolds(ByteView line, std::size_t i) const { return line.Contains(keywords_[i]); }

 private:
  // Searches the bytes held from the next unread line on: returns the end
  // of the whole lines before the first that holds a keyword, an offset
  // into `*unread`, which is set to the bytes searched.
  std::size_t EndOfLinesWithout(ByteView* unread);

  LineReader* input_;
  std::span<const std::string_view> keywords_;
  // The number of the last line that the searches showed to hold none; the
  // lines up to it, from the line after the one asked about last, do.
  std::uint64_t known_none_through_ = 0;
};

// The end of the whole lines of `held` (bytes that open a line) whose line
// end opens among its first `at` bytes, their ends included (the LF right
// after a CR that is byte at - 1 too), or 0 when none does. A CR that
// closes `held` is no known line end: its LF may come with the next read.
// REQUIRES: at <= held.size.
std::size_t EndOfLinesBefore(ByteView held, std::size_t at);

}  // namespace nodrix

#endif  // NODRIX_CONVERT_KEYWORD_SEARCH_H_
