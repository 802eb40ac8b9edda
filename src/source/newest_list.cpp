#include "source/newest_list.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <tuple>

#include "bytes/short_text.h"
#include "system/errors.h"
#include "system/file_ops.h"
#include "system/names.h"

namespace nodrix {

namespace {

// The packers' letters in the order lists of one day are preferred: zip,
// which nodrix reads, first.
constexpr std::string_view kPackers = "ZAJLR";

// The suffixes a list's name may carry on a mirror, in the order lists of
// one name are preferred: none, then gzip's, then zip's.
constexpr std::string_view kSuffixes[] = {"", ".gz", ".zip"};
constexpr int kSuffixCount = 3;

// The most bytes a reason holds: a console line after its two blanks.
constexpr std::size_t kReasonRoom = ShortText::kCapacity - 2;

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

unsigned char AsciiUpper(unsigned char c) {
  return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return AsciiUpper(static_cast<unsigned char>(x)) ==
                  AsciiUpper(static_cast<unsigned char>(y));
         });
}

// How many days after `today` day `day` of this year or the next one is,
// when it is at most kDaysAhead days after; else 0.
// REQUIRES: 1 <= day <= 366.
int DaysAheadTo(CalendarDay today, int day) {
  const int this_year = day - today.day;
  if (this_year > 0 && day <= DaysInYear(today.year))
    return this_year <= kDaysAhead ? this_year : 0;
  const int next_year = DaysInYear(today.year) - today.day + day;
  return next_year <= kDaysAhead ? next_year : 0;
}

// How many days back from `today` the latest day was that was day `day`
// of its year, up to kDaysAhead days ahead of today counting as fewer than
// none (-1 for tomorrow): this year's when `day` is not after today, else
// last year's, or an earlier year's when last year was too short (day 366).
// REQUIRES: 1 <= day <= 366.
int DaysBackTo(CalendarDay today, int day) {
  if (const int ahead = DaysAheadTo(today, day); ahead > 0) return -ahead;
  if (day <= today.day) return today.day - day;
  int back = today.day;
  for (int year = today.year - 1;; --year) {
    if (day <= DaysInYear(year)) return back + DaysInYear(year) - day;
    back += DaysInYear(year);
  }
}

// How many days back from `today` (as DaysBackTo counts) the latest day
// was, up to kDaysAhead days ahead, whose number ends with the two digits
// `last_two`: day 44, 144, 244 or 344 of this year, of last year or, just
// after the year's turn, of the next.
// *day is set to that day.
int DaysBackToLastTwoDigits(CalendarDay today, int last_two, int* day) {
  int fewest = INT_MAX;
  for (int d = last_two; d <= 366; d += 100) {
    if (d < 1) continue;
    if (const int back = DaysBackTo(today, d); back < fewest) {
      fewest = back;
      *day = d;
    }
  }
  return fewest;
}

// A name that is a list of the stem, and how it ranks: fewest days back
// (the furthest ahead) first, then its form (the name of the list within
// it: 0 unpacked, then the packers in kPackers' order; of each, the
// suffixes in kSuffixes' order), then its bytes.
struct Candidate {
  int days_back;
  int form;
  const std::string* name;
  int day = 0;  // the day of the year the list is of

  bool operator<(const Candidate& other) const {
    return std::tie(days_back, form, *name) < std::tie(other.days_back, other.form, *other.name);
  }
};

// The length of `name` without the suffix of kSuffixes it ends with, and
// that suffix's place in *suffix.
std::size_t WithoutSuffix(std::string_view name, int* suffix) {
  for (int i = kSuffixCount - 1; i > 0; --i) {
    const std::string_view end = kSuffixes[i];
    if (name.size() > end.size() && SameIgnoringCase(name.substr(name.size() - end.size()), end)) {
      *suffix = i;
      return name.size() - end.size();
    }
  }
  *suffix = 0;
  return name.size();
}

// Fills *candidate when `name` is <stem>.nnn (a day 1..366) or <stem>.Pnn
// (P a packer's letter), maybe followed by a suffix of kSuffixes; false
// when it is neither.
bool AsCandidate(std::string_view stem, const std::string& name, CalendarDay today,
                 Candidate* candidate) {
  int suffix = 0;
  const std::size_t length = WithoutSuffix(name, &suffix);
  if (stem.empty() || length != stem.size() + 4 || name[stem.size()] != '.' ||
      !SameIgnoringCase(std::string_view(name).substr(0, stem.size()), stem))
    return false;
  const unsigned char first = static_cast<unsigned char>(name[stem.size() + 1]);
  const unsigned char tens = static_cast<unsigned char>(name[stem.size() + 2]);
  const unsigned char ones = static_cast<unsigned char>(name[stem.size() + 3]);
  if (!IsDigit(tens) || !IsDigit(ones)) return false;
  const int last_two = (tens - '0') * 10 + (ones - '0');
  if (IsDigit(first)) {
    const int day = (first - '0') * 100 + last_two;
    if (day < 1 || day > 366) return false;
    *candidate = {DaysBackTo(today, day), suffix, &name, day};
    return true;
  }
  const std::size_t packer = kPackers.find(static_cast<char>(AsciiUpper(first)));
  if (packer == std::string_view::npos) return false;
  int day = 0;
  const int back = DaysBackToLastTwoDigits(today, last_two, &day);
  *candidate = {back, (1 + static_cast<int>(packer)) * kSuffixCount + suffix, &name, day};
  return true;
}

// `folder` as a reason shows it after `opening`: whole, or where the two
// would not fit in a reason, its end behind "...". A reason whose opening
// alone does not fit keeps the folder whole.
std::string FolderInReason(std::string_view opening, const std::string& folder) {
  constexpr std::string_view kCut = "...";
  if (opening.size() + folder.size() <= kReasonRoom || opening.size() + kCut.size() >= kReasonRoom)
    return std::string(opening) + folder;
  const std::size_t kept = kReasonRoom - opening.size() - kCut.size();
  return std::string(opening) + std::string(kCut) + folder.substr(folder.size() - kept);
}

// The failure of a stem whose folder `directory` is not there.
Status NoFolder(const std::string& directory, ErrorCode code) {
  Status none = Status::Failed("open", code);
  none.why = FolderInReason("no folder ", directory);
  return none;
}

// The failure of a stem whose folder holds no list of it: what was looked
// for, and where.
Status NoList(std::string_view stem, const std::string& directory) {
  const std::string s(stem);
  Status none = Status::Failed("open", ENOENT);
  none.why = FolderInReason(
      "no file " + s + ", " + s + ".nnn or " + s + ".Pnn (also as .gz or .zip) in ", directory);
  return none;
}

}  // namespace

std::vector<std::string> ListsNewestFirst(std::string_view stem,
                                          const std::vector<std::string>& names,
                                          CalendarDay today) {
  std::vector<Candidate> candidates;
  for (const std::string& name : names) {
    Candidate candidate;
    if (AsCandidate(stem, name, today, &candidate)) candidates.push_back(candidate);
  }
  std::sort(candidates.begin(), candidates.end());
  std::vector<std::string> lists;
  lists.reserve(candidates.size());
  for (const Candidate& candidate : candidates) lists.push_back(*candidate.name);
  return lists;
}

std::optional<ListDay> DayOfList(std::string_view stem, const std::string& name,
                                 CalendarDay today) {
  Candidate candidate;
  if (!AsCandidate(stem, name, today, &candidate)) return std::nullopt;
  return ListDay{candidate.days_back, candidate.day};
}

int DaysOld(std::string_view list_name, std::string_view stem, CalendarDay today) {
  const std::optional<ListDay> list_day = DayOfList(stem, std::string(list_name), today);
  if (!list_day) return -1;
  return list_day->days_back > 0 ? list_day->days_back : 0;
}

Status FindNewestList(const FileOps& files, const std::string& name, CalendarDay today,
                      std::string* found) {
  const std::string_view stem = BaseNameOf(name);
  const std::string folder = name.substr(0, name.size() - stem.size());
  const std::string directory = DirectoryOf(name);
  std::vector<std::string> names;
  if (const ErrorCode code = files.list_directory(directory.c_str(), &names); code != 0) {
    if (IsNotFound(code)) return NoFolder(directory, code);
    return Status::Failed("list", code).While("listing the directory", directory);
  }
  for (const std::string& list : ListsNewestFirst(stem, names, today)) {
    PathInfo info;
    if (const ErrorCode code = files.query((folder + list).c_str(), &info); code != 0)
      return Status::Failed("open", code).While("looking at", folder + list);
    if (info.kind == PathKind::kDirectory) continue;
    *found = folder + list;
    return Status::Ok();
  }
  return NoList(stem, directory);
}

}  // namespace nodrix
