// Code pages: the character sets a list's names may be written in, and the
// UTF-8 each of their bytes becomes. A table may be written in UTF-8 for a
// mail reader that reads it so: each byte 0x80-0xFF of a name is written as
// the UTF-8 of the character it is in the list's code page. Bytes below 0x80
// are ASCII in every page here and are written as they are.
//
// Each page is a table of the 128 characters of bytes 0x80-0xFF, written out
// in the source; the UTF-8 of each is made from it by the compiler. Nothing
// of the system's locale or a conversion library is used, so the program
// writes the same bytes on every platform.

#ifndef NODRIX_BYTES_CODE_PAGES_H_
#define NODRIX_BYTES_CODE_PAGES_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace nodrix {

// The code page of a list's names. kNone: the bytes are written as they are.
enum class CodePage : std::uint8_t { kNone, kCp437, kCp850, kCp866, kKoi8R, kLatin1 };

// The most bytes that PutUtf8 writes for one byte.
inline constexpr std::size_t kMostUtf8Bytes = 3;

// Sets `*page` to the page called `name` ("cp437", "cp850", "cp866",
// "koi8-r" or "latin1", in lower or upper case ASCII letters) and returns
// true; returns false, leaving `*page` as it was, for any other name.
bool CodePageNamed(std::string_view name, CodePage* page);

// The names CodePageNamed knows, "cp437, cp850, cp866, koi8-r, latin1", for
// a line that refuses another.
std::string_view CodePageNames();

// Writes to `out` the UTF-8 of the character `byte` is in `page` (1 to 3
// bytes) and returns how many it wrote. A byte below 0x80, or any byte with
// kNone, is written as it is. Cannot fail.
std::size_t PutUtf8(CodePage page, unsigned char byte, unsigned char* out);

// Writes to `out` the UTF-8 of the `size` bytes at `text`, each as PutUtf8
// writes it, and returns how many bytes it wrote. `out` must have room for
// kMostUtf8Bytes * size bytes and must not overlap `text`. Cannot fail.
std::size_t PutUtf8Text(CodePage page, const unsigned char* text, std::size_t size,
                        unsigned char* out);

}  // namespace nodrix

#endif  // NODRIX_BYTES_CODE_PAGES_H_
