#include "source/tee_source.h"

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
  if (in_first_line_) NoteFirstLine(buffer, n);
  Write(buffer, n);
  return n;
}

void TeeSource::Write(const unsigned char* p, std::size_t n) {
  if (!record_->written.ok()) return;
  if (const ErrorCode code = WriteWhole(files_, file_, p, n); code != 0)
    record_->written = Status::Failed("write", code);
}

void TeeSource::NoteFirstLine(const unsigned char* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (p[i] == kCr || p[i] == kLf || p[i] == kCtrlZ) {
      in_first_line_ = false;
      return;
    }
    if (record_->first_line.size() < TeeRecord::kFirstLineRoom)
      record_->first_line.push_back(static_cast<char>(p[i]));
  }
}

}  // namespace nodrix
