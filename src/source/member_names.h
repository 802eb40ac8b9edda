// What the names of an archive's members are taken for: telling which
// member is the list when an archive holds several (the one named as the
// archive is: NODELIST.122 in NODELIST.Z22), and showing names in a reason,
// made safe for the console and short.

#ifndef NODRIX_SOURCE_MEMBER_NAMES_H_
#define NODRIX_SOURCE_MEMBER_NAMES_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace nodrix {

// The name up to its first '.', of its last part: what follows the last
// '/' (and '\' on Windows, where it parts folders too).
std::string_view ArchiveStem(std::string_view archive_name);
// The same for a member's name, whose parts '/' or '\' may part.
std::string_view MemberStem(std::string_view member_name);
// True when the stems are equal, ASCII letters compared without regard to
// case.
bool SameStem(std::string_view a, std::string_view b);

// `name` as a reason shows it: control bytes as '?', cut to at most
// `limit` bytes with "..." at the end.
std::string ShownName(std::string_view name, std::size_t limit = 48);
// Names as a reason lists them: "A, B, C", at most about `limit` bytes; a
// name that does not fit and all after it are left out, and "..." says so.
class ShownNames {
 public:
  explicit ShownNames(std::size_t limit) : limit_(limit) {}
  // Adds `name`, shown, when it fits.
  void Add(std::string_view name);
  const std::string& text() const { return text_; }

 private:
  std::size_t limit_;
  std::string text_;
  bool full_ = false;
};

}  // namespace nodrix

#endif  // NODRIX_SOURCE_MEMBER_NAMES_H_
