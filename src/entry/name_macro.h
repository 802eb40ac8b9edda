// The macro of an entry: the word a reader's user types in place of the
// sysop's name and address. It is the name without the blanks,
// underscores, hard blanks and tabs between its words, its ASCII letters
// in lower case and its other bytes kept, cut to fit a reader's field
// (19 bytes): "Ann Lee" gives "annlee".

#ifndef NODRIX_ENTRY_NAME_MACRO_H_
#define NODRIX_ENTRY_NAME_MACRO_H_

#include <cstddef>

#include "bytes/byte_view.h"
#include "bytes/code_pages.h"

namespace nodrix {

// The most bytes a macro holds.
inline constexpr std::size_t kMostMacroBytes = 19;

// Writes the macro of `full_name` to `out` and returns its size: at most
// `most` bytes (at most kMostMacroBytes), never cutting a character in
// two; with a code page, its other bytes in UTF-8. Cannot fail.
std::size_t MacroOfName(ByteView full_name, CodePage page, std::size_t most, unsigned char* out);

}  // namespace nodrix

#endif  // NODRIX_ENTRY_NAME_MACRO_H_
