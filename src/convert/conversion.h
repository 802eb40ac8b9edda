// Conversion: what a converter tells the run about the list it read, so
// that the run can say what it made of it: whether an alias line was
// written, how far the list had what was asked for, and the lines that
// looked like entries but gave none (the first of them, and why).

#ifndef NODRIX_CONVERT_CONVERSION_H_
#define NODRIX_CONVERT_CONVERSION_H_

#include <cstdint>
#include <string_view>
#include <vector>

namespace nodrix {

// The lines passed over: lines that look like entries, but whose address
// is not all numbers or that name no sysop.
struct PassedOver {
  std::uint64_t count = 0;
  std::uint64_t first_line = 0;  // the first one's number in the list, from 1
  std::string_view first_why;    // why the first one gave no entry

  // Counts line `line` of the list, passed over for `why` (a text that
  // outlives this count: a constant, or a text the run keeps).
  void Note(std::uint64_t line, std::string_view why) {
    if (count++ == 0) {
      first_line = line;
      first_why = why;
    }
  }
};

// Why a line that looks like an entry gives none, as PassedOver keeps it.
inline constexpr char kZoneNotNumber[] = "its zone number is not a number";
inline constexpr char kNetNotNumber[] = "its net number is not a number";
inline constexpr char kNodeNotNumber[] = "its node number is not a number";
inline constexpr char kPointNotNumber[] = "its point number is not a number";
inline constexpr char kNoSysop[] = "it names no sysop";

struct Conversion {
  bool any_entry = false;  // an alias line was written
  bool any_line = false;   // the list holds a line
  // The list holds a line of those its kind opens its parts with: a
  // "Boss," line in a point list; a "Zone,", "Region," or "Host," line in a
  // nodelist.
  bool any_part_header = false;
  // The list holds a part asked for: a point line after a "Boss," line
  // (one that a selector selects, if any is given); a section a selector
  // names.
  bool any_asked_part = false;
  // The list was read as a point list (one given selectors is one when its
  // first header line is a "Boss," line).
  bool point_list = false;
  // For each selector, in their order: it selected a section of a
  // nodelist, or a boss of a point list.
  std::vector<bool> selected;
  PassedOver passed_over;
};

}  // namespace nodrix

#endif  // NODRIX_CONVERT_CONVERSION_H_
