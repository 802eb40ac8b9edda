// The interrupts of interrupts.h on Windows: the console's control events.

#include "system/interrupts.h"

#include <cwchar>

#include "system/windows/win32.h"

namespace nodrix {

namespace {

// The longest name Windows opens, with its \\?\ prefix.
constexpr std::size_t kMaxWidePath = 32768;

// The temporary files that the control handler must remove; empty ones
// none. The lock is held while they change and while the handler reads
// them.
wchar_t interrupt_temps[kInterruptTemps][kMaxWidePath];
SRWLOCK interrupt_lock = SRWLOCK_INIT;

// Removes the temporary files, if any. They are open with
// FILE_SHARE_DELETE: a name goes at once, its data once the process has
// closed it.
void RemoveInterruptTemp() {
  AcquireSRWLockExclusive(&interrupt_lock);
  for (wchar_t* temp : interrupt_temps) {
    if (temp[0] != L'\0') DeleteFileW(temp);
    temp[0] = L'\0';
  }
  ReleaseSRWLockExclusive(&interrupt_lock);
}

// Runs on a thread of its own. Ctrl-C and Ctrl-Break end the process with
// the status Windows gives an interrupted program; for the other events
// returning FALSE lets the system end it.
BOOL WINAPI OnControlEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      RemoveInterruptTemp();
      ExitProcess(STATUS_CONTROL_C_EXIT);
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      RemoveInterruptTemp();
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

void PrepareProcess() {
  // No message box for a drive without a disk: the open fails instead.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  // Files are opened with handles of their own, never 0 to 2, and the
  // console is written with WriteFile: bytes go out as they are, and a
  // console that has gone away fails the write. Ctrl-C stays ignored
  // when the process was started with it ignored.
  SetConsoleCtrlHandler(OnControlEvent, TRUE);
}

void RecordInterruptTemp(const std::string& path) {
  if (path.empty()) return;
  const std::wstring wide = WidePath(path.c_str());
  if (wide.size() >= kMaxWidePath) return;
  for (wchar_t* temp : interrupt_temps) {
    if (temp[0] != L'\0') continue;
    std::wcscpy(temp, wide.c_str());
    return;
  }
}

void ForgetInterruptTemp(const std::string& path) {
  if (path.empty()) return;
  const std::wstring wide = WidePath(path.c_str());
  for (wchar_t* temp : interrupt_temps)
    if (wide == temp) temp[0] = L'\0';
}

InterruptHold::InterruptHold() { AcquireSRWLockExclusive(&interrupt_lock); }

InterruptHold::~InterruptHold() { ReleaseSRWLockExclusive(&interrupt_lock); }


}  // namespace nodrix
