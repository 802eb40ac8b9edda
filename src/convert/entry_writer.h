// EntryWriter: how the converters write the entries of a run's table, in
// the table's format (formats.h): an alias line built in place by the
// rules, a styled line (styled_line.h), or a record held to be sorted and
// written at the end (fidouser_record.h). It writes the format's separator
// lines, the comment line that opens a table of a format that has one, and
// gives each entry of a table whose lines write "&macro" a macro no entry
// before it got ("annlee", then "annlee.12" for the next Ann Lee).

#ifndef NODRIX_CONVERT_ENTRY_WRITER_H_
#define NODRIX_CONVERT_ENTRY_WRITER_H_

#include <string_view>
#include <deque>

#include "bytes/code_pages.h"
#include "convert/macro_set.h"
#include "entry/entry_fields.h"
#include "entry/fidouser_record.h"
#include "entry/formats.h"
#include "entry/macros.h"
#include "entry/name_macro.h"
#include "entry/styled_line.h"
#include "entry/template.h"
#include "textfile/line_writer.h"

namespace nodrix {

// Why an entry whose styled line would be longer than 255 bytes is passed
// over, and one whose address leaves no room in a record.
inline constexpr char kLineTooLong[] = "its line would be longer than 255 bytes";
inline constexpr char kNoRoomInRecord[] = "its address leaves no room for its name in 60 bytes";

class EntryWriter {
 public:
  // Writes to `output`, open, the entries of the lists in `format`, their
  // names in `page`, with the templates `node` and `point` (unused by a
  // format of records), which outlive the writer. A table of a format that
  // opens with a comment gets the line "; nodrix: " and `about` at once.
  EntryWriter(const Format& format, CodePage page, const Template* node, const Template* point,
              LineWriter* output, std::string_view about);

  // Writes the line that opens a section, when the format has one.
  void Separator() {
    if (format_->separators) output_->WriteLine(" ");
  }
  // Writes the entry `fields` of `kind`, or holds its record; returns
  // nullptr, or why it was passed over (a constant) when writing it would
  // break the table's reader. A failure to write is kept by the output.
  const char* Write(EntryKind kind, const EntryFields& fields) {
    if (!plain_) return WriteOtherwise(kind, fields);
    const Template& pattern = kind == EntryKind::kPoint ? *point_ : *node_;
    output_->EndLine(BuildAliasLine(pattern, fields, output_->BeginLine()));
    return nullptr;
  }
  // Writes the records held, sorted, once every list is read. Lines are
  // written as they come: a format of lines holds nothing.
  void Finish();

 private:
  // Writes an entry of a table that is not the plain alias table.
  const char* WriteOtherwise(EntryKind kind, const EntryFields& fields);
  const char* WriteStyled(EntryKind kind, const EntryFields& fields);
  // Writes the alias line of `fields` by the rules, with its macro.
  const char* WriteAliasWithMacro(EntryKind kind, const EntryFields& fields);
  const char* HoldRecord(EntryKind kind, const EntryFields& fields);
  // Sets fields->macro to a macro of its name no entry got before.
  void MakeMacro(EntryKind kind, EntryFields* fields);

  const Format* format_;
  const Template* node_;
  const Template* point_;
  LineWriter* output_;
  LineStyle style_;
  // The alias table with the bytes of the lists, whose lines write no
  // macro: lines by the rules, and nothing else to do.
  bool plain_ = false;
  bool alias_rules_ = false;  // lines by the rules, with or without macros
  bool macros_ = false;  // the lines write "&macro"
  MacroSet macros_written_;
  unsigned char macro_[kMostMacroBytes] = {};
  // In blocks: no copy of them all as they grow.
  std::deque<FidoUserRecord> records_;
};

}  // namespace nodrix

#endif  // NODRIX_CONVERT_ENTRY_WRITER_H_
