// ByteSource: where the bytes of a list come from, read in their order: a
// file, the standard input, the list inside an archive, a list checked
// against the CRC its first line states. Sources are stacked: an archive's
// member is read from the file's source, the check from the member's. A
// source keeps its first failure, a failed call or data found damaged;
// from then on it yields nothing.

#ifndef NODRIX_SOURCE_BYTE_SOURCE_H_
#define NODRIX_SOURCE_BYTE_SOURCE_H_

#include <cstddef>
#include <utility>

#include "system/status.h"

namespace nodrix {

class ByteSource {
 public:
  ByteSource() = default;
  virtual ~ByteSource() = default;
  ByteSource(const ByteSource&) = delete;
  ByteSource& operator=(const ByteSource&) = delete;

  // Reads at most `count` (> 0) bytes into `buffer` and returns how many:
  // 0 at the end of the data, and once the source has failed (see status).
  virtual std::size_t Read(unsigned char* buffer, std::size_t count) = 0;
  // Lets go of what the source holds (a file's handle); returns its status,
  // a failure to let go included.
  virtual Status Close() { return status_; }
  // True when the source checks its data only once it has given all of it
  // (an archive member's CRC-32, the CRC a list states): a reader that needs
  // no more lines must still read it to its end.
  virtual bool ChecksAtEnd() const { return false; }

  // Ok, or the source's first failure.
  const Status& status() const { return status_; }

 protected:
  // Keeps `failure` as the status unless the source failed before; returns
  // 0, what Read returns then.
  std::size_t Fail(Status failure) {
    if (status_.ok()) status_ = std::move(failure);
    return 0;
  }
  // Ends the Close of a source that reads another: `below`, what closing
  // that one returned, is kept as this source's failure unless one came
  // first (see Fail). Returns the status, as Close does.
  Status CloseStacked(const Status& below) {
    if (!below.ok()) Fail(below);
    return status_;
  }

 private:
  Status status_;
};

}  // namespace nodrix

#endif  // NODRIX_SOURCE_BYTE_SOURCE_H_
