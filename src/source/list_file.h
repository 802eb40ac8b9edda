// The file a list is read from, as the user names it: a file by its name,
// or the standard input by "-".

#ifndef NODRIX_SOURCE_LIST_FILE_H_
#define NODRIX_SOURCE_LIST_FILE_H_

#include <memory>
#include <string>

#include "source/file_source.h"
#include "system/status.h"

namespace nodrix {

// The name that stands for the standard input.
inline constexpr char kStandardInputName[] = "-";

// Opens the list `name` for reading through `files` into *file: the
// standard input for "-" (held, not seekable), else the named file,
// seekable when `regular` says it is a regular file. Fails with the
// open's status.
Status OpenListFile(const FileOps& files, const std::string& name, bool regular,
                    std::unique_ptr<FileSource>* file);

}  // namespace nodrix

#endif  // NODRIX_SOURCE_LIST_FILE_H_
