#include "convert/entry_writer.h"

#include <algorithm>
#include <cstdio>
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

// What follows the name in the macro of a later entry of the same name:
// "." and the last number of its address, then "." and a count for more
// entries of that number. Keeps its last kMostMacroBytes bytes.
class MacroSuffix {
 public:
  MacroSuffix(EntryKind kind, const EntryFields& fields) {
    Append('.');
    const ByteView number = LastNumber(kind, fields);
    for (std::size_t i = 0; i < number.size; ++i) Append(number.data[i]);
    numbered_ = size_;
  }
  // The suffix with the count `count` after the number.
  void SetCount(std::uint32_t count) {
    size_ = numbered_;
    char digits[16];
    const int n = std::snprintf(digits, sizeof digits, ".%u", static_cast<unsigned>(count));
    for (int i = 0; i < n; ++i) Append(static_cast<unsigned char>(digits[i]));
  }
  ByteView Bytes() const {
    const std::size_t kept = std::min(size_, kMostMacroBytes);
    return {bytes_ + size_ - kept, kept};
  }

 private:
  void Append(unsigned char b) {
    if (size_ < sizeof bytes_) bytes_[size_++] = b;
  }

  unsigned char bytes_[64] = {};
  std::size_t size_ = 0;
  std::size_t numbered_ = 0;
};

// Writes to `out` the macro of `full_name` in `page`, cut so that
// `suffix` fits after it, then the suffix; returns its size.
std::size_t MacroWith(ByteView full_name, CodePage page, ByteView suffix, unsigned char* out) {
  const std::size_t size = MacroOfName(full_name, page, kMostMacroBytes - suffix.size, out);
  std::copy(suffix.data, suffix.data + suffix.size, out + size);
  return size + suffix.size;
}

}  // namespace

EntryWriter::EntryWriter(const Format& format, CodePage page, const Template* node,
                         const Template* point, LineWriter* output, std::string_view about)
    : format_(&format), node_(node), point_(point), output_(output), style_(StyleOf(format, page)) {
  macros_ = format.layout == Layout::kLines && (WritesMacro(node) || WritesMacro(point));
  alias_rules_ = &format == &kAliasFormat && page == CodePage::kNone;
  plain_ = alias_rules_ && !macros_;
  if (format.line_feed_only) output->EndLinesWithLineFeed();
  if (format.comment_first) output->WriteLine("; nodrix: " + std::string(about));
}

void EntryWriter::MakeMacro(EntryKind kind, EntryFields* fields) {
  std::size_t size = MacroOfName(fields->full_name, style_.code_page, kMostMacroBytes, macro_);
  if (macros_written_.Contains({macro_, size})) {
    // The next entry of the name gets the last number of its address, and
    // more entries of that number a count after it.
    MacroSuffix suffix(kind, *fields);
    size = MacroWith(fields->full_name, style_.code_page, suffix.Bytes(), macro_);
    if (macros_written_.Contains({macro_, size})) {
      unsigned char first[kMostMacroBytes];
      std::copy(macro_, macro_ + size, first);
      const ByteView numbered(first, size);
      std::uint32_t count = macros_written_.NextCount(numbered);
      do {
        suffix.SetCount(count++);
        size = MacroWith(fields->full_name, style_.code_page, suffix.Bytes(), macro_);
      } while (macros_written_.Contains({macro_, size}));
      macros_written_.SetNextCount(numbered, count);
    }
  }
  fields->macro = {macro_, size};
}

const char* EntryWriter::HoldRecord(EntryKind kind, const EntryFields& fields) {
  FidoUserRecord record;
  if (!BuildFidoUserRecord(kind, fields, style_.code_page, &record)) return kNoRoomInRecord;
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

const char* EntryWriter::WriteOtherwise(EntryKind kind, const EntryFields& fields) {
  return alias_rules_ ? WriteAliasWithMacro(kind, fields) : WriteStyled(kind, fields);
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
