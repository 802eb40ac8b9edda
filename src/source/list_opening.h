// ListOpening: what the opening of a list shows, seen as its bytes go by,
// after any unpacking and as the line reader takes them (a UTF-8
// byte-order mark first is none of the list; a Ctrl-Z ends the data; CR,
// LF and CR LF each end a line): whether the list holds anything at all,
// whether its first line stands alone, and whether its second line is a
// nodediff's command. From these, whether the list is one to convert.

#ifndef NODRIX_SOURCE_LIST_OPENING_H_
#define NODRIX_SOURCE_LIST_OPENING_H_

#include <cstddef>
#include <memory>

#include "source/byte_source.h"
#include "system/status.h"

namespace nodrix {

struct ListOpening {
  bool any_byte = false;            // a byte before the end of the data
  bool first_line_comment = false;  // the first line opens with ';'
  bool second_line = false;         // a second line begins
  // The second line is a nodediff's command: 'A', 'C' or 'D' followed by
  // one or more digits, and nothing else.
  bool nodediff_command = false;
  // The bytes below failed to be read or closed (the file, the archive):
  // their failure is the one to report.
  bool source_failed = false;
};

// Whether a list whose opening was `opening`, and whose reading ended with
// `read` (the line reader's status once read and closed), was one to
// convert: the failure of the bytes below first; a list that holds no
// byte, "the list is empty"; a nodediff (before a CRC that does not match,
// for its first line is another list's); `read`'s own failure (a CRC that
// does not match); a first line that opens with ';' alone, cut short.
// Ok for any other list.
Status CheckListOpening(const ListOpening& opening, const Status& read);

class ListOpeningSource : public ByteSource {
 public:
  // Passes on the bytes of `list` (which it owns) and notes its opening in
  // *opening, which must outlive it.
  ListOpeningSource(std::unique_ptr<ByteSource> list, ListOpening* opening)
      : list_(std::move(list)), opening_(opening) {}

  // The list's bytes as they are; its failure is passed on.
  std::size_t Read(unsigned char* buffer, std::size_t count) override;
  // Closes the list; its failure to close is kept, and noted as the
  // failure of the bytes below.
  Status Close() override;
  // Until the opening is known, the bytes up to it must be read.
  bool ChecksAtEnd() const override { return phase_ != Phase::kKnown || list_->ChecksAtEnd(); }

 private:
  enum class Phase {
    kMark,         // at the start, maybe within a byte-order mark
    kFirstLine,    // within the first line
    kFirstLineCr,  // the first line ended with a CR: an LF may follow
    kSecondLine,   // within the second line, a command so far
    kKnown,        // the opening is known: bytes pass as they are
  };

  // Notes the `n` bytes at `p`, until the opening is known.
  void Watch(const unsigned char* p, std::size_t n);
  // Notes the next byte, as the phase it comes in takes it.
  void Note(unsigned char byte);
  void NoteInFirstLine(unsigned char byte);
  void NoteInSecondLine(unsigned char byte);
  // Notes the end of the data (its end, or a Ctrl-Z): the opening is known.
  void End();

  std::unique_ptr<ByteSource> list_;
  ListOpening* opening_;
  Phase phase_ = Phase::kMark;
  std::size_t mark_bytes_ = 0;    // bytes of a byte-order mark seen so far
  std::size_t second_bytes_ = 0;  // bytes of the second line so far
};

}  // namespace nodrix

#endif  // NODRIX_SOURCE_LIST_OPENING_H_
