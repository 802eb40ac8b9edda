#include "output/temp_file.h"

#include <string>
#include <vector>

#include "system/names.h"
#include "system/interrupts.h"

namespace nodrix {

namespace {

constexpr std::string_view kTempPrefix = ".nodrix-";
// A list built from diffs: no temporary file of a table.
constexpr std::string_view kListTempPrefix = ".nodrix-list-";
constexpr std::size_t kRandomPart = 6;  // the XXXXXX of the pattern

}  // namespace

TempFile::~TempFile() {
  if (exists()) Remove();
}

Status TempFile::Create(const std::string& target, bool beside_a_list) {
  const std::string_view prefix = beside_a_list ? kListTempPrefix : kTempPrefix;
  std::string pattern = DirectoryOf(target) + "/" + std::string(prefix) + "XXXXXX";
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

bool IsTempFileName(std::string_view name) {
  return name.size() == kTempPrefix.size() + kRandomPart && name.starts_with(kTempPrefix);
}

void RemoveTempFilesLeftBeside(const FileOps& files, const std::string& target,
                               const std::string& own) {
  const std::string folder = DirectoryOf(target);
  std::vector<std::string> names;
  if (files.list_directory(folder.c_str(), &names) != 0) return;
  for (const std::string& name : names) {
    const std::string path = folder + "/" + name;
    if (IsTempFileName(name) && path != own) files.remove(path.c_str());
  }
}

}  // namespace nodrix
