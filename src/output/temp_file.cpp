#include "output/temp_file.h"

#include "system/names.h"
#include "system/interrupts.h"

namespace nodrix {

TempFile::~TempFile() {
  if (exists()) Remove();
}

Status TempFile::Create(const std::string& target) {
  std::string pattern = DirectoryOf(target) + "/.nodrix-XXXXXX";
  // Made and recorded for the interrupt handler as one step.
  InterruptHold hold;
  FileHandle fd = kNoFile;
  if (const ErrorCode code = files_.create_temp(pattern.data(), &fd); code != 0)
    return Status::Failed("create", code)
        .While("creating a temporary file in", DirectoryOf(target));
  path_ = pattern;
  fd_ = fd;
  RecordInterruptTemp(path_);
  return Status::Ok();
}

Status TempFile::Sync() {
  if (const ErrorCode code = files_.sync_data(fd_); code != 0)
    return Status::Failed("sync", code).While("writing to the disk", path_);
  return Status::Ok();
}

Status TempFile::Close() {
  const FileHandle fd = fd_;
  fd_ = kNoFile;
  if (const ErrorCode code = files_.close(fd); code != 0) return Status::Failed("close", code);
  return Status::Ok();
}

Status TempFile::PutInPlaceOf(const std::string& target) {
  InterruptHold hold;
  if (const ErrorCode code = files_.rename(path_.c_str(), target.c_str()); code != 0)
    return Status::Failed("rename", code).While("replacing the output with", path_);
  ForgetInterruptTemp(path_);
  path_.clear();
  return Status::Ok();
}

Status TempFile::Remove() {
  if (fd_ != kNoFile) {
    files_.close(fd_);
    fd_ = kNoFile;
  }
  InterruptHold hold;
  const ErrorCode code = files_.remove(path_.c_str());
  const std::string path = path_;
  ForgetInterruptTemp(path_);
  path_.clear();
  if (code != 0) return Status::Failed("remove", code).While("removing", path);
  return Status::Ok();
}

Status TempFile::Discard() {
  const Status closed = Close();
  const Status removed = Remove();
  return closed.ok() ? removed : closed;
}

}  // namespace nodrix
