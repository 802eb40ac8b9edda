/*
 * Copies the list into a temporary file while its reader pulls it, then judges that copy by what
 * the tee recorded. Stage comes first, and the source it stacks must be read to its end before
 * Keep, which relies on record_ for the first line, the CRC and the write status.
 */
#include "run/built_list.h"

#include <cstdint>
#include <optional>
#include <utility>

#include "output/staged_commit.h"
#include "source/crc_checked_source.h"

namespace nodrix {

Status BuiltList::Stage(const ListChain& chain, std::unique_ptr<ByteSource>* list) {
  const Status status = temp_.Create(chain.diffs.back(), /*beside_a_list=*/true);
  if (!status.ok()) return status;
  *list = std::make_unique<TeeSource>(std::move(*list), files_, temp_.handle(), &record_);
  return Status::Ok();
}

Status BuiltList::Keep(const ListChain& chain, CalendarDay today, std::string* name,
                       Kept* kept) {
  const ByteView first_line = ByteView::Of(record_.first_line);
  *name = BuiltListName(chain, first_line, today);
  *kept = Kept::kWritten;
  // A failed write of the copy is reported here, before the CRC is compared; *name is already set
  // by then.
  if (!record_.written.ok()) return record_.written;
  if (const std::optional<std::uint32_t> stated = StatedCrc(first_line);
      stated && *stated != record_.rest_crc) {
    *kept = Kept::kCrcMismatch;
    return temp_.Remove();
  }
  PathInfo info;
  if (const ErrorCode code = files_.query(name->c_str(), &info); code != 0)
    return Status::Failed("open", code).While("looking at", *name);
  if (info.kind != PathKind::kMissing) {
    *kept = Kept::kThereAlready;
    return temp_.Remove();
  }
  Committed committed = Committed::kReplaced;
  return CommitStaged(files_, &temp_, *name, false, &committed);
}

}  // namespace nodrix
