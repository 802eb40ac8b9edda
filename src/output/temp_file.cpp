#include "output/temp_file.h"

#include <cerrno>

#include "system/file_system.h"
#include "system/interrupts.h"

namespace nodrix {

TempFile::~TempFile() {
  if (exists()) Remove();
}

Status TempFile::Create(const std::string& target) {
  std::string pattern = DirectoryOf(target) + "/.nodrix-XXXXXX";
  // Made and recorded for the interrupt handler as one step.
  InterruptHold hold;
  const FileHandle fd = file_ops.create_temp(pattern.data());
  if (fd == kNoFile)
    return Status::FromErrno("create").While("creating a temporary file in", DirectoryOf(target));
  path_ = pattern;
  fd_ = fd;
  SetInterruptTemp(path_);
  return Status::Ok();
}

Status TempFile::Sync() {
  if (file_ops.sync_data(fd_) != 0)
    return Status::FromErrno("sync").While("writing to the disk", path_);
  return Status::Ok();
}

Status TempFile::Close() {
  const FileHandle fd = fd_;
  fd_ = kNoFile;
  if (file_ops.close(fd) != 0) return Status::FromErrno("close");
  return Status::Ok();
}

Status TempFile::PutInPlaceOf(const std::string& target) {
  InterruptHold hold;
  if (file_ops.rename(path_.c_str(), target.c_str()) != 0)
    return Status::FromErrno("rename").While("replacing the output with", path_);
  path_.clear();
  SetInterruptTemp({});
  return Status::Ok();
}

Status TempFile::Remove() {
  if (fd_ != kNoFile) {
    file_ops.close(fd_);
    fd_ = kNoFile;
  }
  InterruptHold hold;
  const bool removed = file_ops.remove(path_.c_str()) == 0;
  const int code = errno;
  const std::string path = path_;
  path_.clear();
  SetInterruptTemp({});
  if (!removed) return Status::Failed("remove", code).While("removing", path);
  return Status::Ok();
}

}  // namespace nodrix
