// ListChain: the files a week's list is read from: a full list and the
// nodediffs applied to it, in day order (NODELIST.122 + NODEDIFF.129 +
// NODEDIFF.136), each diff made to change the list before it. A diff is
// found by its own stem, the list's with "LIST" turned into "DIFF" in the
// same case (NODELIST: NODEDIFF; nodelist: nodediff), in every form and by
// the same rules of days as a list (see newest_list.h); a stem without
// "LIST" has no diffs. The chain is read as one list, each diff applied as
// both files stream by (see nodediff_source.h).

#ifndef NODRIX_SOURCE_LIST_CHAIN_H_
#define NODRIX_SOURCE_LIST_CHAIN_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bytes/byte_view.h"
#include "source/byte_source.h"
#include "system/calendar.h"
#include "system/file_ops.h"
#include "system/status.h"

namespace nodrix {

struct ListChain {
  std::string list;                // the full list, as found
  std::vector<std::string> diffs;  // applied in their order; none: the list alone
};

// The stem of the diffs of the lists of `stem`: its last "LIST", in any
// case, turned into "DIFF" in the same case; empty when it holds none.
std::string DiffStemOf(std::string_view stem);

// True when the last part of `name` is a diff's name: <stem>.nnn or
// <stem>.Pnn (maybe with .gz or .zip after it) of a stem that holds
// "DIFF" in any case.
bool IsNodediffName(std::string_view name);

// Sets *chain to what the stem that `name` ends with reads, found in the
// folder of `name`: its newest full list (FindNewestList, whose failures
// it returns), and when diffs of the stem are newer, each of them after
// it in day order, one of each day. Fails as the folder's listing fails.
Status FindStemChain(const FileOps& files, const std::string& name, CalendarDay today,
                     ListChain* chain);

// Sets *chain to the chain that ends with the diff `diff` (IsNodediffName),
// found in its folder: the newest full list of the diff's list stem older
// than it whose first line is that of the diff, or that older diffs turn
// into such a list. Fails with FollowsAnotherList(..., ": no such list
// here") when none is; with the failure of a file read on the way, which
// *failed names.
Status FindChainTo(const FileOps& files, const std::string& diff, CalendarDay today,
                   ListChain* chain, std::string* failed);

// The place of no file of a chain: a failure of the whole list built.
inline constexpr std::size_t kNoPlace = static_cast<std::size_t>(-1);

// Sets *list to the source of the list that `chain` makes: its full list,
// each diff applied. The first failure as it is read sets *failed_at,
// which must outlive the source and starts as kNoPlace, to the place of
// the file it comes from (0 the full list, i the i-th diff). Fails as a
// file fails to be opened (OpenListFile, OpenPackedList), *failed_at set
// to its place.
Status OpenChain(const FileOps& files, const ListChain& chain, std::size_t* failed_at,
                 std::unique_ptr<ByteSource>* list);

// The file at place `at` of `chain` (0 the full list, i the i-th diff);
// the last diff for kNoPlace, where a failure is the whole list's (its
// CRC).
const std::string& FileOfChain(const ListChain& chain, std::size_t at);

// The name the list `chain` makes is written as, beside its last diff:
// the stem as the full list's name has it, a dot and the new list's day,
// the "Day number NNN" of its first line `first_line`, else the last
// diff's day on `today`. REQUIRES: chain.diffs is not empty.
std::string BuiltListName(const ListChain& chain, ByteView first_line, CalendarDay today);

}  // namespace nodrix

#endif  // NODRIX_SOURCE_LIST_CHAIN_H_
