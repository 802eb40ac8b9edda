#include "source/crc_checked_source.h"

#include <cstring>
#include <string>

#include "bytes/crc16.h"
#include "bytes/line_ends.h"
#include "bytes/text_bytes.h"

namespace nodrix {

namespace {

constexpr unsigned char kCrLf[2] = {kCr, kLf};

bool IsBlank(unsigned char b) { return b == ' ' || b == '\t'; }

std::string CrcMismatch(std::uint16_t computed, std::uint32_t stated) {
  return "the list's CRC is " + std::to_string(computed) + ", its first line says " +
         std::to_string(stated) +
         ": it is damaged or cut short (--no-crc converts it as it is)";
}

}  // namespace

std::optional<std::uint32_t> StatedCrc(ByteView line) {
  if (line.size < 2 || line[0] != ';' || line[1] != 'A') return std::nullopt;
  std::size_t colon = line.size;
  while (colon > 0 && line[colon - 1] != ':') --colon;
  if (colon == 0) return std::nullopt;
  std::size_t i = colon;
  while (i < line.size && IsBlank(line[i])) ++i;
  std::uint32_t value = 0;
  std::size_t digits = 0;
  for (; i < line.size && line[i] >= '0' && line[i] <= '9'; ++i, ++digits)
    value = value * 10 + (line[i] - '0');
  while (i < line.size && IsBlank(line[i])) ++i;
  // Counting the digits accepts leading zeros (00017 gives 17) and rejects a longer number, whose
  // value may have wrapped.
  if (digits != 5 || i != line.size) return std::nullopt;
  return value;
}

std::size_t CrcCheckedSource::Read(unsigned char* buffer, std::size_t count) {
  if (!status().ok()) return 0;
  const std::size_t n = list_->Read(buffer, count);
  if (n == 0) {
    // An inner failure is passed on before Finish runs, so a list that could not be read is not
    // reported as a CRC mismatch.
    if (!list_->status().ok()) return Fail(list_->status());
    Finish();
    return 0;
  }
  if (phase_ != Phase::kPassing && !Take(buffer, n)) return 0;
  return n;
}

Status CrcCheckedSource::Close() { return CloseStacked(list_->Close()); }

bool CrcCheckedSource::Take(const unsigned char* p, std::size_t n) {
  std::size_t i = 0;
  if (phase_ == Phase::kFirstLine) i = TakeFirstLine(p, n);
  // The CR may have ended the previous read, so its LF is dropped here, before summing starts. A
  // Ctrl-Z instead means an empty body, whose CRC is 0.
  if (phase_ == Phase::kLineEnd && i < n && p[i] != kCtrlZ) {
    if (p[i] == kLf) ++i;
    phase_ = Phase::kSumming;
  }
  if (phase_ == Phase::kSumming) i += Sum(p + i, n - i);
  // A Ctrl-Z ends the data: what follows it is never read as the list.
  if (i < n && p[i] == kCtrlZ) return Finish();
  return true;
}

std::size_t CrcCheckedSource::TakeFirstLine(const unsigned char* p, std::size_t n) {
  std::size_t i = 0;
  while (i < n && p[i] != kCr && p[i] != kLf && p[i] != kCtrlZ) ++i;
  const std::size_t room = kFirstLineRoom - first_size_;
  if (i > room) first_too_long_ = true;
  std::memcpy(first_ + first_size_, p, std::min(i, room));
  first_size_ += std::min(i, room);
  if (i == n || p[i] == kCtrlZ) return i;
  // The line is whole: does it state a CRC?
  ByteView line{first_, first_size_};
  line = WithoutByteOrderMark(line);
  const std::optional<std::uint32_t> stated =
      first_too_long_ ? std::nullopt : StatedCrc(line);
  if (!stated) {
    phase_ = Phase::kPassing;
    return n;
  }
  stated_ = *stated;
  phase_ = p[i] == kCr ? Phase::kLineEnd : Phase::kSumming;
  return i + 1;
}

std::size_t CrcCheckedSource::Sum(const unsigned char* p, std::size_t n) {
  if (n == 0) return 0;
  std::size_t i = 0;
  // A CR that ended the last read, with no LF now after it, was a lone CR.
  if (after_cr_ && p[0] != kLf) {
    crc_ = Crc16Update(crc_, kCrLf + 1, 1);
    after_cr_ = false;
  }
  for (;;) {
    // A CR in the last place is not reported as lone, since its LF may open the next read: "a\r"
    // then "\nb" sums as a, CR, LF, b.
    const std::size_t k = i + FindUnpairedLineEndOrCtrlZ(p + i, n - i, after_cr_);
    crc_ = Crc16Update(crc_, p + i, k - i);
    if (k == n) break;
    if (p[k] == kCtrlZ) {
      // A CR right before it was found lone, and summed so, on the way.
      after_cr_ = false;
      return k;
    }
    // A lone CR or a lone LF counts as CR LF.
    crc_ = Crc16Update(crc_, kCrLf, 2);
    i = k + 1;
    after_cr_ = false;
  }
  after_cr_ = p[n - 1] == kCr;
  return n;
}

bool CrcCheckedSource::Finish() {
  if (phase_ == Phase::kPassing) return true;
  if (phase_ == Phase::kFirstLine) {
    // The data ended within the first line: it is whole now.
    const unsigned char none = kLf;
    // The made-up LF gets the line parsed: ";A x : 00000" alone then matches, its empty rest
    // having CRC 0.
    TakeFirstLine(&none, 1);
    if (phase_ == Phase::kPassing) return true;
  }
  if (after_cr_) crc_ = Crc16Update(crc_, kCrLf + 1, 1);
  after_cr_ = false;
  // Set before the comparison, so a later Finish adds nothing; a mismatch lives on in the status.
  phase_ = Phase::kPassing;
  if (crc_ == stated_) return true;
  Fail(Status::Refused(CrcMismatch(crc_, stated_)));
  return false;
}

}  // namespace nodrix
