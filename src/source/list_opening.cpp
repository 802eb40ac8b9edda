/*
 * Watches the first two lines of a list as its bytes pass through unchanged, then judges them.
 * Read hands each piece to Watch, which feeds Note byte by byte; phase_ moves through mark, first
 * line and second line to kKnown, after which nothing more is looked at. The state lives in
 * members because a piece may end anywhere, and the findings go to *opening_, which
 * CheckListOpening weighs once the reading is over.
 */
#include "source/list_opening.h"

#include "bytes/text_bytes.h"

namespace nodrix {

namespace {

bool EndsLine(unsigned char byte) { return byte == kCr || byte == kLf; }

bool IsDigit(unsigned char byte) { return byte >= '0' && byte <= '9'; }

// True when `byte` may stand at `at` of a nodediff's command.
bool FitsCommand(unsigned char byte, std::size_t at) {
  if (at == 0) return byte == 'A' || byte == 'C' || byte == 'D';
  return IsDigit(byte);
}

}  // namespace

Status CheckListOpening(const ListOpening& opening, const Status& read) {
  // The source's own failure goes first, since it may be why little was seen. Any other failure in
  // `read` waits until the list is known to be neither empty nor a nodediff.
  if (opening.source_failed && !read.ok()) return read;
  if (!opening.any_byte) return Status::Refused("the list is empty");
  if (opening.nodediff_command) {
    return Status::Refused(
        "a nodediff: apply it to the nodelist it changes, then convert that");
  }
  if (!read.ok()) return read;
  // A lone first line is refused just when it is a comment; a single line such as "Boss,2:461/1"
  // passes.
  if (opening.first_line_comment && !opening.second_line)
    return Status::Refused("the list holds its first line alone: it is cut short");
  return Status::Ok();
}

std::size_t ListOpeningSource::Read(unsigned char* buffer, std::size_t count) {
  if (!status().ok()) return 0;
  const std::size_t n = list_->Read(buffer, count);
  if (n == 0) {
    if (!list_->status().ok()) {
      opening_->source_failed = true;
      return Fail(list_->status());
    }
    // A second line may lack its line end: "D5" at the very end is still judged.
    if (phase_ != Phase::kKnown) End();
    return 0;
  }
  if (phase_ != Phase::kKnown) Watch(buffer, n);
  return n;
}

Status ListOpeningSource::Close() {
  const Status closed = list_->Close();
  if (!closed.ok()) opening_->source_failed = true;
  return CloseStacked(closed);
}

void ListOpeningSource::Watch(const unsigned char* p, std::size_t n) {
  for (std::size_t i = 0; i < n && phase_ != Phase::kKnown; ++i) {
    // The rest of the first line, once its first byte is known, in one go.
    if (phase_ == Phase::kFirstLine && opening_->any_byte) {
      while (i < n && !EndsLine(p[i]) && p[i] != kCtrlZ) ++i;
      // The piece ended within the first line, so there is no p[i] to note; the phase stays for
      // the next piece.
      if (i == n) break;
    }
    Note(p[i]);
  }
}

void ListOpeningSource::Note(unsigned char byte) {
  switch (phase_) {
    case Phase::kMark:
      if (mark_bytes_ < sizeof kByteOrderMark && byte == kByteOrderMark[mark_bytes_]) {
        // A whole mark does not set any_byte, so a list of a mark alone counts as empty.
        if (++mark_bytes_ == sizeof kByteOrderMark) phase_ = Phase::kFirstLine;
        return;
      }
      // Set before the calls below, which may move it on: an LF here leads to kSecondLine.
      phase_ = Phase::kFirstLine;
      // The bytes of a mark that was none open the first line.
      if (mark_bytes_ > 0) NoteInFirstLine(kByteOrderMark[0]);
      // One held byte was noted for all of them: only a line's first byte is kept, and no byte of
      // the mark ends a line.
      NoteInFirstLine(byte);
      return;
    case Phase::kFirstLine:
      NoteInFirstLine(byte);
      return;
    case Phase::kFirstLineCr:
      // CR LF is one line end, so its LF is dropped; after a lone CR this byte already belongs to
      // the second line.
      phase_ = Phase::kSecondLine;
      if (byte != kLf) NoteInSecondLine(byte);
      return;
    case Phase::kSecondLine:
      NoteInSecondLine(byte);
      return;
    case Phase::kKnown:
      return;
  }
}

void ListOpeningSource::NoteInFirstLine(unsigned char byte) {
  if (byte == kCtrlZ) {
    End();
    return;
  }
  // A Ctrl-Z as the very first byte returns above, so such a list counts as empty.
  if (!opening_->any_byte) {
    opening_->any_byte = true;
    opening_->first_line_comment = byte == ';';
  }
  if (byte == kCr) phase_ = Phase::kFirstLineCr;
  if (byte == kLf) phase_ = Phase::kSecondLine;
}

void ListOpeningSource::NoteInSecondLine(unsigned char byte) {
  if (byte == kCtrlZ) {
    End();
    return;
  }
  opening_->second_line = true;
  if (EndsLine(byte)) {
    End();
  } else if (FitsCommand(byte, second_bytes_)) {
    ++second_bytes_;
  } else {
    // Not End(), which would judge the bytes so far: "D5x" has two that fit and would pass for a
    // command.
    phase_ = Phase::kKnown;
  }
}

void ListOpeningSource::End() {
  if (phase_ == Phase::kMark && mark_bytes_ > 0) NoteInFirstLine(kByteOrderMark[0]);
  // A command needs its letter and at least one digit: "A1" counts, "A" alone does not.
  if (phase_ == Phase::kSecondLine) opening_->nodediff_command = second_bytes_ >= 2;
  phase_ = Phase::kKnown;
}

}  // namespace nodrix
