#include "source/nodediff_source.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "bytes/short_text.h"
#include "bytes/text_bytes.h"

namespace nodrix {

namespace {

constexpr unsigned char kCrLf[2] = {kCr, kLf};
constexpr unsigned char kEndOfData[1] = {kCtrlZ};

// A count of more digits than this is no command's: it could not be held.
constexpr std::size_t kMostCountDigits = 18;

// Offset of the first CR, LF or Ctrl-Z among the `n` bytes at `p`, or `n`.
std::size_t FindLineEnd(const unsigned char* p, std::size_t n) {
  std::size_t i = 0;
  while (i < n && p[i] != kCr && p[i] != kLf && p[i] != kCtrlZ) ++i;
  return i;
}

// A command of the diff: its letter ('A', 'C' or 'D') and its count.
struct Command {
  unsigned char letter = 0;
  std::uint64_t count = 0;
};

// The command that `line` states; false when it states none: a letter of
// the three, then 1 to kMostCountDigits digits giving a count of one or
// more, and nothing else.
bool ParseCommand(ByteView line, Command* command) {
  if (line.size < 2 || line.size > 1 + kMostCountDigits) return false;
  if (line[0] != 'A' && line[0] != 'C' && line[0] != 'D') return false;
  std::uint64_t count = 0;
  for (std::size_t i = 1; i < line.size; ++i) {
    if (line[i] < '0' || line[i] > '9') return false;
    count = count * 10 + (line[i] - '0');
  }
  if (count == 0) return false;
  *command = {line[0], count};
  return true;
}

// `opening`, then as much of `quoted` as fits the line under an error line
// (two blanks, then the reason, in 255 bytes) with `after` behind it.
Status RefusedQuoting(std::string opening, ByteView quoted, std::string_view after = {}) {
  const std::size_t room = ShortText::kCapacity - 2;
  const std::size_t used = std::min(room, opening.size() + after.size());
  opening.append(quoted.First(room - used).View());
  opening.append(after);
  return Status::Refused(opening);
}

// How a reason names the diff's line `line` (from 1, its first line).
std::string DiffLine(std::uint64_t line) {
  return "line " + std::to_string(line) + " of the diff";
}

}  // namespace

// One of the two sources, taken line by line as the line reader takes a
// list's lines, through a buffer of kLineRoom bytes: a line is copied or
// passed over as its bytes go by, or held whole in the buffer when it is
// shorter than that.
class NodediffSource::LineInput {
 public:
  explicit LineInput(std::unique_ptr<ByteSource> source)
      : source_(std::move(source)), buffer_(new unsigned char[kLineRoom]) {}

  ByteSource* source() const { return source_.get(); }
  const Status& status() const { return source_->status(); }

  // True when a line begins here; false at the end of the data (the
  // source's end, a Ctrl-Z) and once the source has failed.
  bool AtLine() {
    if (at_start_) PassMark();
    if (after_cr_) {
      if (!Fill()) return false;
      if (buffer_[begin_] == kLf) ++begin_;
      after_cr_ = false;
    }
    if (!Fill()) return false;
    if (buffer_[begin_] != kCtrlZ) return true;
    EndData();
    return false;
  }

  // Copies the bytes of the line begun (see AtLine) into `out`, at most
  // `room` (> 0) of them; returns how many. Sets *ended when the line has
  // ended, its end taken too (or the data has ended, or the source failed).
  std::size_t CopyLine(unsigned char* out, std::size_t room, bool* ended) {
    std::size_t copied = 0;
    while (copied < room) {
      if (!Fill()) {
        *ended = true;
        return copied;
      }
      const std::size_t n = std::min(end_ - begin_, room - copied);
      const std::size_t k = FindLineEnd(buffer_.get() + begin_, n);
      std::memcpy(out + copied, buffer_.get() + begin_, k);
      copied += k;
      begin_ += k;
      if (k < n) {
        TakeLineEnd();
        *ended = true;
        return copied;
      }
    }
    return copied;
  }

  // Passes over the line begun, its end included.
  void SkipLine() {
    while (Fill()) {
      begin_ += FindLineEnd(buffer_.get() + begin_, end_ - begin_);
      if (begin_ < end_) {
        TakeLineEnd();
        return;
      }
    }
  }

  // The line begun, without its end, held in the buffer until TakeHeldLine
  // or the next call. *whole is false when the line has kLineRoom bytes or
  // more: the view then holds the first of them.
  ByteView HoldLine(bool* whole) {
    std::size_t scanned = 0;
    for (;;) {
      const std::size_t held = end_ - begin_;
      const std::size_t k = scanned + FindLineEnd(buffer_.get() + begin_ + scanned, held - scanned);
      if (k < held || !FillMore()) {
        *whole = k < held || held < kLineRoom;
        held_ = k;
        return {buffer_.get() + begin_, k};
      }
      scanned = held;
    }
  }

  // Takes the line HoldLine held, and its end.
  void TakeHeldLine() {
    begin_ += held_;
    if (begin_ < end_) TakeLineEnd();
  }

  // Reads what is left of a source that checks its data at its end, so
  // that the check is made.
  void Drain() {
    if (drained_ || !source_->ChecksAtEnd()) return;
    while (source_->Read(buffer_.get(), kLineRoom) != 0) {
    }
    drained_ = true;
    EndData();
  }

 private:
  // Reads into the buffer when it holds no unread byte; false when there
  // is none to read.
  bool Fill() {
    if (begin_ < end_) return true;
    if (ended_) return false;
    begin_ = 0;
    end_ = source_->Read(buffer_.get(), kLineRoom);
    if (end_ == 0) Exhaust();
    return end_ != 0;
  }
  // Moves the unread bytes to the buffer's start and reads more after
  // them; false when none came (the buffer is full, or nothing is left).
  bool FillMore() {
    if (begin_ > 0) {
      std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
      end_ -= begin_;
      begin_ = 0;
    }
    if (end_ == kLineRoom || ended_) return false;
    const std::size_t n = source_->Read(buffer_.get() + end_, kLineRoom - end_);
    if (n == 0) Exhaust();
    end_ += n;
    return n != 0;
  }
  // Passes over a byte-order mark that opens the data.
  void PassMark() {
    at_start_ = false;
    while (end_ - begin_ < sizeof kByteOrderMark && FillMore()) {
    }
    if (OpensWithByteOrderMark(buffer_.get() + begin_, end_ - begin_)) begin_ += sizeof kByteOrderMark;
  }
  // Takes the line end at the next byte: a CR (and an LF that may follow
  // it), an LF, or the Ctrl-Z that ends the data.
  void TakeLineEnd() {
    const unsigned char end = buffer_[begin_];
    if (end == kCtrlZ) return EndData();
    ++begin_;
    after_cr_ = end == kCr;
  }
  // The source has given all it has (or failed).
  void Exhaust() {
    ended_ = true;
    drained_ = true;
  }
  // The data has ended: what follows is none of it.
  void EndData() {
    ended_ = true;
    begin_ = end_ = 0;
  }

  std::unique_ptr<ByteSource> source_;
  std::unique_ptr<unsigned char[]> buffer_;
  std::size_t begin_ = 0;  // the buffer's unread bytes
  std::size_t end_ = 0;
  std::size_t held_ = 0;    // the size of the line HoldLine held
  bool at_start_ = true;    // nothing taken yet: a byte-order mark may come
  bool after_cr_ = false;   // the last line ended with a CR: an LF may follow
  bool ended_ = false;      // the data has ended: nothing more is read
  bool drained_ = false;    // the source has given all it has
};

// The caller's buffer, as far as it is written.
struct NodediffSource::Output {
  unsigned char* bytes;
  std::size_t room;
  std::size_t written = 0;

  bool Full() const { return written == room; }
  unsigned char* Next() const { return bytes + written; }
  std::size_t Left() const { return room - written; }
};

Status ReadFirstLine(ByteSource* source, std::string* line) {
  line->clear();
  const std::size_t keep = NodediffSource::kLineRoom + sizeof kByteOrderMark;
  unsigned char buffer[4096];
  for (std::size_t n; line->size() < keep && (n = source->Read(buffer, sizeof buffer)) != 0;) {
    const std::size_t k = FindLineEnd(buffer, n);
    line->append(reinterpret_cast<const char*>(buffer), std::min(k, keep - line->size()));
    if (k < n) break;
  }
  if (OpensWithByteOrderMark(reinterpret_cast<const unsigned char*>(line->data()), line->size()))
    line->erase(0, sizeof kByteOrderMark);
  if (line->size() > NodediffSource::kLineRoom) line->resize(NodediffSource::kLineRoom);
  return source->status();
}

Status FollowsAnotherList(ByteView first_line, std::string_view after) {
  return RefusedQuoting("it follows a list whose first line is ", first_line, after);
}

NodediffSource::NodediffSource(std::unique_ptr<ByteSource> list, std::unique_ptr<ByteSource> diff)
    : list_(std::make_unique<LineInput>(std::move(list))),
      diff_(std::make_unique<LineInput>(std::move(diff))) {}

NodediffSource::~NodediffSource() = default;

std::size_t NodediffSource::Read(unsigned char* buffer, std::size_t count) {
  if (!status().ok()) return 0;
  Output out{buffer, count};
  for (;;) {
    WritePending(&out);
    if (out.Full() || phase_ == Phase::kEnded) return out.written;
    if (!Step(&out)) return 0;
  }
}

Status NodediffSource::Close() {
  const Status list = list_->source()->Close();
  const Status diff = diff_->source()->Close();
  CloseStacked(list);
  return CloseStacked(diff);
}

bool NodediffSource::Step(Output* out) {
  switch (phase_) {
    case Phase::kFirstLines:
      return CheckFirstLines();
    case Phase::kCommand:
      return TakeCommand();
    case Phase::kAdding:
      return CopyLines(diff_.get(), out);
    case Phase::kCopying:
      return CopyLines(list_.get(), out);
    case Phase::kPassing:
      return PassLines();
    case Phase::kEnding:
      return Finish();
    case Phase::kEnded:
      break;
  }
  return false;
}

bool NodediffSource::CheckFirstLines() {
  if (!diff_->AtLine()) return Stop(*diff_, Status::Refused("the diff is empty"));
  diff_line_ = 1;
  bool diff_whole = false;
  const ByteView first = diff_->HoldLine(&diff_whole);
  if (!diff_->status().ok()) return Stop(*diff_, Status());
  // The list's first line stays unread: the commands count from it.
  bool list_whole = false;
  ByteView list_first;
  if (list_->AtLine()) list_first = list_->HoldLine(&list_whole);
  if (!list_->status().ok()) return Stop(*list_, Status());
  if (!diff_whole || !list_whole || !first.Equals(list_first.View()))
    return Stop(*diff_, FollowsAnotherList(first));
  diff_->TakeHeldLine();
  phase_ = Phase::kCommand;
  return true;
}

bool NodediffSource::TakeCommand() {
  if (!diff_->AtLine()) {
    if (!diff_->status().ok()) return Stop(*diff_, Status());
    phase_ = Phase::kEnding;
    return true;
  }
  command_line_ = ++diff_line_;
  bool whole = false;
  const ByteView line = diff_->HoldLine(&whole);
  Command command;
  if (!diff_->status().ok() || !whole || !ParseCommand(line, &command))
    return Stop(*diff_, RefusedQuoting(DiffLine(command_line_) + " is no command: ", line));
  diff_->TakeHeldLine();
  left_ = command.count;
  phase_ = command.letter == 'A'   ? Phase::kAdding
           : command.letter == 'C' ? Phase::kCopying
                                   : Phase::kPassing;
  return true;
}

bool NodediffSource::CopyLines(LineInput* from, Output* out) {
  const bool adding = from == diff_.get();
  if (!in_line_) {
    if (left_ == 0) {
      phase_ = Phase::kCommand;
      return true;
    }
    if (!from->AtLine()) {
      return Stop(*from, Status::Refused(DiffLine(command_line_) +
                                         (adding ? " adds more lines than follow it"
                                                 : " copies or passes over more lines than the "
                                                   "list holds")));
    }
    ++(adding ? diff_line_ : list_line_);
    in_line_ = true;
  }
  bool ended = false;
  out->written += from->CopyLine(out->Next(), out->Left(), &ended);
  if (!from->status().ok()) return Stop(*from, Status());
  if (ended) {
    in_line_ = false;
    --left_;
    pending_begin_ = 0;
    pending_end_ = sizeof kCrLf;
    std::memcpy(pending_, kCrLf, sizeof kCrLf);
  }
  return true;
}

bool NodediffSource::PassLines() {
  for (; left_ > 0; --left_) {
    if (!list_->AtLine()) {
      return Stop(*list_,
                  Status::Refused(DiffLine(command_line_) +
                                  " copies or passes over more lines than the list holds"));
    }
    ++list_line_;
    list_->SkipLine();
  }
  if (!list_->status().ok()) return Stop(*list_, Status());
  phase_ = Phase::kCommand;
  return true;
}

bool NodediffSource::Finish() {
  if (list_->AtLine()) {
    return Stop(*list_, Status::Refused("the diff ends before line " +
                                        std::to_string(list_line_ + 1) +
                                        " of the list: it is cut short"));
  }
  list_->Drain();
  diff_->Drain();
  if (!list_->status().ok()) return Stop(*list_, Status());
  if (!diff_->status().ok()) return Stop(*diff_, Status());
  pending_begin_ = 0;
  pending_end_ = sizeof kEndOfData;
  std::memcpy(pending_, kEndOfData, sizeof kEndOfData);
  phase_ = Phase::kEnded;
  return true;
}

bool NodediffSource::Stop(const LineInput& input, Status refusal) {
  Fail(input.status().ok() ? std::move(refusal) : input.status());
  return false;
}

void NodediffSource::WritePending(Output* out) {
  const std::size_t n = std::min(pending_end_ - pending_begin_, out->Left());
  std::memcpy(out->Next(), pending_ + pending_begin_, n);
  out->written += n;
  pending_begin_ += n;
}

}  // namespace nodrix
