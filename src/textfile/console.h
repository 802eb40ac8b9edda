// The console: the lines nodrix shows, on the standard output, or on the
// stream SetConsoleStream chose. Each write goes out at once, a line of at
// most 255 bytes in one call with its line end (LF on POSIX, CR LF on
// Windows: ConsoleLineEnd), so that the console shows whole lines; a failure to write is ignored, so that a closed console
// never disturbs a run.

#ifndef NODRIX_TEXTFILE_CONSOLE_H_
#define NODRIX_TEXTFILE_CONSOLE_H_

#include <string_view>

#include "system/file_ops.h"

namespace nodrix {

// Writes the bytes to the console as they are; a failure is ignored.
void ConsoleWrite(std::string_view text);
// Writes the bytes to the console followed by the platform's line end; a
// failure is ignored.
void ConsoleWriteLine(std::string_view text = {});
// Makes the console write to `stream`, another standard stream the process
// holds (the standard error), from now on; the lines written before stay
// where they went. With a stream of kNoFile the console's lines are
// dropped.
void SetConsoleStream(FileHandle stream);

}  // namespace nodrix

#endif  // NODRIX_TEXTFILE_CONSOLE_H_
