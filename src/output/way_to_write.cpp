#include "output/way_to_write.h"

#include <cerrno>
#include <string>

#include "system/file_ops.h"

namespace nodrix {

namespace {

// The refusal of an output, not held, that leads to `found`, or ok.
Status Refusal(const FileOps& files, const std::string& name, const NameTarget& found) {
  // An output that may exist cannot be replaced keeping what it had.
  if (found.error != 0) return Status::Failed("stat", found.error);
  const PathInfo& old = found.info;
  if (old.kind == PathKind::kDirectory) return Status::Failed("open", EISDIR);
  // A file made read-only is kept from being replaced, as from `>`.
  if (old.kind == PathKind::kRegular) {
    if (const ErrorCode code = files.may_write(name.c_str()); code != 0)
      return Status::Failed("open", code);
  }
  return Status::Ok();
}

}  // namespace

Status ChooseWayToWrite(const FileOps& files, std::string_view name, const NameTarget& found,
                        WayToWrite* way) {
  if (name.empty()) return Status::Failed("open", ENOENT);
  // A standard stream is written where it stands: a file the shell opened
  // for appending keeps its bytes, and the console lines already in it stay.
  if (found.names_held) {
    if (found.held == kNoFile) return Status::Failed("open", EBADF);
    *way = WayToWrite::kThroughHeldStream;
    return Status::Ok();
  }
  const Status refusal = Refusal(files, std::string(name), found);
  if (!refusal.ok()) return refusal;
  if (found.info.kind == PathKind::kOther) {
    *way = WayToWrite::kDirectly;
    return Status::Ok();
  }
  if (found.path.empty()) return Status::Failed("open", ELOOP);
  *way = WayToWrite::kStaged;
  return Status::Ok();
}

}  // namespace nodrix
