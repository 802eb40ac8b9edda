/*
 * Feeds ChooseWayToWrite hand-built lookup results and checks either the way chosen or the
 * operation and code of the refusal. Each row of one table pairs a name with a NameTarget from the
 * helpers Leading, Held or Unknown. The may_write hook is replaced by one that records its
 * argument and returns the row's answer, so the test also sees when the permission question is
 * put. The hook captures nothing, so it shares its state with the loop through two variables at
 * namespace scope, set afresh for each row.
 */
#include "output/way_to_write.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "system/file_ops.h"
#include "system/names.h"
#include "system/standard_streams.h"

namespace nodrix {
namespace {

// What the seam was asked of may_write, and what it answers.
std::vector<std::string> asked_may_write;
// Zero lets the file be written; any other value must come back as the refusal's code, as EROFS
// does.
ErrorCode may_write_answer = 0;

// An empty path with kMissing under a non-empty name is how a row expresses looping links: "out"
// then expects ELOOP, while the empty name expects ENOENT.
NameTarget Leading(PathKind kind, std::string path = "/tables/out") {
  NameTarget found;
  found.info.kind = kind;
  found.path = std::move(path);
  return found;
}

NameTarget Held(FileHandle held) {
  NameTarget found;
  found.names_held = true;
  found.held = held;
  return found;
}

// The kind stays set beside the error, so a row can show that the error wins: EIO with kOther is
// refused as "stat", not written directly.
NameTarget Unknown(ErrorCode error, PathKind kind) {
  NameTarget found = Leading(kind);
  found.error = error;
  return found;
}

// operation and code are compared only when way is empty, so accepted rows leave them at their
// defaults.
struct WayCase {
  const char* what;
  std::string name;
  NameTarget found;
  ErrorCode may_write = 0;
  std::optional<WayToWrite> way;  // none: refused
  const char* operation = nullptr;
  int code = 0;
};

// Each kind of output is written its one way, and each that may not be
// written is refused for its reason; what is checked first wins.
TEST(WayToWriteTest, WhatTheNameLeadsToChoosesTheWay) {
  const FileHandle held = StandardOutput();
  const std::vector<WayCase> cases = {
      {"a held stream", "-", Held(held), 0, WayToWrite::kThroughHeldStream},
      {"a held stream not looked up", "/dev/stdout",
       [&] {
         NameTarget found = Held(held);
         found.error = EACCES;
         return found;
       }(),
       0, WayToWrite::kThroughHeldStream},
      {"a device", "/dev/null", Leading(PathKind::kOther, "/dev/null"), 0,
       WayToWrite::kDirectly},
      {"a regular file", "out", Leading(PathKind::kRegular), 0, WayToWrite::kStaged},
      {"no file yet", "out", Leading(PathKind::kMissing), 0, WayToWrite::kStaged},
      {"no name", "", Leading(PathKind::kMissing, ""), 0, std::nullopt, "open", ENOENT},
      {"a held descriptor not open", "/dev/fd/9", Held(kNoFile), 0, std::nullopt, "open", EBADF},
      {"not looked up", "out", Unknown(EACCES, PathKind::kMissing), 0, std::nullopt, "stat",
       EACCES},
      {"not looked up, a device", "out", Unknown(EIO, PathKind::kOther), 0, std::nullopt, "stat",
       EIO},
      {"a directory", "out", Leading(PathKind::kDirectory), 0, std::nullopt, "open", EISDIR},
      {"a regular file not to be written", "out", Leading(PathKind::kRegular), EROFS,
       std::nullopt, "open", EROFS},
      {"links that loop", "out", Leading(PathKind::kMissing, ""), 0, std::nullopt, "open",
       ELOOP},
  };
  FileOps files = SystemFileOps();
  files.may_write = [](const char* path) -> ErrorCode {
    asked_may_write.push_back(path);
    return may_write_answer;
  };
  for (const WayCase& c : cases) {
    asked_may_write.clear();
    may_write_answer = c.may_write;
    WayToWrite way = WayToWrite::kThroughHeldStream;
    const Status chosen = ChooseWayToWrite(files, c.name, c.found, &way);
    if (c.way) {
      ASSERT_TRUE(chosen.ok()) << c.what << ": " << chosen.operation << " " << chosen.code;
      EXPECT_EQ(way, *c.way) << c.what;
    } else {
      EXPECT_STREQ(chosen.operation, c.operation) << c.what;
      EXPECT_EQ(chosen.code, c.code) << c.what;
    }
    // Only a regular file, by the name given, is asked whether it may be
    // written.
    const bool asks = !c.found.names_held && c.found.error == 0 &&
                      c.found.info.kind == PathKind::kRegular;
    // The name and the path differ in the regular-file rows, so a call passing "/tables/out"
    // instead of "out" would fail here.
    EXPECT_EQ(asked_may_write, asks ? std::vector<std::string>{c.name}
                                    : std::vector<std::string>{})
        << c.what;
  }
}

}  // namespace
}  // namespace nodrix
