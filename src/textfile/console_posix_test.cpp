// The console on POSIX, where its writes go through the file seam: how its
// bytes are cut into writes.

#include "textfile/console.h"

#include <errno.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "../tests/scratch_dir.h"
#include "system/file_ops.h"
#include "system/standard_streams.h"
#include "textfile/file_layer_test.h"

namespace nodrix {
namespace {

class ConsolePosixTest : public FileLayerTest {};

// The sizes of the writes the console made, in their order.
std::vector<std::size_t> writes;

// A line of at most 255 bytes goes out whole in one write, with its LF,
// so that lines from two processes never mix; a longer text goes out in
// writes of at most 1024 bytes, and a write that takes fewer bytes is
// followed by the rest. A failed write ends the text it was given.
// Writes as the system does, noting the size asked for.
ErrorCode NotedWrite(FileHandle file, const void* buffer, std::size_t count, std::size_t* wrote) {
  writes.push_back(count);
  return SystemFileOps().write(file, buffer, count, wrote);
}

// Takes at most 60 bytes a call.
ErrorCode ShortWrite(FileHandle file, const void* buffer, std::size_t count, std::size_t* wrote) {
  writes.push_back(count);
  return SystemFileOps().write(file, buffer, count < 60 ? count : 60, wrote);
}

ErrorCode FailedWrite(FileHandle, const void*, std::size_t count, std::size_t*) {
  writes.push_back(count);
  return EIO;
}

// A line of at most 255 bytes goes out whole in one write, with its LF,
// so that the console shows whole lines; a longer text goes out in writes
// of at most 1024 bytes, then its line end. A write that takes fewer bytes
// is followed by the rest; a failed write ends the text it was given.
TEST_F(ConsolePosixTest, LinesGoOutWholeInOneWrite) {
  struct Case {
    const char* what;
    std::string line;  // written with Console::WriteLine
    ErrorCode (*write)(FileHandle, const void*, std::size_t, std::size_t*);
    std::vector<std::size_t> writes;
  };
  const std::vector<Case> cases = {
      {"a short line", "abc", NotedWrite, {4}},
      {"an empty line", "", NotedWrite, {1}},
      {"255 bytes", std::string(255, 'x'), NotedWrite, {256}},
      {"256 bytes: the text, then the line end", std::string(256, 'x'), NotedWrite, {256, 1}},
      {"2500 bytes", std::string(2500, 'x'), NotedWrite, {1024, 1024, 452, 1}},
      {"a short write: the rest follows", std::string(100, 's'), ShortWrite, {101, 41}},
      {"a failed write", std::string(100, 'f'), FailedWrite, {101}},
      {"a failed write of a long text: the next part goes on", std::string(2000, 'f'),
       FailedWrite, {1024, 976, 1}},
  };
  FileHandle fd = kNoFile;
  ASSERT_EQ(files_.open((dir_ / "console").c_str(), OpenFor::kCreate, &fd), 0);
  const Console console(files_, fd);
  for (const Case& c : cases) {
    writes.clear();
    files_.write = c.write;
    console.WriteLine(c.line);
    EXPECT_EQ(writes, c.writes) << c.what;
  }
  files_.close(fd);
}

}  // namespace
}  // namespace nodrix
