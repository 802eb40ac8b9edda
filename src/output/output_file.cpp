#include "output/output_file.h"

#include <utility>

#include "output/old_output.h"
#include "output/staged_commit.h"
#include "output/way_to_write.h"
#include "system/file_ops.h"
#include "system/names.h"
#include "system/standard_streams.h"

namespace nodrix {

OutputFile::OutputFile(const FileOps& files, std::string_view name)
    : files_(files), name_(name) {
  if (name_ == kStandardOutputName) {
    found_ = LookUpStandardOutput(files_);
  } else if (!name_.empty()) {
    found_ = LookUpName(files_, name_);
  }
}

OutputFile::~OutputFile() { lines_.Drop(); }

bool OutputFile::to_standard_output() const {
  if (name_ == kStandardOutputName) return true;
  return found_.names_held && found_.held != kNoFile && found_.held == StandardOutput();
}

Status OutputFile::Abandon(Status failure) {
  lines_.Drop();
  if (temp_.exists()) temp_.Remove();
  turn_.Release();
  return failure;
}

Status OutputFile::OpenDirectly(bool replace) {
  FileHandle fd = kNoFile;
  const OpenFor how = replace ? OpenFor::kWrite : OpenFor::kAppend;
  if (const ErrorCode code = files_.open(name_.c_str(), how, &fd); code != 0)
    return Status::Failed("open", code);
  appending_ = !replace;
  lines_.Attach(files_, name_, fd);
  return Status::Ok();
}

Status OutputFile::TakeTurn(const std::function<void()>& before_waiting, bool* settled) {
  *settled = false;
  const std::string target = found_.path;
  Status status = turn_.Take(DirectoryOf(target), before_waiting);
  if (!status.ok()) return status;
  // A temporary file is made only in the folder's turn: one there now was
  // left by a run that was killed.
  status = temp_.Create(target);
  if (!status.ok()) return Abandon(std::move(status));
  RemoveTempFilesLeftBeside(files_, target, temp_.path());
  // While this run waited, another may have made, replaced or removed the
  // output, or given it another mode; links may lead elsewhere now.
  found_ = LookUpName(files_, name_);
  const PathKind kind = found_.info.kind;
  if (found_.names_held || found_.error != 0 || found_.path != target ||
      (kind != PathKind::kRegular && kind != PathKind::kMissing)) {
    // Decided again from the start, out of turn.
    lines_.Drop();
    status = temp_.Remove();
    turn_.Release();
    return status;
  }
  *settled = true;
  // Still staged; the mode may have changed while this run waited.
  WayToWrite way = WayToWrite::kStaged;
  status = ChooseWayToWrite(files_, name_, found_, &way);
  return status.ok() ? status : Abandon(std::move(status));
}

Status OutputFile::Open(bool replace, const std::function<void()>& before_waiting) {
  lines_.Drop();  // whatever was open before is given up
  appending_ = false;
  unchanged_ = false;
  // A run that decides again waits again, but says so once.
  bool said = false;
  const std::function<void()> say_once = [&] {
    if (!said && before_waiting) before_waiting();
    said = true;
  };
  for (;;) {
    WayToWrite way = WayToWrite::kStaged;
    Status status = ChooseWayToWrite(files_, name_, found_, &way);
    if (!status.ok()) return status;
    if (way == WayToWrite::kThroughHeldStream) {
      appending_ = !replace;
      lines_.AttachHeld(files_, name_, found_.held);
      return Status::Ok();
    }
    if (way == WayToWrite::kDirectly) return OpenDirectly(replace);
    bool settled = false;
    status = TakeTurn(say_once, &settled);
    if (!status.ok()) return status;
    if (settled) break;
  }
  // In its turn: the output is as the run that had the turn before left it.
  appending_ = found_.info.kind == PathKind::kRegular && !replace;
  const Status kept = KeepOldOutput(files_, found_.path, found_.info, appending_, temp_);
  if (!kept.ok()) return Abandon(kept);
  // The lines go through the temporary file's handle, which it keeps.
  lines_.AttachHeld(files_, name_, temp_.handle());
  return Status::Ok();
}

Status OutputFile::Commit() {
  unchanged_ = false;
  if (!temp_.exists()) return lines_.Close();
  // The lines are written out through the handle they were written
  // through, which the temporary file keeps open.
  Status status = lines_.Close();
  if (!status.ok()) return Abandon(std::move(status));
  Committed committed = Committed::kReplaced;
  const bool replacing = !appending_ && found_.info.kind == PathKind::kRegular;
  status = CommitStaged(files_, &temp_, found_.path, /*keep_if_same=*/replacing, &committed);
  unchanged_ = committed == Committed::kLeftAsItWas;
  turn_.Release();
  return status;
}

Status OutputFile::Discard() {
  const Status status = lines_.Close();
  if (!status.ok()) return Abandon(status);
  const Status removed = temp_.exists() ? temp_.Discard() : Status::Ok();
  turn_.Release();
  return removed;
}

}  // namespace nodrix
