// The file operations of file_ops.h on Windows, through the Win32 calls.
// Every file is opened sharing reading, writing and deleting, so that the
// temporary file can be removed, by an interrupt too, while it is open.

// rand_s is declared only when this is defined before <stdlib.h> is first
// included, which the headers below do.
#define _CRT_RAND_S
#include <stdlib.h>

#include "system/file_ops.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "system/windows/win32.h"

namespace nodrix {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The most one ReadFile or WriteFile is asked for.
constexpr std::size_t kMaxTransfer = 1u << 30;
constexpr int kTempAttempts = 100;

HANDLE AsHandle(FileHandle file) { return reinterpret_cast<HANDLE>(file); }
FileHandle FromHandle(HANDLE handle) { return reinterpret_cast<FileHandle>(handle); }

ErrorCode OpenWide(const std::wstring& path, DWORD access, DWORD disposition, DWORD flags,
                   FileHandle* file) {
  const HANDLE h = CreateFileW(path.c_str(), access, kShareAll, nullptr, disposition,
                               flags | FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return LastError();
  *file = FromHandle(h);
  return 0;
}

bool Seek(HANDLE h, FileOffset offset, DWORD from, FileOffset* now = nullptr) {
  LARGE_INTEGER to, at;
  to.QuadPart = offset;
  if (!SetFilePointerEx(h, to, &at, from)) return false;
  if (now != nullptr) *now = at.QuadPart;
  return true;
}

// Opened to write at the end, which only an existing file has: a device
// (CON) or a pipe is written as it comes, and opens only for GENERIC_WRITE.
ErrorCode OpenAtEnd(const std::wstring& path, FileHandle* file) {
  const ErrorCode code = OpenWide(path, GENERIC_WRITE, OPEN_EXISTING, 0, file);
  if (code == 0 && GetFileType(AsHandle(*file)) == FILE_TYPE_DISK)
    Seek(AsHandle(*file), 0, FILE_END);
  return code;
}

ErrorCode Open(const char* path, OpenFor how, FileHandle* file) {
  const std::wstring wide = WidePath(path);
  switch (how) {
    case OpenFor::kRead:
    case OpenFor::kProbe:  // opening a pipe never waits on Windows
      return OpenWide(wide, GENERIC_READ, OPEN_EXISTING, 0, file);
    case OpenFor::kCreate: return OpenWide(wide, GENERIC_WRITE, CREATE_ALWAYS, 0, file);
    case OpenFor::kWrite: return OpenWide(wide, GENERIC_WRITE, OPEN_EXISTING, 0, file);
    case OpenFor::kAppend: return OpenAtEnd(wide, file);
    case OpenFor::kDirectory:
      return OpenWide(wide, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, file);
  }
  return EINVAL;
}

ErrorCode Read(FileHandle file, void* buffer, std::size_t count, std::size_t* got) {
  DWORD n = 0;
  if (ReadFile(AsHandle(file), buffer, static_cast<DWORD>(std::min(count, kMaxTransfer)), &n,
               nullptr)) {
    *got = n;
    return 0;
  }
  // A pipe whose writer has gone has ended.
  const DWORD error = GetLastError();
  if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) {
    *got = 0;
    return 0;
  }
  return LastError();
}

ErrorCode Pread(FileHandle file, void* buffer, std::size_t count, FileOffset offset,
                std::size_t* got) {
  const HANDLE h = AsHandle(file);
  FileOffset position = 0;
  if (!Seek(h, 0, FILE_CURRENT, &position)) return LastError();
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD n = 0;
  const bool ok = ReadFile(h, buffer, static_cast<DWORD>(std::min(count, kMaxTransfer)), &n, &at);
  const ErrorCode code = ok ? 0 : LastError();
  // Reading at an offset moves the position of a synchronous handle: put
  // it back, so that writes go on where they were.
  Seek(h, position, FILE_BEGIN);
  if (ok || code == WindowsError(ERROR_HANDLE_EOF)) {
    *got = ok ? n : 0;
    return 0;
  }
  return code;
}

ErrorCode Write(FileHandle file, const void* buffer, std::size_t count, std::size_t* wrote) {
  DWORD put = 0;
  if (!WriteFile(AsHandle(file), buffer, static_cast<DWORD>(std::min(count, kMaxTransfer)), &put,
                 nullptr))
    return LastError();
  *wrote = put;
  return 0;
}

ErrorCode Close(FileHandle file) { return CloseHandle(AsHandle(file)) ? 0 : LastError(); }

// Six letters and digits from the system's random source; lower case only,
// as names differ only in case on Windows.
bool FillRandomName(char* x) {
  static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  for (int i = 0; i < 6; ++i) {
    unsigned int r = 0;
    if (rand_s(&r) != 0) return false;
    x[i] = kAlphabet[r % (sizeof kAlphabet - 1)];
  }
  return true;
}

ErrorCode CreateTemp(char* pattern, FileHandle* file) {
  const std::size_t length = std::strlen(pattern);
  if (length < 6 || std::strcmp(pattern + length - 6, "XXXXXX") != 0) return EINVAL;
  for (int attempt = 0; attempt < kTempAttempts; ++attempt) {
    if (!FillRandomName(pattern + length - 6)) return EIO;
    const HANDLE h = CreateFileW(WidePath(pattern).c_str(), GENERIC_READ | GENERIC_WRITE,
                                 kShareAll, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      *file = FromHandle(h);
      return 0;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return LastError();
  }
  return EEXIST;
}

ErrorCode Size(FileHandle file, FileOffset* size) {
  LARGE_INTEGER n;
  if (!GetFileSizeEx(AsHandle(file), &n)) return LastError();
  *size = n.QuadPart;
  return 0;
}

// A new file gets the permissions its directory passes on, and MoveFileExW
// keeps them: there is no owner or mode bits to take over.
ErrorCode TakeOwner(FileHandle, const PathInfo&) { return 0; }
ErrorCode TakeMode(FileHandle, const PathInfo&) { return 0; }

bool IsDirectory(HANDLE h) {
  BY_HANDLE_FILE_INFORMATION info;
  return GetFileInformationByHandle(h, &info) &&
         (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

ErrorCode Sync(FileHandle file) {
  const HANDLE h = AsHandle(file);
  // A directory's entries are on the disk already: the rename writes
  // through (MOVEFILE_WRITE_THROUGH).
  if (IsDirectory(h)) return 0;
  return FlushFileBuffers(h) ? 0 : LastError();
}

ErrorCode Truncate(FileHandle file, FileOffset length) {
  const HANDLE h = AsHandle(file);
  if (!Seek(h, length, FILE_BEGIN) || !SetEndOfFile(h)) return LastError();
  return 0;
}

ErrorCode Rename(const char* from, const char* to) {
  if (!MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return LastError();
  return 0;
}

ErrorCode Remove(const char* path) {
  return DeleteFileW(WidePath(path).c_str()) ? 0 : LastError();
}

// A file with the read-only attribute is refused, as Windows refuses to
// open it for writing; there is no owner or permission bits to ask about.
ErrorCode MayWrite(const char* path) {
  const DWORD attributes = GetFileAttributesW(WidePath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return LastError();
  if ((attributes & FILE_ATTRIBUTE_READONLY) == 0) return 0;
  return WindowsError(ERROR_ACCESS_DENIED);
}

// A device (CON, NUL) or a pipe is kOther; a file or directory on a disk
// is identified by its volume and file number. Fails on a handle that is
// not open, and where a disk's file cannot be asked about.
ErrorCode QueryFile(FileHandle file, PathInfo* info) {
  const HANDLE h = AsHandle(file);
  const DWORD type = GetFileType(h);
  if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR) return LastError();
  PathInfo is;
  is.kind = PathKind::kOther;
  if (type == FILE_TYPE_DISK) {
    BY_HANDLE_FILE_INFORMATION about;
    if (!GetFileInformationByHandle(h, &about)) return LastError();
    is.kind = (about.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::kDirectory
                                                                   : PathKind::kRegular;
    is.identified = true;
    is.device = about.dwVolumeSerialNumber;
    is.file = (std::uint64_t{about.nFileIndexHigh} << 32) | about.nFileIndexLow;
  }
  *info = is;
  return 0;
}

// What the attributes of `wide` tell: a directory or a file, unidentified;
// missing, and why, when it has none.
void QueryByAttributes(const std::wstring& wide, PathInfo* info) {
  *info = PathInfo();
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    info->missing_because = LastError();  // missing
    return;
  }
  info->kind = (attributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::kDirectory : PathKind::kRegular;
}

// Opened only to ask about the file: no access, any kind of file.
ErrorCode Query(const char* path, PathInfo* info) {
  *info = PathInfo();
  if (*path == '\0') return 0;  // missing: ENOENT
  const std::wstring wide = WidePath(path);
  const HANDLE h = CreateFileW(wide.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                               FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  // A file that refuses even this, or that cannot be asked about once open,
  // is there all the same.
  if (h == INVALID_HANDLE_VALUE) {
    QueryByAttributes(wide, info);
    return 0;
  }
  const ErrorCode asked = QueryFile(FromHandle(h), info);
  CloseHandle(h);
  if (asked != 0) QueryByAttributes(wide, info);
  return 0;
}

ErrorCode ReadLink(const char*, std::string*) { return EINVAL; }

// The pattern that finds every entry of the directory `path`: the name, a
// backslash and a star. A name that ends with a separator or a drive's
// colon ("C:", C:'s current directory) takes the star alone.
std::string EveryEntryOf(const char* path) {
  std::string pattern = path;
  if (!pattern.empty() && pattern.back() != '\\' && pattern.back() != '/' &&
      pattern.back() != ':')
    pattern += '\\';
  return pattern + '*';
}

ErrorCode ListDirectory(const char* path, std::vector<std::string>* names) {
  names->clear();
  WIN32_FIND_DATAW entry;
  const HANDLE h = FindFirstFileExW(WidePath(EveryEntryOf(path).c_str()).c_str(),
                                    FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
  if (h == INVALID_HANDLE_VALUE) {
    // A drive's empty root has no "." to find, and says so.
    if (GetLastError() == ERROR_FILE_NOT_FOUND) return 0;
    return LastError();
  }
  do {
    const std::wstring_view name = entry.cFileName;
    if (name != L"." && name != L"..") names->push_back(Utf8(name));
  } while (FindNextFileW(h, &entry));
  const DWORD error = GetLastError();
  FindClose(h);
  if (error == ERROR_NO_MORE_FILES) return 0;
  return WindowsError(error);
}

// How long a run waiting for a folder sleeps between two tries.
constexpr DWORD kLockRetryMilliseconds = 20;

// A directory cannot be locked on Windows: the lock is a file in it,
// opened sharing nothing, so that another open of it fails while it is
// held, and deleted when its handle is closed, which the system does for
// a process that ends in any way. One left by a power loss is opened
// again and deleted in its turn.
ErrorCode LockFolder(const char* folder, bool wait, FileHandle* lock) {
  const std::wstring path = WidePath((std::string(folder) + "/.nodrix.lock").c_str());
  for (;;) {
    const HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
                                 OPEN_ALWAYS,
                                 FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      *lock = FromHandle(h);
      return 0;
    }
    if (GetLastError() != ERROR_SHARING_VIOLATION) return LastError();
    if (!wait) return EWOULDBLOCK;
    Sleep(kLockRetryMilliseconds);
  }
}

ErrorCode WorkingFolder(std::string* folder) {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetCurrentDirectoryW(static_cast<DWORD>(name.size()), name.data());
    if (n == 0) return LastError();
    // Too small: n is the size it takes, its terminating null included.
    if (n >= name.size()) {
      name.resize(n);
      continue;
    }
    name.resize(n);
    *folder = Utf8(name);
    return 0;
  }
}

bool IsTerminal(FileHandle file) {
  // NUL is a character device too, but no console: only a console has a
  // console mode.
  DWORD mode = 0;
  return GetConsoleMode(reinterpret_cast<HANDLE>(file), &mode) != 0;
}

CalendarDay Today() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return DayOfDate(now.wYear, now.wMonth, now.wDay);
}

}  // namespace

// A Windows file's data and size go to the disk as one: the data sync is
// the sync.
FileOps SystemFileOps() {
  return FileOps{
      .open = Open,
      .read = Read,
      .pread = Pread,
      .write = Write,
      .close = Close,
      .create_temp = CreateTemp,
      .size = Size,
      .take_owner = TakeOwner,
      .take_mode = TakeMode,
      .sync = Sync,
      .sync_data = Sync,
      .truncate = Truncate,
      .rename = Rename,
      .remove = Remove,
      .may_write = MayWrite,
      .query = Query,
      .query_file = QueryFile,
      .read_link = ReadLink,
      .list_directory = ListDirectory,
      .lock_folder = LockFolder,
      .working_folder = WorkingFolder,
      .is_terminal = IsTerminal,
      .today = Today,
  };
}

const FileOps& SystemFiles() {
  static const FileOps files = SystemFileOps();
  return files;
}

}  // namespace nodrix
