// The directory at the end of a zip archive on a disk, read to find which
// member is the list: the archive's only file, or, where it holds several
// (a README.TXT, a FILE_ID.DIZ beside the list), the one named as the
// archive is, up to the first '.' of each name and without regard to case:
// NODELIST.122 in NODELIST.Z22. Folders are no files.

#ifndef NODRIX_SOURCE_ZIP_DIRECTORY_H_
#define NODRIX_SOURCE_ZIP_DIRECTORY_H_

#include <string_view>

#include "source/random_access_source.h"
#include "source/zip_entry.h"
#include "system/status.h"

namespace nodrix {

// Reads the directory of the zip archive `file` (at any offset, through
// ReadAt) and sets *list to the list's entry; `archive_name` is the
// archive's name as the user gave it. A zip64 archive's directory is
// where its zip64 end record says. Fails with the file's status when a
// read fails, and is refused when the archive is cut short or damaged, is
// split, holds no file, or holds several of which none or more than one
// is named as the archive (the reason names them), and when the list
// cannot be read (see CheckReadable).
// REQUIRES: file->seekable().
Status FindListInDirectory(RandomAccessSource* file, std::string_view archive_name, ZipEntry* list);

}  // namespace nodrix

#endif  // NODRIX_SOURCE_ZIP_DIRECTORY_H_
