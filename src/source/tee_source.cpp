/*
 * Passes each piece read from the list to the caller unchanged, after noting it and writing it to
 * the file. The phase outlives a call, so line ends are found wherever reads split the data. A
 * Ctrl-Z stops only the noting: later bytes are still written and passed on.
 */
#include "source/tee_source.h"

#include <cstring>

#include "bytes/crc16.h"
#include "bytes/text_bytes.h"

namespace nodrix {

std::size_t TeeSource::Read(unsigned char* buffer, std::size_t count) {
  if (!status().ok()) return 0;
  const std::size_t n = list_->Read(buffer, count);
  if (n == 0) {
    if (!list_->status().ok()) return Fail(list_->status());
    record_->ended = true;
    return 0;
  }
  Note(buffer, n);
  Write(buffer, n);
  return n;
}

void TeeSource::Write(const unsigned char* p, std::size_t n) {
  // After one failure nothing more is written, so the first error code stays.
  if (!record_->written.ok()) return;
  if (const ErrorCode code = WriteWhole(files_, file_, p, n); code != 0)
    record_->written = Status::Failed("write", code);
}

void TeeSource::Note(const unsigned char* p, std::size_t n) {
  for (std::size_t i = 0; i < n && phase_ != Phase::kEnded;) {
    switch (phase_) {
      case Phase::kFirstLine:
        i += NoteFirstLine(p + i, n - i);
        break;
      case Phase::kLineEnd:
        // With "a\r" in one read and "\nb" in the next, the LF is skipped here; any other byte is
        // left for kRest to sum.
        if (p[i] == kLf) ++i;
        phase_ = Phase::kRest;
        break;
      case Phase::kRest: {
        const auto* end = static_cast<const unsigned char*>(std::memchr(p + i, kCtrlZ, n - i));
        const std::size_t rest = end == nullptr ? n - i : static_cast<std::size_t>(end - (p + i));
        record_->rest_crc = Crc16Update(record_->rest_crc, p + i, rest);
        i += rest;
        if (end != nullptr) phase_ = Phase::kEnded;
        break;
      }
      case Phase::kEnded:
        break;
    }
  }
}

std::size_t TeeSource::NoteFirstLine(const unsigned char* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (p[i] == kCr || p[i] == kLf || p[i] == kCtrlZ) {
      phase_ = p[i] == kCr ? Phase::kLineEnd : p[i] == kLf ? Phase::kRest : Phase::kEnded;
      return i + 1;
    }
    // Bytes beyond the room are dropped but still scanned for the line end.
    if (record_->first_line.size() < TeeRecord::kFirstLineRoom)
      record_->first_line.push_back(static_cast<char>(p[i]));
  }
  return n;
}

}  // namespace nodrix
