// The POSIX table of the file seam, where entries of one signature differ
// in what only POSIX shows: the owner against the permission bits, and
// the data sync (fdatasync) against the sync (fsync), told apart by a
// child process whose system refuses one of the two calls.

#include "system/file_ops.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#ifdef __linux__
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <cstddef>
#endif

#include "../tests/scratch_dir.h"

namespace nodrix {
namespace {

const FileOps kSystem = SystemFileOps();

mode_t ModeOf(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// take_owner and take_mode take the same file and old file: only
// take_mode passes the permission bits on.
TEST(PosixFileOpsTest, TakeModeGivesThePermissionBitsAndTakeOwnerLeavesThem) {
  const nodrix_test::ScratchDir dir;
  const std::string path = dir / "file";
  FileHandle file = kNoFile;
  ASSERT_EQ(kSystem.open(path.c_str(), OpenFor::kCreate, &file), 0);
  ASSERT_EQ(fchmod(static_cast<int>(file), 0600), 0);
  PathInfo old;
  old.kind = PathKind::kRegular;
  old.mode = 0640;
  old.owner = getuid();
  old.group = getgid();
  EXPECT_EQ(kSystem.take_owner(file, old), 0);
  EXPECT_EQ(ModeOf(path), 0600u) << "take_owner changed the permission bits";
  EXPECT_EQ(kSystem.take_mode(file, old), 0);
  EXPECT_EQ(ModeOf(path), 0640u) << "take_mode left the permission bits";
  EXPECT_EQ(kSystem.close(file), 0);
}

#ifdef __linux__
// The code a child process gets from `entry` on a new file while its
// system fails the system call `refused` with ENOTRECOVERABLE; -1 where
// the child cannot be made so.
int CodeWithCallRefused(ErrorCode (*entry)(FileHandle), long refused, const std::string& path) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    FileHandle file = kNoFile;
    if (kSystem.open(path.c_str(), OpenFor::kCreate, &file) != 0) _exit(254);
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(refused), 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOTRECOVERABLE),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program = {sizeof filter / sizeof filter[0], filter};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
      _exit(255);
    _exit(entry(file) == ENOTRECOVERABLE ? 1 : 0);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status) > 1 ? -1 : WEXITSTATUS(status);
}

// sync_data is fdatasync and sync is fsync: each fails where only its own
// call is refused, and succeeds where only the other one is.
TEST(PosixFileOpsTest, SyncDataCallsFdatasyncAndSyncCallsFsync) {
  const nodrix_test::ScratchDir dir;
  const std::string path = dir / "file";
  const int probe = CodeWithCallRefused(kSystem.sync, SYS_fsync, path);
  if (probe < 0) GTEST_SKIP() << "the system cannot refuse a call to a child process here";
  EXPECT_EQ(probe, 1) << "sync does not call fsync";
  EXPECT_EQ(CodeWithCallRefused(kSystem.sync, SYS_fdatasync, path), 0) << "sync calls fdatasync";
#if defined(_POSIX_SYNCHRONIZED_IO) && _POSIX_SYNCHRONIZED_IO > 0
  EXPECT_EQ(CodeWithCallRefused(kSystem.sync_data, SYS_fdatasync, path), 1)
      << "sync_data does not call fdatasync";
  EXPECT_EQ(CodeWithCallRefused(kSystem.sync_data, SYS_fsync, path), 0)
      << "sync_data calls fsync";
#endif
}
#endif

// A file open only for reading is synced all the same: fsync(2) asks
// nothing of how the descriptor was opened. (Windows refuses it: see
// windows/file_ops_test.cpp.)
TEST(PosixFileOpsTest, AFileOpenForReadingIsSynced) {
  const nodrix_test::ScratchDir dir;
  const std::string path = dir / "file";
  nodrix_test::WriteFile(path, "list");
  FileHandle file = kNoFile;
  ASSERT_EQ(kSystem.open(path.c_str(), OpenFor::kRead, &file), 0);
  EXPECT_EQ(kSystem.sync(file), 0);
  EXPECT_EQ(kSystem.sync_data(file), 0);
  EXPECT_EQ(kSystem.close(file), 0);
}

}  // namespace
}  // namespace nodrix
