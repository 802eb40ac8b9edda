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
  Conversion result;

  void Separator() { output->WriteLine(" "); }
  void Node(const EntryFields& fields) {
    result.any_entry = true;
    WriteAliasLine(*node_template, fields, output);
  }
  void Point(const EntryFields& fields) {
    result.any_entry = true;
    WriteAliasLine(*point_template, fields, output);
  }
  void PassOver(std::uint64_t line, const char* why) { result.passed_over.Note(line, why); }
};

}  // namespace

Conversion ConvertNodelist(LineReader* input, LineWriter* output, const Template& node_template,
                           const Template& point_template, std::span<const ByteView> selectors) {
  SectionWalk walk(selectors);
  KeywordSearch search(input, kSectionWords);
  AliasWriter writer{output, &node_template, &point_template, {}};
  output->WriteLine(" ");
  input->SkipByteOrderMark();
  std::uint64_t line_number = 0;  // of the line read last
  for (;;) {
    // Outside the sections, a line that holds no section keyword changes
    // nothing: such lines are passed over unread.
    if (!walk.section.in_target) line_number += search.SkipLinesWithout();
    if (input->AtEnd()) break;
    const ByteView line = input->ReadLine();
    ++line_number;
    if (!WalkLine(&walk, &search, line, line_number, &writer)) break;
  }
  Conversion result = writer.result;
  result.any_line = line_number > 0;
  result.any_part_header = walk.any_part_header;
  result.any_asked_part = walk.any_asked_part;
  for (const Aim& aim : walk.aims) result.selected.push_back(aim.selected);
  return result;
}

}  // namespace nodrix
