#include "config/configuration.h"

#include <errno.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../tests/scratch_dir.h"
#include "textfile/file_layer_test.h"
#include "system/file_ops.h"

namespace nodrix {
namespace {

using nodrix_test::WorkingDirectory;
using nodrix_test::WriteFile;

// Runs each test in a scratch directory, where the reader finds nodrix.cfg.
class ConfigurationTest : public FileLayerTest {
 protected:
  WorkingDirectory in_dir_{dir_.path()};
};

struct ConfigCase {
  const char* what;
  std::string file;
  std::string point = kDefaultPointTemplate;
  std::string node = kDefaultNodeTemplate;
  bool re_recording = true;
};

TEST_F(ConfigurationTest, Reader) {
  const std::vector<ConfigCase> cases = {
      {"key without its blank", "For_Point\t&node\r\nFor_Point\r\n"},
      {"empty value", "For_Point \r\n", ""},
      {"blank-only value", "For_Point      \r\n", ""},
      {"leading blanks shift the cut", "  For_Point &node\r\n", "t &node"},
      {"inner blanks kept", "For_Node   &node   &fullname   \r\n", kDefaultPointTemplate,
       "&node   &fullname"},
      {"tabs kept", "For_Node \t&node\t\r\n", kDefaultPointTemplate, "\t&node\t"},
      {"a comment does not end the reading", "; Complete.\r\nFor_Point X\r\n", "X"},
      {"a ';' after the first byte starts no comment", " ;For_Point X\r\n", "t X"},
      {"a ';' in a value stays", "For_Node &node;x\r\n", kDefaultPointTemplate, "&node;x"},
      {"Complete. anywhere ends it", "For_Point &node Complete.\r\nFor_Node Y\r\n"},
      {"nothing after Complete.", "Complete.\r\nFor_Point X\r\n"},
      {"keys are case-sensitive", "for_point &node\r\nFOR_NODE &node\r\n"},
      {"later lines win", "For_Point A\r\nFor_Point B\r\n", "B"},
      {"a line with two keys is a point line", "For_Point A For_Node B\r\n", "A For_Node B"},
      {"re-recording off by no", "ReRecordingOutFile no\r\n", kDefaultPointTemplate,
       kDefaultNodeTemplate, false},
      {"by 0", "ReRecordingOutFile 0\r\n", kDefaultPointTemplate, kDefaultNodeTemplate, false},
      {"by No", "ReRecordingOutFile No\r\n", kDefaultPointTemplate, kDefaultNodeTemplate, false},
      {"by NO, blanks trimmed", "ReRecordingOutFile   NO  \r\n", kDefaultPointTemplate,
       kDefaultNodeTemplate, false},
      {"nO leaves it on", "ReRecordingOutFile nO\r\n"},
      {"yes leaves it on", "ReRecordingOutFile yes\r\n"},
      {"1 leaves it on", "ReRecordingOutFile 1\r\n"},
      {"nothing switches it back", "ReRecordingOutFile no\r\nReRecordingOutFile yes\r\n",
       kDefaultPointTemplate, kDefaultNodeTemplate, false},
      {"Ctrl-Z ends the file", "For_Point A\r\n\x1A" "For_Point B\r\n", "A"},
      {"empty file", ""},
      {"all three keys", "; templates\r\nFor_Point P\r\nFor_Node N\r\nReRecordingOutFile no\r\n",
       "P", "N", false},
      {"LF line ends", "For_Point P\nFor_Node N\nReRecordingOutFile no\n", "P", "N", false},
      {"LF and CR LF mixed", "For_Point P\nFor_Node N\r\n", "P", "N"},
      {"Complete. ends an LF file", "For_Point P\nComplete.\nFor_Node N\n", "P"},
      {"a byte-order mark is skipped", "\xEF\xBB\xBF" "For_Point P\r\nFor_Node N\r\n", "P", "N"},
      {"a mark and a 255-byte first line", "\xEF\xBB\xBF" "For_Point " + std::string(245, 'x'),
       std::string(245, 'x')},
      {"a mark only at the start", "For_Point P\r\n\xEF\xBB\xBF" "For_Node N\r\n", "P", "de N"},
      {"part of a mark stays", "\xEF\xBB" "For_Point P\r\n", "t P"},
  };
  for (const ConfigCase& c : cases) {
    WriteFile(kConfigurationName, c.file);
    Configuration config;
    EXPECT_TRUE(ReadConfiguration(&config).ok()) << c.what;
    EXPECT_EQ(config.point_template.View(), c.point) << c.what;
    EXPECT_EQ(config.node_template.View(), c.node) << c.what;
    EXPECT_EQ(config.re_recording, c.re_recording) << c.what;
  }
}

TEST_F(ConfigurationTest, AFailedReadFails) {
  WriteFile(kConfigurationName, "For_Point X\r\n");
  file_ops.read = [](FileHandle, void*, std::size_t) -> ssize_t {
    errno = EIO;
    return -1;
  };
  Configuration config;
  EXPECT_EQ(ReadConfiguration(&config).code, EIO);
  EXPECT_EQ(config.point_template.View(), kDefaultPointTemplate);
}

TEST_F(ConfigurationTest, AFailedOpenFails) {
  WriteFile(kConfigurationName, "For_Point X\r\n");
  file_ops.open = [](const char*, OpenFor) -> FileHandle {
    errno = EACCES;
    return kNoFile;
  };
  Configuration config;
  EXPECT_EQ(ReadConfiguration(&config).code, EACCES);
}

// Notepad's "Unicode" either way round, and a directory, are refused with
// their reason; a UTF-8 mark and a lone FF are not UTF-16.
TEST_F(ConfigurationTest, NoTextFileIsRefusedWithItsReason) {
  const struct {
    const char* what;
    std::string bytes;
    bool refused;
  } cases[] = {
      {"UTF-16 little-endian", std::string("\xFF\xFE" "F\0", 4), true},
      {"UTF-16 big-endian", std::string("\xFE\xFF\0F", 4), true},
      {"a UTF-8 mark", "\xEF\xBB\xBF" "For_Point P\r\n", false},
      {"FF FF", "\xFF\xFF\r\n", false},
      {"a lone FE", "\xFE", false},
  };
  for (const auto& c : cases) {
    WriteFile(kConfigurationName, c.bytes);
    Configuration config;
    const Status error = ReadConfiguration(&config);
    EXPECT_EQ(error.code != 0, c.refused) << c.what;
    EXPECT_EQ(error.why == kUtf16Reason, c.refused) << c.what;
  }
  std::remove(kConfigurationName);
  ASSERT_TRUE(std::filesystem::create_directory(kConfigurationName));
  Configuration config;
  EXPECT_EQ(ReadConfiguration(&config).code, EISDIR);
}

}  // namespace
}  // namespace nodrix
