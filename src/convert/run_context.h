// RunContext: what a run gives each converter it enters, built once for
// the run: the prepared templates, the selectors, the table the alias
// lines go to, the list's place among the run's lists and the file seam.
// An option that a converter needs is a member here.

#ifndef NODRIX_CONVERT_RUN_CONTEXT_H_
#define NODRIX_CONVERT_RUN_CONTEXT_H_

#include <span>

#include "bytes/byte_view.h"
#include "convert/list_place.h"
#include "entry/template.h"
#include "system/file_ops.h"
#include "textfile/line_writer.h"

namespace nodrix {

struct RunContext {
  Template node_template;   // prepared for EntryKind::kNode
  Template point_template;  // prepared for EntryKind::kPoint
  // Nets, regions, zones or "00", views that outlive the context; none:
  // every boss of a point list. The nodelist converter requires one.
  std::span<const ByteView> selectors;
  // The open table the alias lines are written to; its failure is kept as
  // its status (line_writer.h).
  LineWriter* output = nullptr;
  // The place of the list being converted among the run's lists.
  ListPlace place;
  // The platform the files are reached through; the run sets it.
  const FileOps* files = nullptr;
};

}  // namespace nodrix

#endif  // NODRIX_CONVERT_RUN_CONTEXT_H_
