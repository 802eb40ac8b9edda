// Fuzz target for the making of a list from an old one and a nodediff:
// whatever the two hold, the list made (or the reason it is not) is what a
// separate model of the diff's commands gives, in reads and pieces of any
// size, and never more bytes than the two can give; a diff written from
// edits of an old list makes the edited list byte for byte.
//
// Input: a byte of flags (bit 7: the rest is an old list and a diff as
// they are, else an old list and edits to write a diff from; bits 0-1: the
// size of the pieces the sources give, whole, 1, 3 or 64 bytes; bits 2-3
// and 4-5: the line ends of the old list and of the diff written, CR LF,
// LF, CR, or CR LF with no Ctrl-Z at the end; bit 6: reads of 7 bytes,
// else of 64 KiB), then the old list up to the first NUL byte, and after
// it the diff, or the edits: a byte each, bits 0-1 saying what it does
// (copy the old list's next line, pass over it, add a copy of the old line
// that bits 2-7 choose, add a line of 40 times bits 2-7 bytes); the old
// lines left after the edits are copied.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "source/memory_source.h"
#include "source/nodediff_source.h"

namespace {

using nodrix::NodediffSource;
using nodrix_fuzz::Require;
using Lines = std::vector<std::string>;

// The lines of `bytes` as a list's, by a model of its own: a byte-order
// mark first is none of them; each ends at CR, LF, CR LF or a Ctrl-Z,
// which ends the data, or at the end; lines are kept whole.
Lines WholeLines(const std::string& bytes) {
  Lines lines;
  std::size_t i = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  while (i < bytes.size() && bytes[i] != '\x1A') {
    const std::size_t end = bytes.find_first_of(std::string("\r\n\x1A", 3), i);
    if (end == std::string::npos) {
      lines.push_back(bytes.substr(i));
      break;
    }
    lines.push_back(bytes.substr(i, end - i));
    if (bytes[end] == '\x1A') break;
    i = end + 1;
    if (bytes[end] == '\r' && i < bytes.size() && bytes[i] == '\n') ++i;
  }
  return lines;
}

// What applying a diff gives: the new list, or the reason it is refused.
struct Outcome {
  bool ok = false;
  std::string bytes;  // the new list
  std::string why;    // the reason
};

Outcome Refused(std::string why, const std::string& quoted = "") {
  why += quoted.substr(0, 253 - std::min<std::size_t>(253, why.size()));
  return {false, "", why};
}

// The command `line` states, by its letter and count; false when none.
bool Command(const std::string& line, char* letter, std::uint64_t* count) {
  if (line.size() < 2 || line.size() > 19) return false;
  if (line[0] != 'A' && line[0] != 'C' && line[0] != 'D') return false;
  *count = 0;
  for (std::size_t i = 1; i < line.size(); ++i) {
    if (line[i] < '0' || line[i] > '9') return false;
    *count = *count * 10 + static_cast<std::uint64_t>(line[i] - '0');
  }
  *letter = line[0];
  return *count > 0;
}

// The diff's commands applied to the old list, a line at a time in memory.
Outcome Model(const std::string& list_bytes, const std::string& diff_bytes) {
  const Lines list = WholeLines(list_bytes);
  const Lines diff = WholeLines(diff_bytes);
  if (diff.empty()) return Refused("the diff is empty");
  if (list.empty() || list[0] != diff[0] || diff[0].size() >= NodediffSource::kLineRoom)
    return Refused("it follows a list whose first line is ", diff[0]);
  Outcome made{true, "", ""};
  std::size_t old = 0;
  for (std::size_t d = 1; d < diff.size();) {
    const std::string at = "line " + std::to_string(d + 1) + " of the diff";
    char letter = 0;
    std::uint64_t count = 0;
    if (!Command(diff[d++], &letter, &count)) return Refused(at + " is no command: ", diff[d - 1]);
    for (; count > 0; --count) {
      if (letter == 'A') {
        if (d == diff.size()) return Refused(at + " adds more lines than follow it");
        made.bytes += diff[d++] + "\r\n";
      } else {
        if (old == list.size())
          return Refused(at + " copies or passes over more lines than the list holds");
        if (letter == 'C') made.bytes += list[old] + "\r\n";
        ++old;
      }
    }
  }
  if (old < list.size())
    return Refused("the diff ends before line " + std::to_string(old + 1) +
                   " of the list: it is cut short");
  made.bytes += '\x1A';
  return made;
}

// The most bytes the two can give: each of their lines once, with CR LF.
std::size_t MostBytes(const std::string& list, const std::string& diff) {
  std::size_t lines = 2;
  for (const char byte : list + diff) lines += byte == '\r' || byte == '\n';
  return list.size() + diff.size() + 2 * lines + 1;
}

// The stage's outcome, the sources giving pieces of `piece` bytes (0: as
// many as asked for) to reads of `read_size`.
Outcome Apply(const std::string& list, const std::string& diff, std::size_t piece,
              std::size_t read_size) {
  NodediffSource source(std::make_unique<nodrix::MemorySource>(list, false, piece),
                        std::make_unique<nodrix::MemorySource>(diff, false, piece));
  Outcome made;
  std::vector<unsigned char> buffer(read_size);
  for (std::size_t n; (n = source.Read(buffer.data(), read_size)) != 0;)
    made.bytes.append(reinterpret_cast<const char*>(buffer.data()), n);
  const nodrix::Status status = source.Close();
  made.ok = status.ok();
  made.why = status.why;
  Require(made.ok || !status.why.empty(), "a refusal came without its reason");
  Require(made.bytes.size() <= MostBytes(list, diff), "more bytes came than the two hold");
  if (!made.ok) made.bytes.clear();  // what came before a refusal is no list
  return made;
}

const char* LineEnd(unsigned choice) { return choice == 1 ? "\n" : choice == 2 ? "\r" : "\r\n"; }

std::string Written(const Lines& lines, unsigned choice) {
  std::string text;
  for (const std::string& line : lines) text += line + LineEnd(choice);
  return choice == 3 ? text : text + '\x1A';
}

// Appends the lines of the old list to `diff` and `made` as the edits say
// (see the input above), and the commands that do it to the diff's lines.
void WriteEdits(const Lines& old, const std::string& edits, Lines* diff, Lines* made) {
  char letter = 0;
  Lines run;  // the lines the A command being written adds
  std::size_t count = 0;
  const auto command = [&](char next) {
    if (next == letter) return;
    if (count > 0) {
      diff->push_back(letter + std::to_string(count));
      diff->insert(diff->end(), run.begin(), run.end());
    }
    letter = next;
    count = 0;
    run.clear();
  };
  std::size_t next = 0;
  for (const char byte : edits) {
    const unsigned what = static_cast<unsigned char>(byte) & 3;
    const unsigned value = static_cast<unsigned char>(byte) >> 2;
    if (what <= 1 && next == old.size()) continue;
    if (what == 0) {
      command('C');
      made->push_back(old[next++]);
    } else if (what == 1) {
      command('D');
      ++next;
    } else {
      command('A');
      run.push_back(what == 2 ? old[value % old.size()] : std::string(40 * value, 'x'));
      made->push_back(run.back());
    }
    ++count;
  }
  for (command('C'); next < old.size(); ++count) made->push_back(old[next++]);
  command(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  nodrix_fuzz::Cursor cursor(data, size);
  const unsigned flags = cursor.Byte();
  const std::size_t pieces[4] = {0, 1, 3, 64};
  const std::size_t piece = pieces[flags & 3];
  const std::size_t read_size = (flags & 0x40) != 0 ? 7 : 65536;
  const std::string rest = cursor.Rest();
  const std::size_t nul = std::min(rest.find('\0'), rest.size());
  std::string list = rest.substr(0, nul);
  std::string diff = nul < rest.size() ? rest.substr(nul + 1) : std::string();

  std::string edited;
  if ((flags & 0x80) == 0) {
    // The old list's lines: bytes that end no line, the mark taken off.
    const Lines old = WholeLines(list);
    // A mark left opening the first line would be taken off it too.
    if (old.empty() || old[0].compare(0, 3, "\xEF\xBB\xBF") == 0) return 0;
    Lines diff_lines{old[0]}, made;
    WriteEdits(old, diff, &diff_lines, &made);
    list = Written(old, (flags >> 2) & 3);
    diff = Written(diff_lines, (flags >> 4) & 3);
    edited = Written(made, 0);
  }

  const Outcome model = Model(list, diff);
  const Outcome made = Apply(list, diff, piece, read_size);
  Require(made.ok == model.ok, "the list was made, or refused, against the model");
  Require(made.why == model.why, "the reason differs from the model's");
  Require(made.bytes == model.bytes, "the list made differs from the model's");
  if (!edited.empty()) {
    Require(made.ok, "a diff written from edits was refused");
    Require(made.bytes == edited, "a diff written from edits made another list");
  }
  const Outcome whole = Apply(list, diff, 0, 65536);
  Require(whole.ok == made.ok && whole.why == made.why && whole.bytes == made.bytes,
          "the outcome depends on the size of the pieces and reads");

  nodrix::MemorySource source(diff, false, piece);
  std::string first;
  Require(nodrix::ReadFirstLine(&source, &first).ok(), "a first line failed to be read");
  const Lines diff_lines = WholeLines(diff);
  const std::string model_first = diff_lines.empty() ? "" : diff_lines[0];
  Require(first == model_first.substr(0, NodediffSource::kLineRoom),
          "the first line read differs from the model's");
  return 0;
}
