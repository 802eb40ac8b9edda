// What the fuzz targets share: a private scratch directory for the files a
// conversion reads and writes, the run of a converter over bytes, and the
// checks every alias file must pass. A broken check prints what broke and
// aborts, so that libFuzzer keeps the input as a crash.

#ifndef NODRIX_FUZZ_FUZZ_SUPPORT_H_
#define NODRIX_FUZZ_FUZZ_SUPPORT_H_

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "convert/conversion.h"
#include "entry/template.h"

namespace nodrix_fuzz {

// Bytes the fuzzer hands over, taken apart from the front.
class Cursor {
 public:
  Cursor(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  // The next byte, or 0 when none is left.
  std::uint8_t Byte();
  // The next `n` bytes, fewer when the data ends first.
  std::string Take(std::size_t n);
  // The next field: a length byte and that many bytes.
  std::string Field() { return Take(Byte()); }
  // Everything not taken yet.
  std::string Rest() { return Take(size_); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

// A directory of this process's own, made at the first call (in /dev/shm
// when there is one) and removed with its files when the process exits.
const std::string& ScratchDir();
// The path of `name` inside the scratch directory.
std::string ScratchPath(std::string_view name);

// Writes `bytes` as the whole file `path`; aborts when it cannot.
void WriteWholeFile(const std::string& path, std::string_view bytes);
// The whole file `path`; aborts when it cannot be read.
std::string ReadWholeFile(const std::string& path);

// Prints `what` and aborts when `ok` is false.
void Require(bool ok, const char* what);

// Checks an alias file: every line ends in CR LF, holds no CR or LF of its
// own and at most 255 bytes before its CR LF.
void RequireAliasLines(std::string_view output);

// The lines of `bytes` by the line rules, worked out independently of the
// reader: each ends at CR, LF, Ctrl-Z or the end; at most 255 bytes are
// kept; the rest and the line end (LF, or CR and one LF after it) are
// skipped; a Ctrl-Z at the start of a line ends the data.
std::vector<std::string> ModelLines(const std::string& bytes);

// `bytes` without the UTF-8 byte-order mark that may open it.
std::string WithoutByteOrderMark(const std::string& bytes);

// Runs the converter `selector` asks for (the point list when it is empty,
// else the nodelist) over `input` with the prepared `point` and `node`
// templates, and returns the output; sets `*any_entry` to what the
// converter returned. Aborts when a file operation fails.
std::string Convert(std::string_view selector, const nodrix::Template& point,
                    const nodrix::Template& node, std::string_view input, bool* any_entry);
// Convert, with all the converter returned in `*done`.
std::string Convert(std::string_view selector, const nodrix::Template& point,
                    const nodrix::Template& node, std::string_view input,
                    nodrix::Conversion* done);

// Aborts unless every line of `output`, written with the default templates,
// is a separator line or an entry's: an address of numbers alone
// (zone:net/node or zone:net/node.point), a blank, and a template whose
// name, after its first hard blank, is not empty. A line of 255 bytes,
// which may have been cut anywhere, is not looked into, nor the name of a
// line whose address leaves it no room within 255 bytes.
void RequireEntryLines(std::string_view output);

// How many lines of `output` (lines that end in CR LF) are entries: all but
// the separator lines.
std::size_t CountEntries(std::string_view output);

// The address "zone:net/node" or "zone:net/node.point" (digits) by the
// values of its numbers, as "zone:net/node.point" without leading zeros; a
// node is its point 0.
std::string AddressValue(std::string_view address);
// The addresses of the alias lines of `output` by AddressValue: each line
// but a separator line, up to its first blank; a line cut at 255 bytes
// too, but one without a blank, which was cut in its address.
std::set<std::string> AddressValuesIn(std::string_view output);
// The addresses of the alias lines of `output` by AddressValue, in their
// order, each as often as it is written; a line cut within its address
// (one with no blank) gives none.
std::vector<std::string> EveryAddressIn(std::string_view output);

// The default template of `kind`, prepared.
nodrix::Template DefaultTemplate(nodrix::EntryKind kind);

}  // namespace nodrix_fuzz

#endif  // NODRIX_FUZZ_FUZZ_SUPPORT_H_
