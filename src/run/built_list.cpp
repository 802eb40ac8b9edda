#include "run/built_list.h"

#include <utility>

#include "output/staged_commit.h"

namespace nodrix {

Status BuiltList::Stage(const ListChain& chain, std::unique_ptr<ByteSource>* list) {
  const Status status = temp_.Create(chain.diffs.back());
  if (!status.ok()) return status;
  *list = std::make_unique<TeeSource>(std::move(*list), files_, temp_.handle(), &record_);
  return Status::Ok();
}

Status BuiltList::Keep(const ListChain& chain, CalendarDay today, std::string* name,
                       bool* there_already) {
  *name = BuiltListName(chain, ByteView::Of(record_.first_line), today);
  *there_already = false;
  if (!record_.written.ok()) return record_.written;
  PathInfo info;
  if (const ErrorCode code = files_.query(name->c_str(), &info); code != 0)
    return Status::Failed("open", code).While("looking at", *name);
  if (info.kind != PathKind::kMissing) {
    *there_already = true;
    return temp_.Remove();
  }
  Committed committed = Committed::kReplaced;
  return CommitStaged(files_, &temp_, *name, false, &committed);
}

}  // namespace nodrix
