// The interrupts that end the process (signals on POSIX, console events on
// Windows), which must first remove the run's temporary files (the table's,
// and with -u the list's that diffs make), and the rest of readying the
// process for a run. Implemented once per platform, in
// posix/interrupts.cpp and windows/interrupts.cpp.

#ifndef NODRIX_SYSTEM_INTERRUPTS_H_
#define NODRIX_SYSTEM_INTERRUPTS_H_

#include <string>

namespace nodrix {

// Readies the process for a run: standard handles that are closed are
// parked on the null device so that no file opened later takes their
// place; a console that has gone away, or a file size limit, fails a write
// instead of ending the process; and the interrupts that end the process
// (Ctrl-C, and on POSIX SIGTERM, SIGHUP, SIGQUIT; on Windows Ctrl-Break
// and closing the console) first remove the temporary files recorded with
// RecordInterruptTemp. Interrupts that were ignored stay ignored.
void PrepareProcess();

// How many temporary files an interrupt removes at most: those of one run.
inline constexpr int kInterruptTemps = 2;

// Records `path` as a temporary file an interrupt removes, beside those
// recorded already; a name when kInterruptTemps are recorded, or one too
// long for the system, is not. REQUIRES: called while an InterruptHold
// lives.
void RecordInterruptTemp(const std::string& path);
// Forgets the temporary file `path`, once renamed or removed. REQUIRES:
// called while an InterruptHold lives.
void ForgetInterruptTemp(const std::string& path);

// Holds back the interrupts of PrepareProcess while it lives, so that the
// temporary file is created, renamed or removed whole, and recorded with
// it; holds from one another in other threads, which wait. Not nested.
class InterruptHold {
 public:
  InterruptHold();
  ~InterruptHold();
  InterruptHold(const InterruptHold&) = delete;
  InterruptHold& operator=(const InterruptHold&) = delete;
};

}  // namespace nodrix

#endif  // NODRIX_SYSTEM_INTERRUPTS_H_
