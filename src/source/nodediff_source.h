// NodediffSource: this week's nodelist made from last week's and the
// nodediff that turns one into the other (NODEDIFF.nnn, NODEDIFF.Znn once
// unpacked), as the bytes of the list are read. A nodediff is text whose
// lines end as a list's do (CR, LF or CR LF; a Ctrl-Z ends the data). Its
// first line is the old list's first line; then come commands, each alone
// on its line, a letter and a count of one or more, digits only:
//   An  the n lines after the command go into the new list as they stand;
//   Cn  the next n lines of the old list are copied to the new one;
//   Dn  the next n lines of the old list are passed over.
// The commands must account for every line of the old list: a diff that
// ends before the old list does is cut short, and refused. The new list's
// lines end in CR LF, and a Ctrl-Z ends its data, as in a list sent out,
// so that from an old list and a diff as they are sent out it is the new
// list byte for byte, and its CRC is the one its first line states.
//
// Lines pass whole, however long: the bytes are copied as they stream by,
// through one buffer of fixed size for each of the two sources, whatever
// the lists' sizes. A byte-order mark opening either source is no part of
// its first line. First lines are compared whole when they are shorter
// than the buffer (kLineRoom); a longer one matches no list.

#ifndef NODRIX_SOURCE_NODEDIFF_SOURCE_H_
#define NODRIX_SOURCE_NODEDIFF_SOURCE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "bytes/byte_view.h"
#include "source/byte_source.h"
#include "system/status.h"

namespace nodrix {

// Reads the first line of `source` (a diff, to find the list it follows;
// or a list) into *line, without a byte-order mark before it or its line
// end; at most NodediffSource::kLineRoom bytes of it are kept. Bytes after
// the line may be taken off the source too. Returns the source's failure,
// or ok (an empty source gives an empty line).
Status ReadFirstLine(ByteSource* source, std::string* line);

// The refusal of a diff whose first line, `first_line`, is not that of the
// list below: "it follows a list whose first line is <first_line>" and
// `after` (e.g. ": no such list here"), the line cut so that the reason
// fits the 255 bytes of the line under an error line, after its two blanks.
Status FollowsAnotherList(ByteView first_line, std::string_view after = {});

class NodediffSource : public ByteSource {
 public:
  // The bytes each source is read through: a line held whole (a first
  // line compared, a command) is shorter than this.
  static constexpr std::size_t kLineRoom = 64 * 1024;

  // Makes the new list from the old list `list` and the diff `diff`, both
  // of which it owns (the list may be a NodediffSource: diffs stack).
  NodediffSource(std::unique_ptr<ByteSource> list, std::unique_ptr<ByteSource> diff);
  ~NodediffSource() override;

  // The new list's bytes. Fails, yielding nothing from then on, as either
  // source below fails (with its status), or with a refusal when the diff
  // is empty, or follows a list of another first line ("it follows a list
  // whose first line is ..."), or its line N is no command, or adds more
  // lines than it holds, or copies or passes over more lines than the old
  // list holds, or ends before the old list does. The read that fails
  // gives none of its bytes.
  std::size_t Read(unsigned char* buffer, std::size_t count) override;
  // Closes both sources; the first failure, theirs included, is kept.
  Status Close() override;
  // That the diff accounts for every line is known only at its end.
  bool ChecksAtEnd() const override { return true; }

 private:
  class LineInput;
  struct Output;

  enum class Phase {
    kFirstLines,  // the diff's first line is yet to be held against the list's
    kCommand,     // the diff's next line is a command, or the diff's end
    kAdding,      // taking the lines an A command adds
    kCopying,     // copying the old list's lines for a C command
    kPassing,     // passing over the old list's lines for a D command
    kEnding,      // the diff has ended: the old list must have too
    kEnded,       // the new list is whole, its Ctrl-Z given or pending
  };

  // One step of making the new list into *out; false once this read can
  // go no further (the source has failed).
  bool Step(Output* out);
  bool CheckFirstLines();
  bool TakeCommand();
  bool CopyLines(LineInput* from, Output* out);
  bool PassLines();
  bool Finish();
  // Fails the source with the failure of the source below, when it failed,
  // else with `refusal`; returns false.
  bool Stop(const LineInput& input, Status refusal);
  // Writes what is pending of the line end or the Ctrl-Z into *out.
  void WritePending(Output* out);

  std::unique_ptr<LineInput> list_;
  std::unique_ptr<LineInput> diff_;
  Phase phase_ = Phase::kFirstLines;
  std::uint64_t left_ = 0;       // lines the command being done has left
  bool in_line_ = false;         // within a line being copied
  std::uint64_t diff_line_ = 0;  // lines of the diff begun
  std::uint64_t list_line_ = 0;  // lines of the old list begun
  std::uint64_t command_line_ = 0;  // the line of the command being done
  // Bytes of the new list made but not yet written: a line end, or the
  // Ctrl-Z at its end.
  unsigned char pending_[2] = {};
  std::size_t pending_begin_ = 0;
  std::size_t pending_end_ = 0;
};

}  // namespace nodrix

#endif  // NODRIX_SOURCE_NODEDIFF_SOURCE_H_
