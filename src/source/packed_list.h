// A list as it travels: as it is, packed in a zip archive (NODELIST.Z22,
// holding NODELIST.122, maybe beside a README.TXT or FILE_ID.DIZ), or
// gzipped, the list or its zip archive (NODELIST.Z22.gz). The file's first
// bytes tell which (see packing.h), never its name; the list's bytes are
// then read through a source stacked on the file's, unpacked as they
// stream by, with no temporary file, and their first bytes checked to be a
// list's (see list_content.h).

#ifndef NODRIX_SOURCE_PACKED_LIST_H_
#define NODRIX_SOURCE_PACKED_LIST_H_

#include <memory>
#include <string_view>

#include "source/byte_source.h"
#include "source/random_access_source.h"
#include "system/status.h"

namespace nodrix {

// Sets *list to the source of the list's bytes in `file` (a FileSource, or
// bytes in memory), which it then owns: the file itself, its first bytes
// read again, when it is no archive; the list inside a zip archive (on a
// disk the member named as the archive where it holds several, see
// zip_directory.h; from a pipe its first file); the inflated bytes of a
// gzip file, or the list of the zip archive they are, read as from a pipe.
// `name` is the file's name as the user gave it. Returns the file's
// failure to be read, or the refusal of an archive nodrix does not read
// (another packer's, an encrypted member, a member or gzip file that is
// itself packed: "the archive holds a zip archive (NODELIST.Z22): unpack
// the list first") or finds damaged, with its reason; *list is then empty.
// Damage found later, as the list is read (a CRC-32 that does not match),
// fails *list, as do first bytes that are no list's (an HTML page, binary
// data), refused before any byte is given.
Status OpenPackedList(std::unique_ptr<RandomAccessSource> file, std::string_view name,
                      std::unique_ptr<ByteSource>* list);

}  // namespace nodrix

#endif  // NODRIX_SOURCE_PACKED_LIST_H_
