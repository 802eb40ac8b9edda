#include "convert/entry_writer.h"

#include <algorithm>
#include <string>

namespace nodrix {

namespace {

// The bit of "&macro" among Template::macros_in_pattern.
std::uint64_t MacroBit() {
  for (std::size_t i = 0; i < kMacroCount; ++i) {
    if (kMacros[i].value == MacroValue::kText) return std::uint64_t{1} << i;
  }
  return 0;
}

// True when a line of `pattern` writes "&macro".
bool WritesMacro(const Template* pattern) {
  return pattern != nullptr && (pattern->macros_in_pattern & MacroBit()) != 0;
}

// The number that ends the address of `fields` of `kind`: its point's, or
// its node's.
ByteView LastNumber(EntryKind kind, const EntryFields& fields) {
  return kind == EntryKind::kPoint ? fields.point : fields.node;
}

}  // namespace

EntryWriter::EntryWriter(const Format& format, CodePage page, const Template* node,
                         const Template* point, LineWriter* output, std::string_view about)
    : format_(&format), page_(page), node_(node), point_(point), output_(output) {
  style_.names = format.names;
  style_.address = format.address;
  style_.code_page = page;
  style_.forbidden = format.forbidden;
  plain_ = &format == &kAliasFormat && page == CodePage::kNone;
  macros_ = format.layout == Layout::kLines && (WritesMacro(node) || WritesMacro(point));
  if (format.line_feed_only) output->EndLinesWithLineFeed();
  if (format.comment_first) output->WriteLine("; nodrix: " + std::string(about));
}

void EntryWriter::MakeMacro(EntryKind kind, EntryFields* fields) {
  std::size_t size = MacroOfName(fields->full_name, page_, kMostMacroBytes, macro_);
  std::string suffix;
  for (int again = 1; macros_written_.Contains({macro_, size}); ++again) {
    // The next entry of the name gets the last number of its address, and
    // more entries of that number a count after it.
    suffix = "." + std::string(LastNumber(kind, *fields).View());
    if (again > 1) suffix += "." + std::to_string(again);
    if (suffix.size() > kMostMacroBytes) suffix.erase(0, suffix.size() - kMostMacroBytes);
    size = MacroOfName(fields->full_name, page_, kMostMacroBytes - suffix.size(), macro_);
    std::copy(suffix.begin(), suffix.end(), macro_ + size);
    size += suffix.size();
  }
  fields->macro = {macro_, size};
}

const char* EntryWriter::HoldRecord(EntryKind kind, const EntryFields& fields) {
  FidoUserRecord record;
  if (!BuildFidoUserRecord(kind, fields, page_, &record)) return kNoRoomInRecord;
  records_.push_back(record);
  return nullptr;
}

const char* EntryWriter::WriteStyled(EntryKind kind, const EntryFields& given) {
  if (format_->layout == Layout::kSortedRecords) return HoldRecord(kind, given);
  EntryFields fields = given;
  if (macros_) MakeMacro(kind, &fields);
  const Template& pattern = kind == EntryKind::kPoint ? *point_ : *node_;
  const StyledLine line = BuildStyledLine(pattern, fields, style_, output_->BeginLine());
  switch (line.refused) {
    case LineRefusal::kNone: break;
    case LineRefusal::kForbiddenByte: return format_->forbidden_why;
    case LineRefusal::kTooLong: return kLineTooLong;
  }
  if (macros_) macros_written_.Add(fields.macro);
  output_->EndLine(line.length);
  return nullptr;
}

const char* EntryWriter::WriteAliasWithMacro(EntryKind kind, const EntryFields& given) {
  EntryFields fields = given;
  MakeMacro(kind, &fields);
  macros_written_.Add(fields.macro);
  const Template& pattern = kind == EntryKind::kPoint ? *point_ : *node_;
  output_->EndLine(BuildAliasLine(pattern, fields, output_->BeginLine()));
  return nullptr;
}

void EntryWriter::Finish() {
  std::sort(records_.begin(), records_.end(), ComesBefore);
  for (const FidoUserRecord& record : records_) {
    unsigned char* out = output_->BeginLine();
    std::copy(record.text, record.text + kFidoUserWidth, out);
    output_->EndLine(kFidoUserWidth);
  }
  records_.clear();
}

}  // namespace nodrix
