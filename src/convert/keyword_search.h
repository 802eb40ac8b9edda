// KeywordSearch: which lines of a list hold any of a few keywords, found by
// searching the reader's buffer for all of them at once. The nodelist
// converter searches for the section keywords (nodelist_line.h): outside
// the sections asked for, the lines that hold none are passed over and
// never built; within them, a line before the next keyword found is known
// to hold none without a search of its own. The search keeps where it
// found the next keyword, so that no byte of a buffer is searched twice;
// what it keeps is of one filling of the reader's buffer, and dropped when
// the reader reads into it again (LineReader::fills).

#ifndef NODRIX_CONVERT_KEYWORD_SEARCH_H_
#define NODRIX_CONVERT_KEYWORD_SEARCH_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "bytes/byte_masks.h"
#include "bytes/byte_view.h"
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

  // Passes over whole lines, from the next unread one on, that hold none of
  // the keywords among the bytes ReadLine would give of them; stops before
  // the first line that holds one, or before an earlier line (a line that
  // straddles the end of the buffer, or whose keyword lies past its 255th
  // byte), never after. The lines passed over are searched in the buffer
  // and never built; a failed read is kept as the reader's status. Returns
  // how many lines it passed over.
  std::size_t SkipLinesWithout();
  // True when `line`, a view into the line the reader returned last, holds
  // keywords[i]: the answer of line.Contains. For a line in the buffer it
  // comes from one search of the buffer for all the keywords, which answers
  // every line up to the next occurrence of any without a search; only a
  // line that holds one is searched itself. REQUIRES: i < the number of
  // keywords; the lines asked about in their order.
  bool LineHolds(ByteView line, std::size_t i);
  // True when the searches made so far already show that `line` (as for
  // LineHolds) holds none of the keywords: a line of the buffer before the
  // next occurrence found of any. False when they do not tell; LineHolds
  // then answers for each keyword. One test for a line that, as most do,
  // holds none, in place of one call of LineHolds per keyword.
  bool LineHoldsNoneKnown(ByteView line) const;

 private:
  // Where the first occurrence of any keyword lies at or after `from`, a
  // byte of the reader's buffer, or the end of the buffer's bytes when
  // none. The buffer is searched only when the occurrence found last lies
  // before `from`, or at it (it is then found again at once).
  const unsigned char* NextOccurrence(const unsigned char* from);
  bool LineHoldsSlow(ByteView line, std::size_t i);

  LineReader* input_;
  std::span<const std::string_view> keywords_;
  // What the searches found in the buffer while the reader's fills() is
  // `fill_`: the first occurrence of any keyword at or after where they
  // were last searched from, the end of the buffer's bytes when none; the
  // buffer's first byte before any search.
  std::uint64_t fill_ = 0;
  const unsigned char* next_ = nullptr;
};

inline bool KeywordSearch::LineHoldsNoneKnown(ByteView line) const {
  return input_->LastLineIsHeld() && fill_ == input_->fills() && next_ >= line.data + line.size;
}

inline bool KeywordSearch::LineHolds(ByteView line, std::size_t i) {
  if (LineHoldsNoneKnown(line)) return false;
  return LineHoldsSlow(line, i);
}

}  // namespace nodrix

#endif  // NODRIX_CONVERT_KEYWORD_SEARCH_H_
