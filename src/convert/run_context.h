// RunContext: what a run gives each converter it enters, built once for
// the run: the selectors, the writer of the table the entries go to (with
// its format and templates), the list's place among the run's lists and
// the file seam.
// An option that a converter needs is a member here.

#ifndef NODRIX_CONVERT_RUN_CONTEXT_H_
#define NODRIX_CONVERT_RUN_CONTEXT_H_

#include <span>

#include "bytes/byte_view.h"
#include "convert/list_place.h"
#include "convert/entry_writer.h"
#include "system/file_ops.h"

namespace nodrix {

struct RunContext {
  // Nets, regions, zones or "00", views that outlive the context; none:
  // every boss of a point list. The nodelist converter requires one.
  std::span<const ByteView> selectors;
  // The writer of the open table the entries are written to; a failure to
  // write is kept as the status of its output (line_writer.h).
  EntryWriter* entries = nullptr;
  // The place of the list being converted among the run's lists.
  ListPlace place;
  // The platform the files are reached through; the run sets it.
  const FileOps* files = nullptr;
};

}  // namespace nodrix

#endif  // NODRIX_CONVERT_RUN_CONTEXT_H_
