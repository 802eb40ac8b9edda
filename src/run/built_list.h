// BuiltList: the list a run makes from a full list and its nodediffs,
// written beside the diffs (-u) so that next week's diff applies to it:
// NODELIST.nnn, its lines and its Ctrl-Z as the diffs made them. It is
// written as the run reads it, in the one pass (its bytes tee'd into a
// temporary file in that folder), and put in place as a table is (synced,
// renamed, the folder synced) only once the whole list was read and its
// CRC passed (under --no-crc too: it is then checked here), after the
// table; never over a file of its name.

#ifndef NODRIX_RUN_BUILT_LIST_H_
#define NODRIX_RUN_BUILT_LIST_H_

#include <memory>
#include <string>

#include "output/temp_file.h"
#include "source/byte_source.h"
#include "source/list_chain.h"
#include "source/tee_source.h"
#include "system/calendar.h"
#include "system/file_ops.h"
#include "system/status.h"

namespace nodrix {

// What became of the list made.
enum class Kept {
  kWritten,       // put in place
  kThereAlready,  // a file of its name is there: not written
  kCrcMismatch,   // it does not match the CRC its first line states: not written
};

class BuiltList {
 public:
  // Writes through `files`, which must outlive it. Unless kept, the
  // temporary file is removed when it goes out of scope.
  explicit BuiltList(const FileOps& files) : files_(files), temp_(files) {}

  // Creates the temporary file beside the last diff of `chain` and stacks
  // on *list (the chain's source) the tee that writes into it. A failure
  // names the folder; *list is then as it was.
  Status Stage(const ListChain& chain, std::unique_ptr<ByteSource>* list);
  // Puts the list, read whole, in place as *name (BuiltListName on
  // `today`), unless a file of that name is there or it does not match
  // the CRC it states: the temporary file is then removed. What was done
  // is in *kept. Fails as the list's writing failed, or its commit (see
  // staged_commit.h).
  Status Keep(const ListChain& chain, CalendarDay today, std::string* name, Kept* kept);

 private:
  const FileOps& files_;
  TempFile temp_;
  TeeRecord record_;
};

}  // namespace nodrix

#endif  // NODRIX_RUN_BUILT_LIST_H_
