// The nodelist converter: finds the net, the region, or with "00" every
// section of a nodelist, turns each line of it into an alias line with the
// node template, writes a separator line between sections, and stops at the
// end of the requested section. A net ends at the next "Host,", "Region,"
// or "Zone," line, a region at the next "Region," or "Zone," line; with
// "00" every zone, region and net is a section of its own.

#ifndef NODRIX_CONVERT_NODELIST_H_
#define NODRIX_CONVERT_NODELIST_H_

namespace nodrix {

struct RunContext;

// Converts the section that ctx->Selector names, reading the open input and
// writing the open output; sets AnyEntry when an entry is written. A
// selector that matches no header converts nothing. File failures surface
// as the pending error.
void ConvertNodelist(RunContext* ctx);

}  // namespace nodrix

#endif  // NODRIX_CONVERT_NODELIST_H_
