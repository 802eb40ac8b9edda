/*
 * Cuts text into writes on the console's stream. A line that fits the stack buffer is joined to
 * its line end and sent together; longer text goes out chunk by chunk, its end in a separate
 * write. Both paths finish in WriteThrough, which reports nothing back, so a failed chunk does not
 * keep the next from being tried.
 */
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

}  // namespace

void Console::WriteThrough(const unsigned char* p, std::size_t left) const {
  while (left > 0) {
    std::size_t n = 0;
    const ErrorCode code =
        RetryInterrupted([&] { return WriteConsoleText(*files_, stream_, p, left, &n); });
    // Zero bytes taken without an error must stop the loop too, or `left` would never shrink.
    if (code != 0 || n == 0) return;
    p += n;
    left -= n;
  }
}

void Console::Write(std::string_view text) const {
  if (stream_ == kNoFile) return;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  std::size_t left = text.size();
  while (left > 0) {
    const std::size_t take = std::min(left, kConsoleChunk);
    WriteThrough(p, take);
    p += take;
    left -= take;
  }
}

void Console::WriteLine(std::string_view text) const {
  if (text.size() > ShortText::kCapacity) {
    Write(text);
    Write(ConsoleLineEnd());
    return;
  }
  if (stream_ == kNoFile) return;
  const std::string_view end = ConsoleLineEnd();
  // The two extra bytes leave room for CR LF after a full-length text.
  unsigned char line[ShortText::kCapacity + 2];
  if (!text.empty()) std::memcpy(line, text.data(), text.size());
  std::memcpy(line + text.size(), end.data(), end.size());
  WriteThrough(line, text.size() + end.size());
}

}  // namespace nodrix
