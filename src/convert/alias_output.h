// The converters' one way to write an entry: its alias line, built from
// the template straight into the output's write buffer.

#ifndef NODRIX_CONVERT_ALIAS_OUTPUT_H_
#define NODRIX_CONVERT_ALIAS_OUTPUT_H_

#include "entry/entry_fields.h"
#include "entry/template.h"
#include "textfile/line_writer.h"

namespace nodrix {

// Writes the alias line of `fields`, built in place in the write buffer of
// `output`. A failure is kept as the output's status.
inline void WriteAliasLine(const Template& pattern, const EntryFields& fields, LineWriter* output) {
  output->EndLine(BuildAliasLine(pattern, fields, output->BeginLine()));
}

}  // namespace nodrix

#endif  // NODRIX_CONVERT_ALIAS_OUTPUT_H_
