/*
 * Runs a converter over bytes through real files and checks what it wrote with models that work on
 * plain strings. Convert writes the input into the scratch directory, lets the point list or
 * nodelist converter read it, closes both files and hands back the output. RequireAliasLines
 * belongs before CountEntries, EveryAddressIn and RequireEntryLines, which look for each CR LF
 * without handling its absence. The scratch directory is shared by the whole process and Convert
 * uses fixed names in it, so two conversions must not run at once.
 */
#include "fuzz_support.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "config/configuration.h"
#include "convert/nodelist.h"
#include "convert/point_list.h"
#include "convert/run_context.h"
#include "bytes/short_text.h"
#include "system/file_ops.h"
#include "textfile/line_reader.h"
#include "textfile/line_writer.h"

namespace nodrix_fuzz {

std::uint8_t Cursor::Byte() {
  // An input that is too short reads as if zeros followed it, so even an empty one gives a target
  // all its parameters.
  if (size_ == 0) return 0;
  --size_;
  return *data_++;
}

std::string Cursor::Take(std::size_t n) {
  // Clamped first, so that data_ stays within the input and size_ cannot wrap below zero.
  n = std::min(n, size_);
  std::string taken(reinterpret_cast<const char*>(data_), n);
  data_ += n;
  size_ -= n;
  return taken;
}

namespace {

void RemoveScratchDir() {
  // The overload with an error code does not throw for a file it cannot remove; an exception
  // leaving an exit handler would terminate the process.
  std::error_code ignored;
  std::filesystem::remove_all(ScratchDir(), ignored);
}

}  // namespace

const std::string& ScratchDir() {
  static const std::string dir = [] {
    std::string pattern = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    pattern += "/nodrix-fuzz-XXXXXX";
    // mkdtemp puts the name it made over the six X's in place, so `pattern` is the directory's
    // path afterwards.
    if (mkdtemp(pattern.data()) == nullptr) {
      std::perror("nodrix fuzz: mkdtemp");
      std::abort();
    }
    return pattern;
  }();
  // Registered after `dir` is built: exit handlers and static destructors run in reverse order, so
  // the removal still finds the string alive. Being static, it is registered once.
  static const bool registered = std::atexit(RemoveScratchDir) == 0;
  (void)registered;
  return dir;
}

std::string ScratchPath(std::string_view name) {
  std::string path = ScratchDir();
  path += '/';
  path += name;
  return path;
}

void WriteWholeFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closed before the check, because bytes still buffered may fail only when they are flushed;
  // good() then answers for the opening, the writing and the closing.
  out.close();
  Require(out.good(), "cannot write a scratch file");
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  Require(in.good(), "cannot read a scratch file");
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "nodrix fuzz: broken: %s\n", what);
  std::abort();
}

void RequireAliasLines(std::string_view output) {
  std::size_t start = 0;
  while (start < output.size()) {
    const std::size_t cr = output.find('\r', start);
    Require(cr != std::string_view::npos, "a line does not end in CR LF");
    // Since the search stops at the first CR, this also refuses a CR inside a line. Empty output
    // passes.
    Require(cr + 1 < output.size() && output[cr + 1] == '\n', "a CR is not followed by LF");
    Require(cr - start <= 255, "a line is longer than 255 bytes");
    Require(output.substr(start, cr - start).find('\n') == std::string_view::npos,
            "a line holds an LF of its own");
    start = cr + 2;
  }
}

std::vector<std::string> ModelLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < bytes.size() && bytes[pos] != '\x1A') {
    std::size_t stop = pos;
    while (stop < bytes.size() && bytes[stop] != '\r' && bytes[stop] != '\n' &&
           bytes[stop] != '\x1A')
      ++stop;
    // Only the copy is cut; `pos` goes on from `stop`, so the bytes past 255 do not turn into a
    // line of their own.
    lines.push_back(bytes.substr(pos, std::min<std::size_t>(stop - pos, 255)));
    pos = stop;
    if (pos < bytes.size() && bytes[pos] == '\n') {
      ++pos;
    } else if (pos < bytes.size() && bytes[pos] == '\r') {
      ++pos;
      // One LF at most belongs to the CR: "a\r\r\nb" gives "a", "" and "b". At a Ctrl-Z neither
      // branch moves `pos`, and the outer loop ends there.
      if (pos < bytes.size() && bytes[pos] == '\n') ++pos;
    }
  }
  return lines;
}

std::string WithoutByteOrderMark(const std::string& bytes) {
  // rfind from position 0 can match only at the start, so a mark further on stays.
  return bytes.rfind("\xEF\xBB\xBF", 0) == 0 ? bytes.substr(3) : bytes;
}

nodrix::Template DefaultTemplate(nodrix::EntryKind kind) {
  const char* text = kind == nodrix::EntryKind::kPoint ? nodrix::kDefaultPointTemplate
                                                       : nodrix::kDefaultNodeTemplate;
  return nodrix::PrepareTemplate(nodrix::ByteView::Of(text), kind);
}

std::string Convert(std::string_view selector, const nodrix::Template& point,
                    const nodrix::Template& node, std::string_view input, bool* any_entry) {
  nodrix::Conversion done;
  std::string output = Convert(selector, point, node, input, &done);
  *any_entry = done.any_entry;
  return output;
}

namespace {

// The length of the run of digits that opens `text`.
std::size_t DigitsAtStart(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && text[n] >= '0' && text[n] <= '9') ++n;
  return n;
}

// True when `line` opens with `digits` digits and then `stop`; *rest is set
// to what follows `stop`.
bool NumberThen(std::string_view line, char stop, std::string_view* rest) {
  const std::size_t n = DigitsAtStart(line);
  // The size test comes before line[n], which a line of digits alone would read past its end.
  if (n == 0 || n >= line.size() || line[n] != stop) return false;
  *rest = line.substr(n + 1);
  return true;
}

}  // namespace

std::size_t CountEntries(std::string_view output) {
  std::size_t entries = 0;
  for (std::size_t start = 0; start < output.size();) {
    const std::size_t end = output.find("\r\n", start);
    if (output.substr(start, end - start) != " ") ++entries;
    // Needs a CR LF after the last line too: without one `end` is npos, and adding 2 wraps `start`
    // round to 1.
    start = end + 2;
  }
  return entries;
}

namespace {

// `digits` without its leading zeros: the number's value, as text.
std::string Value(std::string_view digits) {
  // Worked on as text, so a number of any length cannot overflow: "007" gives "7", while "000" and
  // "" give "0".
  const std::size_t first = digits.find_first_not_of('0');
  return first == std::string_view::npos ? "0" : std::string(digits.substr(first));
}

}  // namespace

std::string AddressValue(std::string_view address) {
  // Recurses once at most, as the added point brings the dot: "02:050/7" becomes "02:050/7.0" and
  // then "2:50/7.0".
  if (address.find('.') == std::string_view::npos) return AddressValue(std::string(address) + ".0");
  std::string value;
  std::size_t start = 0;
  for (const char stop : {':', '/', '.'}) {
    const std::size_t end = address.find(stop, start);
    value += Value(address.substr(start, end - start)) + stop;
    start = end + 1;
  }
  return value + Value(address.substr(start));
}

std::vector<std::string> EveryAddressIn(std::string_view output) {
  std::vector<std::string> addresses;
  while (!output.empty()) {
    const std::size_t end = output.find("\r\n");
    const std::string_view line = output.substr(0, end);
    output.remove_prefix(std::min(output.size(), end + 2));
    // A line cut at 255 bytes still opens with its whole address, unless
    // the address itself was that long: then no blank follows it.
    const std::size_t blank = line.find(' ');
    if (line != " " && blank != std::string_view::npos)
      addresses.push_back(AddressValue(line.substr(0, blank)));
  }
  return addresses;
}

std::set<std::string> AddressValuesIn(std::string_view output) {
  const std::vector<std::string> every = EveryAddressIn(output);
  // The set merges spellings of one address, such as 1:2/3 and 01:2/3.0; EveryAddressIn keeps the
  // repeats.
  return {every.begin(), every.end()};
}

void RequireEntryLines(std::string_view output) {
  std::size_t start = 0;
  while (start < output.size()) {
    const std::size_t end = output.find("\r\n", start);
    const std::string_view line = output.substr(start, end - start);
    start = end + 2;
    // A line of 255 bytes may have been cut anywhere, its address too.
    if (line == " " || line.size() == 255) continue;
    std::string_view rest;
    // `rest` can be both source and target in the second call, because NumberThen takes its line
    // by value.
    Require(NumberThen(line, ':', &rest) && NumberThen(rest, '/', &rest),
            "an alias line's address is not zone:net/node in digits");
    const std::size_t node = DigitsAtStart(rest);
    Require(node > 0, "an alias line's node is not digits");
    rest.remove_prefix(node);
    std::size_t point = 0;
    if (!rest.empty() && rest[0] == '.') {
      point = DigitsAtStart(rest.substr(1));
      Require(point > 0, "an alias line's point is not digits");
      rest.remove_prefix(point + 1);
    }
    Require(!rest.empty() && rest[0] == ' ', "an alias line's address is not followed by a blank");
    // The line while the default template (22 bytes at most) is expanded:
    // each value goes in before its macro comes out, and what passes 255
    // bytes is cut. Where the values and the template together could pass
    // it, the cut may have taken the name.
    const std::size_t address = line.size() - rest.size();
    const std::size_t values = node + (point > 0 ? 1 + point : 0) + 2;
    // For 2:5020/1042.7 the address is 13 bytes and the values 4 + 2 + 2 = 8, so 13 + 1 + 22 + 8 =
    // 44 and the name is checked. With 1:1/ and a node of 120 digits it is 124 + 1 + 22 + 122 =
    // 269, and the line is passed over.
    if (address + 1 + 22 + values > 255) continue;
    const std::size_t hard_blank = rest.find('\xFF');
    Require(hard_blank != std::string_view::npos && hard_blank + 1 < rest.size(),
            "an alias line names no sysop");
  }
}

std::string Convert(std::string_view selector, const nodrix::Template& point,
                    const nodrix::Template& node, std::string_view input,
                    nodrix::Conversion* done) {
  const std::string in = ScratchPath("input");
  const std::string out = ScratchPath("output");
  WriteWholeFile(in, input);
  nodrix::LineWriter output;
  nodrix::LineReader reader;
  const nodrix::FileOps& files = nodrix::SystemFiles();
  Require(output.Create(files, out).ok() && reader.Open(files, in).ok(),
          "opening the scratch files failed");
  const nodrix::ShortText wanted = nodrix::ShortText::Of(selector);
  const nodrix::ByteView selectors[] = {wanted.Bytes()};
  nodrix::RunContext run;
  nodrix::EntryWriter entries(nodrix::kAliasFormat, nodrix::CodePage::kNone, &node, &point, &output,
                               {});
  run.entries = &entries;
  run.selectors = selectors;
  *done = wanted.Empty() ? nodrix::ConvertPointList(&reader, run)
                         : nodrix::ConvertNodelist(&reader, run);
  const bool read = reader.Close().ok();
  // Both files are closed before either result is tested, so a failed read does not leave the
  // output open; it must be closed before ReadWholeFile can see all of it.
  const bool written = output.Close().ok();
  Require(read && written, "a conversion ended with a file failed");
  return ReadWholeFile(out);
}

}  // namespace nodrix_fuzz
