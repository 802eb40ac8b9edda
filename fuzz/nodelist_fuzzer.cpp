// Fuzzes the nodelist converter with an arbitrary selector. The alias file
// must be well formed and the same on a second run, and a selector that no
// header names gives nothing but the first separator line.
//
// Input: a length byte and the selector (length 0: "00", the whole list),
// then the nodelist.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "run/run_context.h"

namespace {

using nodrix_fuzz::Require;

std::string ConvertOnce(const std::string& selector, const std::string& list, bool* any_entry) {
  nodrix::RunContext ctx;
  ctx.Selector.Assign(selector);
  const std::string output = nodrix_fuzz::Convert(&ctx, list);
  *any_entry = ctx.AnyEntry;
  return output;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  nodrix_fuzz::Cursor cursor(data, size);
  std::string selector = cursor.Field();
  if (selector.empty()) selector = "00";
  const std::string list = cursor.Rest();

  bool any_entry = false;
  const std::string output = ConvertOnce(selector, list, &any_entry);
  nodrix_fuzz::RequireAliasLines(output);
  Require(output.compare(0, 3, " \r\n") == 0, "the output does not open with a separator line");

  bool again_any = false;
  Require(ConvertOnce(selector, list, &again_any) == output && again_any == any_entry,
          "the same nodelist and selector gave another output");

  // Lines are pieces of the input, so no line can name a header the input
  // does not hold.
  const bool named = list.find("Host," + selector + ",") != std::string::npos ||
                     list.find("Region," + selector + ",") != std::string::npos;
  if (selector != "00" && !named) {
    Require(output == " \r\n", "a selector that names no header gave more than a separator");
    Require(!any_entry, "a selector that names no header gave an entry");
  }
  return 0;
}
