/*
 * Reduces file names to stems that can be compared, and turns names from an archive into short
 * text without control bytes. ShownNames measures a name by what ShownName makes of it, so its
 * limit counts the shortened form.
 */
#include "source/member_names.h"

#include "bytes/ascii_case.h"
#include "system/names.h"

namespace nodrix {

namespace {

std::string_view AfterLast(std::string_view name, std::string_view separators) {
  const std::size_t cut = name.find_last_of(separators);
  return cut == std::string_view::npos ? name : name.substr(cut + 1);
}

std::string_view UpToFirstDot(std::string_view name) { return name.substr(0, name.find('.')); }

constexpr std::string_view kEllipsis = "...";

}  // namespace

std::string_view ArchiveStem(std::string_view archive_name) {
  return UpToFirstDot(AfterLast(archive_name, kPathSeparators));
}

std::string_view MemberStem(std::string_view member_name) {
  return UpToFirstDot(AfterLast(member_name, "/\\"));
}

bool SameStem(std::string_view a, std::string_view b) { return SameInAsciiCase(a, b); }

std::string ShownName(std::string_view name, std::size_t limit) {
  std::string shown;
  const bool cut = name.size() > limit;
  // The dots take their room from the name: at the default limit of 48, 45 bytes of it stay. A cut
  // needs `limit` to be at least 3.
  for (const char c : cut ? name.substr(0, limit - kEllipsis.size()) : name) {
    const auto byte = static_cast<unsigned char>(c);
    shown += byte < 0x20 || byte == 0x7F ? '?' : c;
  }
  if (cut) shown += kEllipsis;
  return shown;
}

void ShownNames::Add(std::string_view name) {
  if (full_) return;
  const std::string shown = ShownName(name);
  const std::string_view comma = text_.empty() ? "" : ", ";
  // With a limit of 10, NODELIST then A would need 8 + 2 + 1 = 11, so the text ends as "NODELIST,
  // ...", a little past the limit.
  full_ = text_.size() + comma.size() + shown.size() > limit_;
  text_ += comma;
  text_ += full_ ? std::string(kEllipsis) : shown;
}

}  // namespace nodrix
