// Fuzzes the nodelist converter with an arbitrary selector. The alias file
// must be well formed, every entry's address numbers alone, and the same on
// a second run; a selector that no header names gives nothing but the
// first separator line, a zone that the list does not hold gives nothing,
// and with "00" every line with a comma from the first zone, region or net
// on is one entry or one line passed over. The lines the converter passes
// over unread, by its keyword search, change nothing: walking every line
// gives the same output and the same lines passed over. The converter a
// run takes for a list given selectors, which may find it a point list,
// converts a list it finds a nodelist to the same bytes; the kind it tells
// from the bytes the reader holds is the one the lines tell one by one. Noting what it
// writes, as for a run of several lists, it writes the same bytes but the
// alias lines of the addresses it wrote before, and notes every entry it
// wrote; the list read after it as a point list, as -p reads one, writes
// no address twice in the whole table, and only points of the nodes the
// nodelist wrote.
//
// Input: a length byte and the selector (length 0: "00", the whole list;
// length 255: a second byte follows, added to it, up to 300, which is past
// the longest selector a run takes), then the nodelist.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "convert/keyword_search.h"
#include "convert/list_kind.h"
#include "convert/nodelist.h"
#include "convert/point_list.h"
#include "convert/run_context.h"
#include "convert/sections.h"
#include "convert/written_addresses.h"
#include "entry/template.h"
#include "fuzz_support.h"
#include "source/gathering_source.h"
#include "source/memory_source.h"
#include "system/file_ops.h"

namespace {

using nodrix_fuzz::CountEntries;
using nodrix_fuzz::Require;

std::string ConvertOnce(const std::string& selector, const std::string& list,
                        nodrix::Conversion* done) {
  const nodrix::Template point = nodrix_fuzz::DefaultTemplate(nodrix::EntryKind::kPoint);
  const nodrix::Template node = nodrix_fuzz::DefaultTemplate(nodrix::EntryKind::kNode);
  return nodrix_fuzz::Convert(selector, point, node, list, done);
}

// Writes what the walk gives as the converter does, and keeps the lines
// passed over.
struct WalkWriter {
  nodrix::LineWriter* output;
  const nodrix::Template* node;
  const nodrix::Template* point;
  nodrix::PassedOver passed_over;

  void Separator() { output->WriteLine(" "); }
  void Node(const nodrix::EntryFields& f, std::uint64_t) { Write(*node, f); }
  void Point(const nodrix::EntryFields& f, std::uint64_t) { Write(*point, f); }
  void Write(const nodrix::Template& pattern, const nodrix::EntryFields& f) {
    output->EndLine(nodrix::BuildAliasLine(pattern, f, output->BeginLine()));
  }
  void PassOver(std::uint64_t line, const char* why) { passed_over.Note(line, why); }
};

// Converts `list` with `selector` as the converter does, but walks every
// line: none is passed over unread. Returns the output; sets *passed_over.
std::string WalkEveryLine(const std::string& selector, const std::string& list,
                          nodrix::PassedOver* passed_over) {
  const nodrix::Template point = nodrix_fuzz::DefaultTemplate(nodrix::EntryKind::kPoint);
  const nodrix::Template node = nodrix_fuzz::DefaultTemplate(nodrix::EntryKind::kNode);
  nodrix::LineReader input;
  input.Attach("list", std::make_unique<nodrix::MemorySource>(list, /*seekable=*/false));
  const std::string out = nodrix_fuzz::ScratchPath("walked");
  nodrix::LineWriter output;
  Require(output.Create(nodrix::SystemFiles(), out).ok(), "opening the scratch file failed");
  const nodrix::ByteView selectors[] = {nodrix::ByteView::Of(selector)};
  nodrix::SectionWalk walk(selectors);
  WalkWriter writer{&output, &node, &point, {}};
  output.WriteLine(" ");
  input.SkipByteOrderMark();
  std::uint64_t line_number = 0;
  while (!input.AtEnd()) {
    // No line is known to hold no section keyword: each is looked at whole.
    const nodrix::ByteView line = input.ReadLine();
    if (!nodrix::WalkLine(&walk, line, ++line_number, /*holds_no_keyword=*/false, &writer))
      break;
  }
  Require(input.Close().ok() && output.Close().ok(), "walking every line failed");
  *passed_over = writer.passed_over;
  return nodrix_fuzz::ReadWholeFile(out);
}

// The sink of a walk that notes whether it would write a line.
struct WriteNoted {
  bool wrote = false;

  void Separator() { wrote = true; }
  void Node(const nodrix::EntryFields&, std::uint64_t) { wrote = true; }
  void Point(const nodrix::EntryFields&, std::uint64_t) { wrote = true; }
  void PassOver(std::uint64_t, const char*) {}
};

// The kind of `list` with `selector` as the lines tell it one by one, read
// from a pipe in pieces of 3 bytes: a point list when its first line that
// opens with "Boss,", "Zone,", "Region," or "Host," is a "Boss," line and
// no line before it, walked as a nodelist's, would write; else a nodelist.
nodrix::ListKind KindLineByLine(const std::string& selector, const std::string& list) {
  nodrix::LineReader input;
  input.Attach("list", std::make_unique<nodrix::MemorySource>(list, /*seekable=*/false, 3));
  const nodrix::ByteView selectors[] = {nodrix::ByteView::Of(selector)};
  nodrix::SectionWalk walk(selectors);
  nodrix::KeywordSearch search(&input, nodrix::kSectionWords);
  WriteNoted sink;
  input.SkipByteOrderMark();
  std::uint64_t line_number = 0;
  nodrix::ListKind kind = nodrix::ListKind::kNodelist;
  while (!input.AtEnd()) {
    const bool holds_no_keyword = search.NextLineHoldsNone(line_number + 1);
    const nodrix::ByteView line = input.ReadLine();
    if (line.StartsWith("Boss,")) {
      kind = nodrix::ListKind::kPointList;
      break;
    }
    if (!nodrix::WalkLine(&walk, line, ++line_number, holds_no_keyword, &sink) ||
        nodrix::OpensWithSectionWord(line) || sink.wrote)
      break;
  }
  Require(input.Close().ok(), "reading the list line by line failed");
  return kind;
}

// The kind TellListKind tells of `list` with `selector`, the list read from
// a pipe in pieces of `piece` bytes, gathered as the run reads it.
nodrix::ListKind KindTold(const std::string& selector, const std::string& list,
                          std::size_t piece) {
  nodrix::LineReader input;
  input.Attach("list", std::make_unique<nodrix::GatheringSource>(std::make_unique<
                           nodrix::MemorySource>(list, /*seekable=*/false, piece)));
  const nodrix::ByteView selectors[] = {nodrix::ByteView::Of(selector)};
  const nodrix::ListKind kind = nodrix::TellListKind(&input, selectors);
  Require(input.Close().ok(), "telling the kind of the list failed");
  return kind;
}

// Converts `list` with `selector` as a run does (ConvertByKind),
// which tells a point list from a nodelist as it reads. Returns the output;
// sets *done.
std::string ConvertAsARun(const std::string& selector, const std::string& list,
                          nodrix::Conversion* done) {
  const nodrix::Template point = nodrix_fuzz::DefaultTemplate(nodrix::EntryKind::kPoint);
  const nodrix::Template node = nodrix_fuzz::DefaultTemplate(nodrix::EntryKind::kNode);
  nodrix::LineReader input;
  input.Attach("list", std::make_unique<nodrix::GatheringSource>(
                           std::make_unique<nodrix::MemorySource>(list, /*seekable=*/false)));
  const std::string out = nodrix_fuzz::ScratchPath("as_a_run");
  nodrix::LineWriter output;
  Require(output.Create(nodrix::SystemFiles(), out).ok(), "opening the scratch file failed");
  const nodrix::ByteView selectors[] = {nodrix::ByteView::Of(selector)};
  nodrix::RunContext run;
  nodrix::EntryWriter entries(nodrix::kAliasFormat, nodrix::CodePage::kNone, &node, &point, &output,
                               {});
  run.entries = &entries;
  run.selectors = selectors;
  *done = nodrix::ConvertByKind(&input, run);
  Require(input.Close().ok() && output.Close().ok(), "converting as a run failed");
  return nodrix_fuzz::ReadWholeFile(out);
}

// Converts `list` with `selector` by the nodelist converter, noting in
// *written the addresses it writes; or, when `after` is set, as a point
// list read after others (the points of the nodes they wrote), as -p
// reads one. Returns the output.
std::string ConvertInARun(const std::string& selector, const std::string& list, bool after,
                          nodrix::WrittenAddresses* written) {
  const nodrix::Template point = nodrix_fuzz::DefaultTemplate(nodrix::EntryKind::kPoint);
  const nodrix::Template node = nodrix_fuzz::DefaultTemplate(nodrix::EntryKind::kNode);
  nodrix::LineReader input;
  input.Attach("list", std::make_unique<nodrix::MemorySource>(list, /*seekable=*/false));
  const std::string out = nodrix_fuzz::ScratchPath("in_a_run");
  nodrix::LineWriter output;
  Require(output.Create(nodrix::SystemFiles(), out).ok(), "opening the scratch file failed");
  const nodrix::ByteView selectors[] = {nodrix::ByteView::Of(selector)};
  nodrix::RunContext run;
  nodrix::EntryWriter entries(nodrix::kAliasFormat, nodrix::CodePage::kNone, &node, &point, &output,
                               {});
  run.entries = &entries;
  run.selectors = selectors;
  run.place.written = written;
  if (after) {
    run.selectors = {};
    run.place.after_others = true;
    run.place.under_written_bosses = true;
    run.place.boss_not_written = "its boss is not in the nodelist";
    nodrix::ConvertPointList(&input, run);
  } else {
    nodrix::ConvertNodelist(&input, run);
  }
  Require(input.Close().ok() && output.Close().ok(), "converting in a run failed");
  return nodrix_fuzz::ReadWholeFile(out);
}

// True when `written` holds the address `value` ("zone:net/node.point"
// in digits).
bool Noted(const nodrix::WrittenAddresses& written, const std::string& value) {
  const std::size_t colon = value.find(':');
  const std::size_t slash = value.find('/');
  const std::size_t dot = value.find('.');
  const std::string parts[] = {value.substr(0, colon), value.substr(colon + 1, slash - colon - 1),
                               value.substr(slash + 1, dot - slash - 1), value.substr(dot + 1)};
  nodrix::EntryFields fields;
  fields.zone = nodrix::ByteView::Of(parts[0]);
  fields.net = nodrix::ByteView::Of(parts[1]);
  fields.node = nodrix::ByteView::Of(parts[2]);
  fields.point = nodrix::ByteView::Of(parts[3]);
  return written.Wrote(fields);
}

// The lines of `output`.
std::vector<std::string_view> LinesOf(std::string_view output) {
  std::vector<std::string_view> lines;
  while (!output.empty()) {
    const std::size_t end = output.find("\r\n");
    lines.push_back(output.substr(0, end));
    output.remove_prefix(std::min(output.size(), end + 2));
  }
  return lines;
}

// True when `noted` is the output `alone` but for the alias lines whose
// address (by AddressValue) an alias line before them has. A line cut
// within its address (one with no blank) hides the address: it may be
// left out when a line before it is the same, or kept; and a line after it
// may be left out, as the repeat of the address it hides (a line cut so
// may look whole: "2:5020/1" of 2:5020/12).
bool IsWithoutRepeats(std::string_view alone, std::string_view noted) {
  const std::vector<std::string_view> kept = LinesOf(noted);
  std::size_t next = 0;
  std::set<std::string> seen;
  std::set<std::string_view> seen_cut;
  for (const std::string_view line : LinesOf(alone)) {
    const std::size_t blank = line.find(' ');
    const bool alias = line != " " && blank != std::string_view::npos;
    const bool cut = line != " " && blank == std::string_view::npos;
    const bool kept_next = next < kept.size() && kept[next] == line;
    const bool after_cut = !seen_cut.empty();
    if (alias && !seen.insert(nodrix_fuzz::AddressValue(line.substr(0, blank))).second) continue;
    if (alias && after_cut && !kept_next) continue;
    if (cut && !seen_cut.insert(line).second && !kept_next) continue;
    if (cut && after_cut && !kept_next) continue;
    if (next == kept.size() || kept[next] != line) return false;
    ++next;
  }
  return next == kept.size();
}

// The node of the address `value` ("zone:net/node.point"), as its point 0.
std::string NodeOf(const std::string& value) { return value.substr(0, value.find('.')) + ".0"; }

// The nodelist converted noting what it writes, then read again as a point
// list after it: see the top of the file.
void RequireInARun(const std::string& selector, const std::string& list,
                   const std::string& output) {
  nodrix::WrittenAddresses written;
  const std::string nodelist = ConvertInARun(selector, list, false, &written);
  Require(IsWithoutRepeats(output, nodelist),
          "a nodelist that notes what it writes wrote other bytes than alone, less its repeats");
  const std::vector<std::string> wrote = nodrix_fuzz::EveryAddressIn(nodelist);
  const std::set<std::string> nodes(wrote.begin(), wrote.end());
  for (const std::string& address : nodes)
    Require(Noted(written, address), "a nodelist did not note an entry it wrote");
  written.EndList();
  for (const std::string& address : nodes)
    Require(Noted(written, address), "a nodelist's entry was lost at the end of the list");
  const std::string points = ConvertInARun(selector, list, true, &written);
  nodrix_fuzz::RequireAliasLines(points);
  const std::vector<std::string> every = nodrix_fuzz::EveryAddressIn(nodelist + points);
  Require(std::set<std::string>(every.begin(), every.end()).size() == every.size(),
          "a run of a nodelist and a point list wrote an address twice");
  for (const std::string& address : nodrix_fuzz::EveryAddressIn(points)) {
    Require(nodes.count(NodeOf(address)) != 0,
            "a point list after a nodelist wrote a point of a boss it did not write");
  }
}

// A line that opens a section for "00" whatever else it holds: a zone
// line, or a net or region line with a number and a comma after it.
bool OpensSection(std::string_view line) {
  if (line.substr(0, 5) == "Zone,") return true;
  for (const std::string_view keyword : {"Host,", "Region,"}) {
    if (line.substr(0, keyword.size()) != keyword) continue;
    const std::size_t comma = line.find(',', keyword.size());
    return comma != std::string_view::npos && comma > keyword.size();
  }
  return false;
}

// With "00", once the first section opens every line but a comment or a
// line without a comma is an entry or passed over; a line before it may
// open one too (the header rules search whole lines), but no more lines
// than the list holds can.
void RequireWholeListEntries(const std::string& list, std::size_t entries) {
  std::size_t candidates = 0;
  std::size_t from_first_section = 0;
  for (const std::string& line :
       nodrix_fuzz::ModelLines(nodrix_fuzz::WithoutByteOrderMark(list))) {
    if (line.empty() || line[0] == ';' || line.find(',') == std::string::npos) continue;
    ++candidates;
    if (from_first_section > 0 || OpensSection(line)) ++from_first_section;
  }
  Require(entries >= from_first_section, "with 00 a line after the first section gave no entry");
  Require(entries <= candidates, "with 00 more entries than lines");
}

// True when a line of `list` is the zone line of `zone`: "Zone," and the
// zone's number up to a comma or the line's end.
bool HoldsZone(const std::string& list, const std::string& zone) {
  for (const std::string& line :
       nodrix_fuzz::ModelLines(nodrix_fuzz::WithoutByteOrderMark(list))) {
    if (line.rfind("Zone,", 0) == 0 && line.substr(5, line.find(',', 5) - 5) == zone) return true;
  }
  return false;
}

// The selector's length: its byte, and a second one after 255.
std::size_t SelectorLength(nodrix_fuzz::Cursor* cursor) {
  constexpr std::size_t kLongest = 300;
  std::size_t length = cursor->Byte();
  if (length == 255) length = std::min<std::size_t>(length + cursor->Byte(), kLongest);
  return length;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  nodrix_fuzz::Cursor cursor(data, size);
  std::string selector = cursor.Take(SelectorLength(&cursor));
  if (selector.empty()) selector = "00";
  const std::string list = cursor.Rest();

  nodrix::Conversion done;
  const std::string output = ConvertOnce(selector, list, &done);
  const bool any_entry = done.any_entry;
  nodrix_fuzz::RequireAliasLines(output);
  nodrix_fuzz::RequireEntryLines(output);
  Require(output.compare(0, 3, " \r\n") == 0, "the output does not open with a separator line");
  Require(any_entry == (CountEntries(output) > 0), "the converter's answer differs from its output");

  nodrix::Conversion again;
  Require(ConvertOnce(selector, list, &again) == output && again.any_entry == any_entry &&
              again.passed_over.count == done.passed_over.count,
          "the same nodelist and selector gave another output");

  nodrix::PassedOver walked;
  Require(WalkEveryLine(selector, list, &walked) == output,
          "the lines passed over unread changed the output");
  Require(walked.count == done.passed_over.count &&
              walked.first_line == done.passed_over.first_line,
          "the lines passed over unread changed the lines passed over as no entries");

  // A list that the reader's buffer holds whole is told from the bytes it
  // holds as its lines tell it one by one.
  if (list.size() <= nodrix::LineReader::kBufferSize) {
    const nodrix::ListKind kind = KindLineByLine(selector, list);
    Require(KindTold(selector, list, 0) == kind && KindTold(selector, list, 5) == kind,
            "the kind told from the bytes held is not the one the lines tell");
  }
  nodrix::Conversion as_a_run;
  const std::string run_output = ConvertAsARun(selector, list, &as_a_run);
  if (!as_a_run.point_list)
    Require(run_output == output && as_a_run.any_entry == any_entry &&
                as_a_run.passed_over.count == done.passed_over.count &&
                as_a_run.selected == done.selected,
            "a nodelist converted as a run gave what the nodelist converter does not");

  if (selector == "00")
    RequireWholeListEntries(list, CountEntries(output) + done.passed_over.count);
  RequireInARun(selector, list, output);

  // Lines are pieces of the input, so no line can name a header or a zone
  // the input does not hold. Lines before any zone line are zone 2's.
  const std::size_t colon = selector.find(':');
  const std::string zone = selector.substr(0, colon);
  const std::string section = colon == std::string::npos ? selector : selector.substr(colon + 1);
  const bool whole = section == "00" || (colon != std::string::npos && section.empty());
  const bool zone_held = colon == std::string::npos || zone == "2" || HoldsZone(list, zone);
  const bool named = list.find("Host," + section + ",") != std::string::npos ||
                     list.find("Region," + section + ",") != std::string::npos;
  if (!zone_held || (!whole && !named)) {
    Require(output == " \r\n", "a selector that names no header gave more than a separator");
    Require(!any_entry, "a selector that names no header gave an entry");
  }
  return 0;
}
