// Template expansion: an alias line is the entry's address, one blank, and
// a template whose macros ("&node", "&fullname", ...) are replaced by the
// entry's fields. Each macro is replaced once, at its first occurrence in
// the whole line, in a fixed order per kind of entry; every insertion is cut
// at 255 bytes. These rules decide the output in every unusual case.

#ifndef NODRIX_ENTRY_TEMPLATE_H_
#define NODRIX_ENTRY_TEMPLATE_H_

#include "entry/entry_fields.h"
#include "textfile/short_text.h"

namespace nodrix {

struct RunContext;

enum class EntryKind { kPoint, kNode };

// Hard-blank converts both templates of the run, once, after the
// configuration has been read.
void PrepareTemplates(RunContext* ctx);

// Builds into `line` the alias line of an entry: `address`, a blank and
// `pattern` with its macros replaced in the order of `kind`. Works out
// `fields->Surname` when the line asks for it. Cannot fail.
void BuildAliasLine(const ShortText& address, const ShortText& pattern, EntryKind kind,
                    EntryFields* fields, ShortText* line);

}  // namespace nodrix

#endif  // NODRIX_ENTRY_TEMPLATE_H_
