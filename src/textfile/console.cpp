#include "textfile/console.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "bytes/short_text.h"
#include "system/standard_streams.h"

namespace nodrix {

namespace {

// The most bytes of a long text given to one write.
constexpr std::size_t kConsoleChunk = 1024;

// The stream the console writes to: the standard output unless
// SetConsoleStream chose another.
struct ConsoleStream {
  bool chosen = false;
  FileHandle handle = kNoFile;
};

ConsoleStream console_stream;

FileHandle Stream() {
  if (!console_stream.chosen) {
    console_stream.handle = StandardOutput();
    console_stream.chosen = true;
  }
  return console_stream.handle;
}

// Writes the `left` bytes at `p` to `stream` until all are taken or a
// write fails.
void WriteThrough(FileHandle stream, const unsigned char* p, std::size_t left) {
  while (left > 0) {
    std::size_t n = 0;
    const ErrorCode code = RetryInterrupted([&] { return WriteConsoleText(stream, p, left, &n); });
    if (code != 0 || n == 0) return;
    p += n;
    left -= n;
  }
}

}  // namespace

void ConsoleWrite(std::string_view text) {
  const FileHandle stream = Stream();
  if (stream == kNoFile) return;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t left = text.size();
  while (left > 0) {
    const std::size_t take = std::min(left, kConsoleChunk);
    WriteThrough(stream, p, take);
    p += take;
    left -= take;
  }
}

void ConsoleWriteLine(std::string_view text) {
  if (text.size() > ShortText::kCapacity) {
    ConsoleWrite(text);
    ConsoleWrite(ConsoleLineEnd());
    return;
  }
  const FileHandle stream = Stream();
  if (stream == kNoFile) return;
  const std::string_view end = ConsoleLineEnd();
  unsigned char line[ShortText::kCapacity + 2];
  if (!text.empty()) std::memcpy(line, text.data(), text.size());
  std::memcpy(line + text.size(), end.data(), end.size());
  WriteThrough(stream, line, text.size() + end.size());
}

void SetConsoleStream(FileHandle stream) {
  console_stream.handle = stream;
  console_stream.chosen = true;
}

}  // namespace nodrix
