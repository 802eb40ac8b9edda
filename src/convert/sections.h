// The walk through the sections of a nodelist, line by line: which lines
// are the entries of the sections the selectors ask for, and what each
// gives to a sink. Where the walk stands, and what a header does to it, is
// section_walk.h's; the entries of a section are taken here. The walk
// takes the lines in their order and tells the sink:
//
//   void Separator();                      a section opens after an entry
//   void Node(const EntryFields& fields, std::uint64_t line);
//                                          a node's entry, on that line
//   void Point(const EntryFields& fields, std::uint64_t line);
//                                          a point's entry
//   void PassOver(std::uint64_t line, const char* why);
//                                          a line that looks like an entry
//                                          but gives none (conversion.h)
//
// The fields handed to the sink are views, valid during the call.
// A "Point," line in a section is a point of the node line above it,
// whatever its fields hold: it never opens or ends a section.

#ifndef NODRIX_CONVERT_SECTIONS_H_
#define NODRIX_CONVERT_SECTIONS_H_

#include <cstddef>
#include <cstdint>

#include "bytes/byte_view.h"
#include "convert/conversion.h"
#include "convert/kept_number.h"
#include "convert/nodelist_line.h"
#include "convert/section_state.h"
#include "convert/section_walk.h"
#include "entry/address_number.h"
#include "entry/entry_fields.h"
#include "entry/field_scan.h"

namespace nodrix {

// Tells `sink` that line `line_number`, a node line just taken, gives no
// entry, and why.
template <typename Sink>
void PassOverNode(const SectionWalk& walk, std::uint64_t line_number, Sink* sink) {
  const char* why = walk.address_why;
  if (why == nullptr) why = !walk.node_ok ? kNodeNotNumber : kNoSysop;
  sink->PassOver(line_number, why);
}

// Every line of the section is an entry: keyword, number, station,
// location, sysop's name; `number` is where its number starts, past the
// first comma. A section's header line is its node 0. An entry whose
// address is not all numbers, or that names no sysop, is passed over.
template <typename Sink>
void TakeNode(SectionWalk* walk, ByteView line, std::size_t number, std::uint64_t line_number,
              Sink* sink) {
  static constexpr unsigned char kZero[] = {'0'};
  SectionState& s = walk->section;
  EntryFields& f = walk->node_fields;  // views into the line, the ShortTexts and kZero
  const ByteView node = TakeEntryFields(line, number, &f);
  bool node_ok = true;
  if (s.next_is_header) {
    f.node = {kZero, 1};
    s.next_is_header = false;
    s.number_column = 0;
  } else {
    node_ok = TakeAddressNumber(node, &f.node);
  }
  walk->node_ok = node_ok;
  // The node of the points that follow.
  if (node_ok) KeepNumber(f.node, &walk->node);
  if (!node_ok || walk->address_why != nullptr || f.full_name.Empty()) {
    PassOverNode(*walk, line_number, sink);
    return;
  }
  sink->Node(f, line_number);
  s.pending_blank = true;
}

// A "Point," line in a section is a point of the node line above it:
// number, station, location, sysop's name. It leaves the node as it is;
// a point written, as a node, is followed by a separator line before the
// next section.
template <typename Sink>
void TakePoint(SectionWalk* walk_state, ByteView line, std::uint64_t line_number, Sink* sink) {
  const SectionWalk& walk = *walk_state;
  EntryFields f;  // views into the line and the ShortTexts
  f.zone = walk.node_fields.zone;
  f.net = walk.node_fields.net;
  f.node = walk.node.Bytes();
  const ByteView number = TakePointFields(line, &f);
  const char* why = walk.address_why;
  if (why == nullptr && !walk.node_ok) why = kNodeNotNumber;
  if (why == nullptr && !TakeAddressNumber(number, &f.point)) why = kPointNotNumber;
  if (why == nullptr && f.full_name.Empty()) why = kNoSysop;
  if (why != nullptr) {
    sink->PassOver(line_number, why);
    return;
  }
  sink->Point(f, line_number);
  walk_state->section.pending_blank = true;
}

// Takes line `line_number` of the list, `line`, and tells `sink` what it
// gives. `holds_no_keyword`: the line is known to hold no section keyword
// (KeywordSearch::NextLineHoldsNone), so that a line within a section
// that opens with none either is taken as an entry at once; false when it
// is not known. Returns false when the walk is over: every selector has
// had its section.
template <typename Sink>
bool WalkLine(SectionWalk* walk, ByteView line, std::uint64_t line_number, bool holds_no_keyword,
              Sink* sink) {
  SectionState& s = walk->section;
  if (IsComment(line)) return true;
  // Within a section most lines are entries that hold no section keyword:
  // every test of the headers would come out false, and is not made. A
  // "Point," line is a point of the node above it, whatever its fields
  // hold: it never opens or ends a section.
  const bool plain_entry = s.state == WalkState::kInSection && holds_no_keyword;
  if (!plain_entry && !IsPointLine(line)) {
    const bool separator = TakeHeaderLine(walk, &line);
    if (s.state == WalkState::kEnded) return false;
    if (separator) sink->Separator();
  }
  if (s.state != WalkState::kInSection) return true;
  // A line without a comma (a blank line, stray text) gives nothing; no
  // such line can be a header either.
  const std::size_t comma = EntryComma(line);
  if (comma == line.size) return true;
  if (!s.next_is_header && IsPointLine(line)) {
    TakePoint(walk, line, line_number, sink);
  } else {
    TakeNode(walk, line, comma + 1, line_number, sink);
  }
  return true;
}

}  // namespace nodrix

#endif  // NODRIX_CONVERT_SECTIONS_H_
