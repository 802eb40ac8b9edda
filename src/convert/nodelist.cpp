#include "convert/nodelist.h"

#include <cstdint>

#include "convert/alias_output.h"
#include "convert/keyword_search.h"
#include "convert/nodelist_line.h"
#include "convert/sections.h"
#include "entry/entry_fields.h"

namespace nodrix {

namespace {

// What the walk finds, written: separator lines, the alias lines of the
// nodes and points with their templates, and the lines passed over noted.
struct AliasWriter {
  LineWriter* output;
  const Template* node_template;
  const Template* point_template;
  // Null: every entry is written; else an entry at an address noted
  // there already is left out, and the others are noted.
  WrittenAddresses* written;
  Conversion result;

  void Separator() { output->WriteLine(" "); }
  void Node(const EntryFields& fields) {
    if (written != nullptr && !written->NoteNew(fields)) return;
    result.any_entry = true;
    WriteAliasLine(*node_template, fields, output);
  }
  void Point(const EntryFields& fields) {
    if (written != nullptr && !written->NoteNew(fields)) return;
    result.any_entry = true;
    WriteAliasLine(*point_template, fields, output);
  }
  void PassOver(std::uint64_t line, const char* why) { result.passed_over.Note(line, why); }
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
  AliasWriter writer{run.output, &run.node_template, &run.point_template, run.place.written, {}};
  run.output->WriteLine(" ");
  input->SkipByteOrderMark();
  return WalkTheRest(input, &walk, &search, &writer, 0);
}

}  // namespace nodrix
