#include "source/list_chain.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <utility>

#include "source/list_file.h"
#include "source/member_names.h"
#include "source/newest_list.h"
#include "source/nodediff_source.h"
#include "source/packed_list.h"
#include "bytes/ascii_case.h"
#include "system/names.h"

namespace nodrix {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// `text` with its last `from` (any case) turned into `to`, each letter in
// the case of the one it replaces; empty when `text` holds no `from`.
std::string Turned(std::string_view text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.size(); at >= from.size(); --at) {
    const std::size_t begin = at - from.size();
    if (!SameStem(text.substr(begin, from.size()), from)) continue;
    std::string turned(text);
    for (std::size_t i = 0; i < to.size(); ++i) {
      const bool lower = text[begin + i] >= 'a' && text[begin + i] <= 'z';
      const auto letter = static_cast<unsigned char>(to[i]);
      turned[begin + i] = static_cast<char>(lower ? AsciiLower(letter) : letter);
    }
    return turned;
  }
  return {};
}

// The stem of the list name `base` (NODEDIFF of NODEDIFF.136.gz): what
// comes before its last four bytes, a dot and three, once a .gz or .zip
// is taken off; empty when it has no such form.
std::string_view StemOfName(std::string_view base) {
  for (std::string_view suffix : {std::string_view(".gz"), std::string_view(".zip")}) {
    if (base.size() > suffix.size() &&
        SameStem(base.substr(base.size() - suffix.size()), suffix)) {
      base.remove_suffix(suffix.size());
      break;
    }
  }
  if (base.size() < 5 || base[base.size() - 4] != '.') return {};
  return base.substr(0, base.size() - 4);
}

// A list of a stem found in a folder: its name there, and its day.
struct Dated {
  std::string name;
  ListDay day;
};

// The files of `stem` among `names`, newest first, one of each day (the
// one ListsNewestFirst prefers), whose days are back from today more than
// `newer_than` and fewer than `older_than` days; directories are passed
// over. `folder` is what a name is put after to be reached.
Status DatedFiles(const FileOps& files, const std::string& folder, std::string_view stem,
                  const std::vector<std::string>& names, CalendarDay today, int newer_than,
                  int older_than, std::vector<Dated>* found) {
  for (const std::string& name : ListsNewestFirst(stem, names, today)) {
    const ListDay day = *DayOfList(stem, name, today);
    if (day.days_back <= newer_than || day.days_back >= older_than) continue;
    if (!found->empty() && found->back().day.days_back == day.days_back) continue;
    PathInfo info;
    if (const ErrorCode code = files.query((folder + name).c_str(), &info); code != 0)
      return Status::Failed("open", code).While("looking at", folder + name);
    if (info.kind == PathKind::kDirectory) continue;
    found->push_back({folder + name, day});
  }
  return Status::Ok();
}

// The names in the folder of `name`, in *names.
Status NamesBeside(const FileOps& files, const std::string& name, std::vector<std::string>* names) {
  const std::string directory = DirectoryOf(name);
  if (const ErrorCode code = files.list_directory(directory.c_str(), names); code != 0)
    return Status::Failed("list", code).While("listing the directory", directory);
  return Status::Ok();
}

// The folder part of `name`, as given.
std::string FolderPartOf(const std::string& name) {
  return name.substr(0, name.size() - BaseNameOf(name).size());
}

// Opens the file `name` of a chain, unpacked, into *source.
Status OpenChainFile(const FileOps& files, const std::string& name,
                     std::unique_ptr<ByteSource>* source) {
  std::unique_ptr<FileSource> file;
  const Status status = OpenListFile(files, name, true, &file);
  if (!status.ok()) return status;
  return OpenPackedList(std::move(file), name, source);
}

// Reads the first line of `source` into *line, and closes it.
Status FirstLineOf(std::unique_ptr<ByteSource> source, std::string* line) {
  const Status read = ReadFirstLine(source.get(), line);
  const Status closed = source->Close();
  return read.ok() ? closed : read;
}

// Reads the first line of the file `name` of a chain into *line.
Status FirstLineOfFile(const FileOps& files, const std::string& name, std::string* line) {
  std::unique_ptr<ByteSource> source;
  const Status status = OpenChainFile(files, name, &source);
  if (!status.ok()) return status;
  return FirstLineOf(std::move(source), line);
}

// Reads the first line of the list `chain` makes into *line; a failure
// names its file in *failed.
Status FirstLineOfChain(const FileOps& files, const ListChain& chain, std::string* line,
                        std::string* failed) {
  std::size_t failed_at = kNoPlace;
  std::unique_ptr<ByteSource> source;
  Status status = OpenChain(files, chain, &failed_at, &source);
  if (status.ok()) status = FirstLineOf(std::move(source), line);
  if (!status.ok()) *failed = FileOfChain(chain, failed_at);
  return status;
}

// A source of a chain that passes on the bytes of the file at place
// `place`, or of the diff applied there, and notes that place as the
// chain's failure when it fails first.
class ChainLinkSource : public ByteSource {
 public:
  ChainLinkSource(std::unique_ptr<ByteSource> below, std::size_t place, std::size_t* failed_at)
      : below_(std::move(below)), place_(place), failed_at_(failed_at) {}

  std::size_t Read(unsigned char* buffer, std::size_t count) override {
    if (!status().ok()) return 0;
    const std::size_t n = below_->Read(buffer, count);
    if (n == 0 && !below_->status().ok()) return Fail(Noted(below_->status()));
    return n;
  }
  Status Close() override { return CloseStacked(Noted(below_->Close())); }
  bool ChecksAtEnd() const override { return below_->ChecksAtEnd(); }

 private:
  // `status`, its place noted when it is the chain's first failure.
  Status Noted(Status status) {
    if (!status.ok() && *failed_at_ == kNoPlace) *failed_at_ = place_;
    return status;
  }

  std::unique_ptr<ByteSource> below_;
  std::size_t place_;
  std::size_t* failed_at_;
};

// Builds onto *chain, whose list's first line is `first`, each of
// `between` (oldest first) whose first line is that of the list so far,
// and sets *made to the first line of the list made.
Status LinkDiffs(const FileOps& files, const std::vector<Dated>& between, std::string first,
                 ListChain* chain, std::string* made, std::string* failed) {
  for (const Dated& diff : between) {
    std::string line;
    Status status = FirstLineOfFile(files, diff.name, &line);
    if (!status.ok()) {
      *failed = diff.name;
      return status;
    }
    if (line != first) continue;
    chain->diffs.push_back(diff.name);
    status = FirstLineOfChain(files, *chain, &first, failed);
    if (!status.ok()) return status;
  }
  *made = std::move(first);
  return Status::Ok();
}

// The "Day number NNN" of `first_line`, 1..366; nothing when it has none.
std::optional<int> StatedDay(ByteView first_line) {
  constexpr std::string_view kDay = "Day number ";
  const std::string_view line = first_line.View();
  const std::size_t at = line.find(kDay);
  if (at == std::string_view::npos) return std::nullopt;
  int day = 0;
  std::size_t i = at + kDay.size();
  const std::size_t end = std::min(line.size(), i + 3);
  for (; i < end && IsDigit(line[i]); ++i) day = day * 10 + (line[i] - '0');
  if (i == at + kDay.size() || (i < line.size() && IsDigit(line[i])) || day < 1 || day > 366)
    return std::nullopt;
  return day;
}

}  // namespace

std::string DiffStemOf(std::string_view stem) { return Turned(stem, "LIST", "DIFF"); }

bool IsNodediffName(std::string_view name) {
  const std::string_view stem = StemOfName(BaseNameOf(name));
  return !stem.empty() && !Turned(stem, "DIFF", "LIST").empty() &&
         DayOfList(stem, std::string(BaseNameOf(name)), CalendarDay{2000, 1}).has_value();
}

Status FindStemChain(const FileOps& files, const std::string& name, CalendarDay today,
                     ListChain* chain) {
  *chain = {};
  Status status = FindNewestList(files, name, today, &chain->list);
  if (!status.ok()) return status;
  const std::string diff_stem = DiffStemOf(BaseNameOf(name));
  if (diff_stem.empty()) return Status::Ok();
  std::vector<std::string> names;
  status = NamesBeside(files, name, &names);
  if (!status.ok()) return status;
  const std::string list_base(BaseNameOf(chain->list));
  const int list_back = DayOfList(BaseNameOf(name), list_base, today)->days_back;
  std::vector<Dated> diffs;
  status = DatedFiles(files, FolderPartOf(name), diff_stem, names, today, INT_MIN, list_back,
                      &diffs);
  for (auto diff = diffs.rbegin(); diff != diffs.rend(); ++diff) chain->diffs.push_back(diff->name);
  return status;
}

Status FindChainTo(const FileOps& files, const std::string& diff, CalendarDay today,
                   ListChain* chain, std::string* failed) {
  *failed = diff;
  const std::string base(BaseNameOf(diff));
  const std::string_view diff_stem = StemOfName(base);
  const std::string list_stem = Turned(diff_stem, "DIFF", "LIST");
  const int diff_back = DayOfList(diff_stem, base, today)->days_back;
  std::string wanted;
  Status status = FirstLineOfFile(files, diff, &wanted);
  std::vector<std::string> names;
  if (status.ok()) status = NamesBeside(files, diff, &names);
  std::vector<Dated> lists;
  std::vector<Dated> diffs;
  const std::string folder = FolderPartOf(diff);
  if (status.ok())
    status = DatedFiles(files, folder, list_stem, names, today, diff_back, INT_MAX, &lists);
  if (status.ok())
    status = DatedFiles(files, folder, diff_stem, names, today, diff_back, INT_MAX, &diffs);
  if (!status.ok()) return status;
  for (const Dated& list : lists) {
    *chain = {list.name, {}};
    std::string first;
    status = FirstLineOfFile(files, list.name, &first);
    if (!status.ok()) {
      *failed = list.name;
      return status;
    }
    std::vector<Dated> between;
    for (const Dated& older : diffs)
      if (older.day.days_back < list.day.days_back) between.insert(between.begin(), older);
    std::string made;
    status = LinkDiffs(files, between, std::move(first), chain, &made, failed);
    if (!status.ok()) return status;
    if (made == wanted) {
      chain->diffs.push_back(diff);
      return Status::Ok();
    }
  }
  *failed = diff;
  return FollowsAnotherList(ByteView::Of(wanted), ": no such list here");
}

Status OpenChain(const FileOps& files, const ListChain& chain, std::size_t* failed_at,
                 std::unique_ptr<ByteSource>* list) {
  std::unique_ptr<ByteSource> made;
  Status status = OpenChainFile(files, chain.list, &made);
  if (!status.ok()) {
    *failed_at = 0;
    return status;
  }
  made = std::make_unique<ChainLinkSource>(std::move(made), 0, failed_at);
  for (std::size_t i = 0; i < chain.diffs.size(); ++i) {
    std::unique_ptr<ByteSource> diff;
    status = OpenChainFile(files, chain.diffs[i], &diff);
    if (!status.ok()) {
      made->Close();
      *failed_at = i + 1;
      return status;
    }
    made = std::make_unique<NodediffSource>(std::move(made), std::move(diff));
    made = std::make_unique<ChainLinkSource>(std::move(made), i + 1, failed_at);
  }
  *list = std::move(made);
  return Status::Ok();
}

const std::string& FileOfChain(const ListChain& chain, std::size_t at) {
  if (at == 0 || chain.diffs.empty()) return chain.list;
  if (at > chain.diffs.size()) return chain.diffs.back();
  return chain.diffs[at - 1];
}

std::string BuiltListName(const ListChain& chain, ByteView first_line, CalendarDay today) {
  const std::string& last = chain.diffs.back();
  const std::string last_base(BaseNameOf(last));
  std::optional<int> day = StatedDay(first_line);
  if (!day) day = DayOfList(StemOfName(last_base), last_base, today)->day;
  std::string number = std::to_string(*day);
  number.insert(0, 3 - number.size(), '0');
  return FolderPartOf(last) + std::string(StemOfName(BaseNameOf(chain.list))) + "." + number;
}

}  // namespace nodrix
