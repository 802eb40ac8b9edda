// Fuzzes the point-list converter: arbitrary bytes as a point list, with
// the default point template. The alias file must be well formed, the same
// on a second run, and hold only separator lines when no point line exists.
//
// Input: the point list.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "entry/template.h"

namespace {

using nodrix_fuzz::Require;

std::string ConvertOnce(const std::string& list, bool* any_entry) {
  const nodrix::Template pattern = nodrix::PrepareTemplate(
      nodrix::ByteView::Of(nodrix::kDefaultPointTemplate), nodrix::EntryKind::kPoint);
  return nodrix_fuzz::Convert("", pattern, list, any_entry);
}

// True when `output` is nothing but separator lines (" " CR LF).
bool OnlySeparators(const std::string& output) {
  for (std::size_t i = 0; i < output.size(); i += 3) {
    if (output.compare(i, 3, " \r\n") != 0) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string list(reinterpret_cast<const char*>(data), size);
  bool any_entry = false;
  const std::string output = ConvertOnce(list, &any_entry);
  nodrix_fuzz::RequireAliasLines(output);

  bool again_any = false;
  Require(ConvertOnce(list, &again_any) == output && again_any == any_entry,
          "the same point list gave another output");
  if (list.find("Point,") == std::string::npos) {
    Require(!any_entry, "an entry without a point line");
    Require(OnlySeparators(output), "more than separator lines without a point line");
  }
  if (list.find("Boss,") == std::string::npos && list.find("Point,") == std::string::npos)
    Require(output.empty(), "output without a boss or point line");
  return 0;
}
