#include "textfile/line_writer.h"

#include <errno.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../tests/scratch_dir.h"
#include "system/file_ops.h"
#include "textfile/file_layer_test.h"
#include "textfile/line_reader.h"

namespace nodrix {
namespace {

using nodrix_test::ReadFile;
using nodrix_test::WriteFile;

class LineWriterTest : public FileLayerTest {};

TEST_F(LineWriterTest, WriteLineEndsLinesWithCrLf) {
  LineWriter file;
  file.Create(files_, dir_ / "out");
  file.WriteLine("abc");
  file.Write("d");
  file.WriteLine();
  ShortText t;
  t.Assign("\xFF" "e");
  file.WriteLine(t);
  EXPECT_TRUE(file.Close().ok());
  EXPECT_EQ(ReadFile(dir_ / "out"), "abc\r\nd\r\n\xFF" "e\r\n");
}

TEST_F(LineWriterTest, WritesLargerThanTheBufferArriveWhole) {
  std::string expected;
  LineWriter file;
  file.Create(files_, dir_ / "out");
  for (int i = 0; i < 5000; ++i) {
    const std::string line = std::to_string(i) + std::string(40 + i % 200, 'z');
    if (i % 2 == 0) {
      file.WriteLine(line);
    } else {
      // Built in place, as the alias lines are.
      line.copy(reinterpret_cast<char*>(file.BeginLine()), line.size());
      file.EndLine(line.size());
    }
    expected += line + "\r\n";
  }
  file.Close();
  EXPECT_EQ(ReadFile(dir_ / "out"), expected);
}

TEST_F(LineWriterTest, AFailedWriteIsRecordedAtTheFlush) {
  LineWriter file;
  file.Create(files_, dir_ / "out");
  files_.write = [](FileHandle, const void*, std::size_t, std::size_t*) -> ErrorCode {
    return ENOSPC;
  };
  file.WriteLine("abc");
  EXPECT_TRUE(file.status().ok());  // still in the buffer
  const Status closed = file.Close();
  EXPECT_EQ(closed.code, ENOSPC);
  EXPECT_STREQ(closed.operation, "write");
}

// A write may take fewer bytes than it was given; the rest follows.
TEST_F(LineWriterTest, ShortWritesAreFollowedByTheRest) {
  files_.write = [](FileHandle fd, const void* buffer, std::size_t count, std::size_t* wrote) {
    return SystemFileOps().write(fd, buffer, count < 3 ? count : 3, wrote);
  };
  std::string expected;
  LineWriter file;
  file.Create(files_, dir_ / "out");
  for (int i = 0; i < 3000; ++i) {
    const std::string line = std::to_string(i) + std::string(40, 's');
    file.WriteLine(line);
    expected += line + "\r\n";
  }
  EXPECT_TRUE(file.Close().ok());
  EXPECT_EQ(ReadFile(dir_ / "out"), expected);
}

// A failure belongs to the file that failed: it silences that file, from
// the failure on, and no other.
TEST_F(LineWriterTest, AFailureSilencesOnlyItsFile) {
  WriteFile(dir_ / "in", "line\r\nmore\r\n");
  LineReader in;
  ASSERT_TRUE(in.Open(files_, dir_ / "in").ok());
  LineWriter out, bad;
  ASSERT_TRUE(out.Create(files_, dir_ / "out").ok());

  const Status failed = bad.Create(files_, dir_ / "no/such/dir");
  EXPECT_FALSE(failed.ok());
  EXPECT_STREQ(failed.operation, "open");
  bad.WriteLine("dropped");
  EXPECT_EQ(bad.Close().code, failed.code);  // the first failure, not the close's

  EXPECT_EQ(in.ReadLine().View(), "line");
  out.WriteLine("kept");
  // The disk is full for one write out.
  files_.write = [](FileHandle, const void*, std::size_t, std::size_t*) -> ErrorCode {
    return ENOSPC;
  };
  EXPECT_EQ(out.WriteOut().code, ENOSPC);
  files_.write = SystemFileOps().write;
  out.WriteLine("dropped");
  EXPECT_EQ(out.Close().code, ENOSPC);
  EXPECT_EQ(ReadFile(dir_ / "out"), "");

  EXPECT_FALSE(in.AtEnd());
  EXPECT_EQ(in.ReadLine().View(), "more");
  EXPECT_TRUE(in.Close().ok());
}

// Writing to or closing a writer that is not open fails as a closed
// descriptor does; a line built in place on it goes nowhere.
TEST_F(LineWriterTest, ClosingAClosedWriterIsAnError) {
  LineWriter never_opened;
  EXPECT_EQ(never_opened.Close().code, EBADF);
  LineWriter unopened;
  unopened.BeginLine()[0] = 'x';  // scratch space
  unopened.EndLine(1);
  EXPECT_EQ(unopened.status().code, EBADF);
  EXPECT_STREQ(unopened.status().operation, "write");
  LineWriter closed;
  ASSERT_TRUE(closed.Create(files_, dir_ / "out").ok());
  EXPECT_TRUE(closed.Close().ok());
  closed.WriteLine("dropped");
  EXPECT_EQ(closed.Close().code, EBADF);
  EXPECT_EQ(ReadFile(dir_ / "out"), "");
}

// The descriptor `closes_seen` watches; how many times it was closed.
FileHandle watched = kNoFile;
int closes_seen = 0;

// A writer attached to a descriptor closes it at Close when it owns it,
// and leaves it open when it is held; both write the same bytes.
TEST_F(LineWriterTest, AttachedDescriptorsAreClosedOnlyWhenOwned) {
  files_.close = [](FileHandle fd) {
    if (fd == watched) ++closes_seen;
    return SystemFileOps().close(fd);
  };
  for (const bool held : {false, true}) {
    FileHandle fd = kNoFile;
    ASSERT_EQ(files_.open((dir_ / "out").c_str(), OpenFor::kCreate, &fd), 0);
    watched = fd;
    closes_seen = 0;
    LineWriter file;
    if (held) {
      file.AttachHeld(files_, "the output", fd);
    } else {
      file.Attach(files_, "the output", fd);
    }
    EXPECT_EQ(file.name(), "the output");
    file.WriteLine("abc");
    EXPECT_TRUE(file.Close().ok());
    EXPECT_EQ(closes_seen, held ? 0 : 1) << (held ? "held" : "owned");
    if (held) files_.close(fd);  // its holder's to close
    EXPECT_EQ(ReadFile(dir_ / "out"), "abc\r\n");
  }
  watched = kNoFile;
}

}  // namespace
}  // namespace nodrix
