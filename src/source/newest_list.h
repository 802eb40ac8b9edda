// The newest list of a stem: given NODELIST where no such file is, the
// newest of NODELIST.nnn and its packed forms in the same folder. A weekly
// list is named <stem>.nnn, nnn the day of the year it came out (001..366);
// packed, it travels as <stem>.Pnn, P the packer's letter (A, J, L, R or Z)
// and nn the last two digits of the day. Mirrors keep either gzipped or
// zipped under its own name with .gz or .zip after it (NODELIST.136.gz,
// NODELIST.Z36.gz, nodelist.136.zip): a list of the day of the name
// within. A list carries the day of the
// Friday it takes effect, and comes out a day or more before it: a day up
// to kDaysAhead days after today, over the year's turn too, is ahead of
// today, the newest there is. Else the newest is the one whose day is
// fewest days back from today, counting back over the start of the year:
// a day further ahead is last year's. Stems, letters and suffixes are
// matched without regard to ASCII case, as the DOS names of lists are.

#ifndef NODRIX_SOURCE_NEWEST_LIST_H_
#define NODRIX_SOURCE_NEWEST_LIST_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "system/calendar.h"
#include "system/file_ops.h"
#include "system/status.h"

namespace nodrix {

// How many days after today a list's day may be and still be this week's.
inline constexpr int kDaysAhead = 14;

// The names among `names` that are lists of `stem`, newest on `today`
// first: the furthest ahead, then the fewest days back. Of one day the
// unpacked list comes first, then the packed ones, Z (which nodrix reads)
// before A, J, L and R; each name before its .gz, then its .zip
// (NODELIST.136, NODELIST.136.gz, NODELIST.136.zip, NODELIST.Z36,
// NODELIST.Z36.gz, ...); names that differ in case alone follow their byte
// order. Empty when no name is a list of `stem`.
std::vector<std::string> ListsNewestFirst(std::string_view stem,
                                          const std::vector<std::string>& names,
                                          CalendarDay today);

// The day a list is of, and how far back from today it is.
struct ListDay {
  int days_back;  // as ListsNewestFirst ranks it: fewer is newer, a day ahead below 0
  int day;        // the day of the year, 1..366 (of .Pnn, the nearest back)
};

// The day of `name` when it is a list of `stem` as ListsNewestFirst takes
// it, on `today`; nothing when it is none.
std::optional<ListDay> DayOfList(std::string_view stem, const std::string& name,
                                 CalendarDay today);

// How many days before `today` the day of the list `list_name` (a name
// without its folder, as ListsNewestFirst takes it for a list of `stem`)
// is, as the lists of the stem are ordered: a day up to kDaysAhead days
// ahead is 0 days old, a day further ahead is last year's, a packed
// list's day the latest one its two digits name. -1 when `list_name` is
// no list of `stem`.
int DaysOld(std::string_view list_name, std::string_view stem, CalendarDay today);

// Sets *found to the newest list of the stem that `name` ends with, found
// in the folder of `name` (DirectoryOf) through `files`: the folder
// part of `name` as given, followed by the entry's name; entries that are
// directories are passed over. Fails as "open" with ENOENT when the folder
// holds no list of the stem, its reason what was looked for where ("no
// file NODELIST, NODELIST.nnn or NODELIST.Pnn (also as .gz or .zip) in
// <folder>", the folder as DirectoryOf gives it); as "open" with the
// listing's error, its reason "no folder <folder>", when the folder is not
// there; and with the listing's error, while "listing the directory", when
// it cannot be listed (or a list found cannot be looked at). A reason that
// would not fit in a console line keeps the folder's end, behind "...".
Status FindNewestList(const FileOps& files, const std::string& name, CalendarDay today,
                      std::string* found);

}  // namespace nodrix

#endif  // NODRIX_SOURCE_NEWEST_LIST_H_
