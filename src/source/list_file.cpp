/*
 * Turns a list's name into an open FileSource, standard input or named file; when the open fails,
 * *file stays as it was.
 */
#include "source/list_file.h"

#include "system/file_ops.h"
#include "system/standard_streams.h"

namespace nodrix {

Status OpenListFile(const FileOps& files, const std::string& name, bool regular,
                    std::unique_ptr<FileSource>* file) {
  // Compared before any open, so a file really named "-" needs a path such as "./-".
  if (name == kStandardInputName) {
    *file = std::make_unique<FileSource>(files, StandardInput(), /*held=*/true, /*seekable=*/false);
    return Status::Ok();
  }
  FileHandle handle = kNoFile;
  if (const ErrorCode code = files.open(name.c_str(), OpenFor::kRead, &handle); code != 0)
    return Status::Failed("open", code);
  *file = std::make_unique<FileSource>(files, handle, /*held=*/false, regular);
  return Status::Ok();
}

}  // namespace nodrix
