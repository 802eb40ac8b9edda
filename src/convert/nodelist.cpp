#include "convert/nodelist.h"

#include <cstdint>

#include "convert/entry_writer.h"
#include "convert/keyword_search.h"
#include "convert/nodelist_line.h"
#include "convert/sections.h"
#include "entry/entry_fields.h"

namespace nodrix {

namespace {

// What the walk finds, written: separator lines, the entries of the nodes
// and points, and the lines passed over noted.
struct AliasWriter {
  EntryWriter* entries;
  // Null: every entry is written; else an entry at an address noted
  // there already is left out, and the others are noted.
  WrittenAddresses* written;
  Conversion result;

  void Separator() { entries->Separator(); }
  void Node(const EntryFields& fields, std::uint64_t line) { Entry(EntryKind::kNode, fields, line); }
  void Point(const EntryFields& fields, std::uint64_t line) {
    Entry(EntryKind::kPoint, fields, line);
  }
  void PassOver(std::uint64_t line, const char* why) { result.passed_over.Note(line, why); }

  // Writes the entry `fields` of `kind`, from line `line`, unless its
  // address was written before; one its table cannot hold is passed over.
  void Entry(EntryKind kind, const EntryFields& fields, std::uint64_t line) {
    if (written != nullptr && !written->NoteNew(fields)) return;
    if (const char* why = entries->Write(kind, fields); why != nullptr) {
      PassOver(line, why);
      return;
    }
    result.any_entry = true;
  }
};

// What the walk and the writer met, `line_number` lines having been read.
Conversion ResultOf(const SectionWalk& walk, const AliasWriter& writer,
                    std::uint64_t line_number) {
  Conversion result = writer.result;
  result.any_line = line_number > 0;
  result.any_part_header = walk.any_part_header;
  result.any_asked_part = walk.any_asked_part;
  for (const Aim& aim : walk.aims) result.selected.push_back(aim.selected);
  return result;
}

// Converts the nodelist `input` holds with the walk, the search and the
// writer set up, from its next unread line, line `line_number` + 1.
Conversion WalkTheRest(LineReader* input, SectionWalk* walk, KeywordSearch* search,
                       AliasWriter* writer, std::uint64_t line_number) {
  for (;;) {
    // While searching for a section, a line that holds no section keyword
    // changes nothing: such lines are passed over unread.
    if (walk->section.state == WalkState::kSearching) line_number += search->SkipLinesWithout();
    if (input->AtEnd()) break;
    const bool holds_no_keyword = search->NextLineHoldsNone(line_number + 1);
    const ByteView line = input->ReadLine();
    ++line_number;
    if (!WalkLine(walk, line, line_number, holds_no_keyword, writer)) break;
  }
  return ResultOf(*walk, *writer, line_number);
}

}  // namespace

Conversion ConvertNodelist(LineReader* input, const RunContext& run) {
  SectionWalk walk(run.selectors);
  KeywordSearch search(input, kSectionWords);
  AliasWriter writer{run.entries, run.place.written, {}};
  run.entries->Separator();
  input->SkipByteOrderMark();
  return WalkTheRest(input, &walk, &search, &writer, 0);
}

}  // namespace nodrix
