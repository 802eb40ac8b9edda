// What the end-to-end tests share: the console text nodrix writes around
// every run, and a scratch directory to run it in.

#ifndef NODRIX_TESTS_E2E_H_
#define NODRIX_TESTS_E2E_H_

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "program_runner.h"
#include "scratch_dir.h"

namespace nodrix_test {

inline const std::string kFarewell = "\r\nHave a nice day! =)\r\n";
// The console of a run that wrote nothing, for `reason`, after its banner;
// `passed_over` is the line that counts the lines passed over, if any.
inline std::string Nothing(const std::string& reason, const std::string& passed_over = "") {
  return " Please, wait...\r\n Nothing to do!\r\n  " + reason + "\r\n" + passed_over + kFarewell;
}

// The console's line for `count` lines passed over, the first at `line`.
inline std::string PassedOver(int count, int line, const std::string& why) {
  if (count == 1)
    return " Passed over 1 line that is no entry; line " + std::to_string(line) + ": " + why +
           "\r\n";
  return " Passed over " + std::to_string(count) + " lines that are no entries; the first, line " +
         std::to_string(line) + ": " + why + "\r\n";
}

// The reasons the console gives for nothing to do.
inline const std::string kNoBossLine =
    "no Boss line: a nodelist takes a net, a region, a zone or 00 as its third argument";
inline const std::string kNoSectionLine =
    "no Host, Region or Zone line: a point list takes two arguments";

// The console output after the empty line, banner and empty line that every
// run starts with; fails the test when that opening is not there.
inline std::string AfterBanner(const std::string& out) {
  const std::string start = "\r\n nodrix ";
  EXPECT_EQ(out.compare(0, start.size(), start), 0) << out;
  const std::size_t end = out.find("\r\n\r\n", 2);
  EXPECT_NE(end, std::string::npos) << out;
  return end == std::string::npos ? out : out.substr(end + 4);
}

// `text` with every '~' turned into the hard blank 0xFF, so that expected
// alias lines read as they look with the hard blank shown as '~'.
inline std::string Hard(std::string text) {
  for (char& c : text)
    if (c == '~') c = '\xFF';
  return text;
}

// A fixture of tests/data/archives, whole.
inline std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(NODRIX_TEST_DATA) + "/archives/" + name, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  EXPECT_TRUE(in.good() || in.eof()) << name;
  return bytes.str();
}

// True when the program under test is nodrix.exe, run under Wine.
inline bool UnderWine() {
  const char* launcher = std::getenv("NODRIX_LAUNCHER");
  return launcher != nullptr && launcher[0] != '\0';
}

// The reason line under an error line: the system's message, `posix` on
// POSIX and `windows` (FormatMessage's, as Wine gives it) under Wine, and
// what was being done where that is not the named file.
inline std::string Reason(const std::string& posix, const std::string& windows,
                          const std::string& doing = "") {
  return "  " + (UnderWine() ? windows : posix) + (doing.empty() ? "" : " (" + doing + ")") +
         "\r\n";
}

// The reason under "Error! Unable to open <name>" for a name that leads to
// no file, where its folder holds no list of its stem `base` either: what
// was looked for, and in which folder (as given, "." for none).
inline std::string NoList(const std::string& base, const std::string& folder = ".") {
  return "  no file " + base + ", " + base + ".nnn or " + base + ".Pnn (also as .gz or .zip) in " +
         folder + "\r\n";
}

// The error of a run whose list `list` (as the console names it) is the
// table it would write.
inline std::string SameFile(const std::string& list) {
  return "Error! " + list + " is the output\r\n"
         "  the output would overwrite the list being read\r\n";
}

// The console of a run that wrote `name`, after its banner; `passed_over`
// is the line that counts the lines passed over, if any.
inline std::string Created(const std::string& name, const std::string& passed_over = "") {
  return " Please, wait...\r\n Create " + name + "\r\n" + passed_over + kFarewell;
}

// The names in the directory `dir`, sorted.
inline std::vector<std::string> ScratchNames(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A point list of `points` points; its alias file, ManyAliases(points), is
// about 40 bytes a point.
inline std::string ManyPoints(int points) {
  std::string list = "Boss,2:461/12\r\n";
  list.reserve(static_cast<std::size_t>(points) * 64);
  for (int i = 1; i <= points; ++i)
    list += "Point," + std::to_string(i) + ",Station_Name,Some_Town,Ivan_Petrov,7-000,300,XA\r\n";
  return list;
}

// The alias file of ManyPoints(`points`).
inline std::string ManyAliases(int points) {
  std::string aliases = " \r\n";
  for (int i = 1; i <= points; ++i) {
    const std::string n = std::to_string(i);
    aliases += "2:461/12." + n + " 12." + n + "\xFFIvan\xFFPetrov\r\n";
  }
  return aliases;
}

// Runs nodrix in `dir`.
class EndToEndTest : public ::testing::Test {
 protected:
  RunResult Run(const std::vector<std::string>& args, RunOptions options = {}) {
    return RunNodrix(args, Here(options));
  }
  // `options` for a run in `dir`, unless they name another directory.
  RunOptions Here(RunOptions options) const {
    if (options.cwd.empty()) options.cwd = dir_.path();
    return options;
  }
  std::string Path(const std::string& name) const { return dir_ / name; }
  void Write(const std::string& name, const std::string& bytes) { WriteFile(dir_ / name, bytes); }
  std::string Read(const std::string& name) const { return ReadFile(dir_ / name); }
  std::vector<std::string> Names() const { return dir_.Names(); }

  ScratchDir dir_;
};

// The tests that only POSIX can run (signals, symbolic links, owners, file
// size limits, the system's /dev names and strerror's messages) use a
// fixture derived from this one: under Wine they are skipped.
class PosixOnlyTest : public EndToEndTest {
 protected:
  void SetUp() override {
    if (UnderWine()) GTEST_SKIP() << "POSIX only";
  }
};

}  // namespace nodrix_test

#endif  // NODRIX_TESTS_E2E_H_
