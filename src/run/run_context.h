// RunContext: everything one run of nodrix works on, from the command line
// to the last line written. It lives for the whole run; the configuration
// reader, the template expansion and the converters read and change it.

#ifndef NODRIX_RUN_RUN_CONTEXT_H_
#define NODRIX_RUN_RUN_CONTEXT_H_

#include "convert/section_selector.h"
#include "entry/entry_fields.h"
#include "textfile/short_text.h"
#include "textfile/text_file.h"

namespace nodrix {

inline constexpr char kDefaultPointTemplate[] = "&node.&point &fullname";
inline constexpr char kDefaultNodeTemplate[] = "&node &fullname";

struct RunContext {
  RunContext() {
    PointTemplate.Assign(kDefaultPointTemplate);
    NodeTemplate.Assign(kDefaultNodeTemplate);
  }

  ShortText PointTemplate;
  ShortText NodeTemplate;
  bool ReRecording = true;  // replace an existing output (or append: false)
  bool AnyEntry = false;    // an alias line was produced
  ShortText Selector;       // net or region number, or "00"; empty: points
  EntryFields Fields;
  SectionSelector Section;
  ShortText LineBuffer;     // the working line: read, taken apart, rebuilt
  TextFile Input;
  TextFile Output;
};

}  // namespace nodrix

#endif  // NODRIX_RUN_RUN_CONTEXT_H_
