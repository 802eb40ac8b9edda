/*
 * Writes configuration files into a scratch folder, reads them through ReadConfiguration or
 * ReadConfigurationFile, and compares the settings, warnings and status with what is expected. Two
 * tables hold the cases of the grammar: one for the templates and re-recording, one for the
 * format, the code page and the line template. The remaining tests mostly replace functions of
 * `files_`, the file seam handed to the reader, so that a folder, query, open or read fails or
 * answers otherwise than the real one. A replacement acts on the reads that come after it in the
 * same test, so the order of statements matters there.
 */
#include "config/configuration.h"

#include <errno.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "../tests/scratch_dir.h"
#include "textfile/file_layer_test.h"
#include "system/errors.h"
#include "system/file_ops.h"

namespace nodrix {

// Shows a warning in a failed expectation as its line and kind.
void PrintTo(const ConfigurationWarning& warning, std::ostream* os) {
  *os << "line " << warning.line << " kind " << static_cast<int>(warning.kind);
}

namespace {

using nodrix_test::WorkingDirectory;
using nodrix_test::WriteFile;

// Runs each test in a scratch directory, where the reader finds nodrix.cfg.
class ConfigurationTest : public FileLayerTest {
 protected:
  // dir_ comes from the base class, which is built before this member and destroyed after it, so
  // the folder outlives in_dir_. The tests can therefore write nodrix.cfg by its bare name, and
  // the reader finds that same file.
  WorkingDirectory in_dir_{dir_.path()};
};

// The kind of a line that holds no key at all. An unknown macro, format or charset has a kind of
// its own, which carries the word that was not known.
constexpr auto kUnknown = ConfigurationWarning::Kind::kNotUnderstood;
constexpr auto kKeyLate = ConfigurationWarning::Kind::kKeyNotAtStart;
constexpr auto kBadValue = ConfigurationWarning::Kind::kReRecordingValue;
// A template earns at most one of these, for the first '&' whose letters open no macro. The word
// is those letters alone: "AT&T & &1" gives "T", since the blank ends it.
constexpr auto kNoMacro = ConfigurationWarning::Kind::kUnknownMacro;
// Judged after the blanks are trimmed, and no bar to the setting: the empty value still replaces
// the default template.
constexpr auto kEmpty = ConfigurationWarning::Kind::kEmptyTemplate;
constexpr auto kYesAfterNo = ConfigurationWarning::Kind::kYesAfterNo;

// One file and what reading it should leave behind. The defaults are those of an untouched
// Configuration, so a case names only what its file changes and still checks that the rest stayed.
// Designated initializers must follow the order of the members, so a new member's place matters to
// every case that names it.
struct ConfigCase {
  const char* what;
  std::string file;
  std::string point = kDefaultPointTemplate;
  std::string node = kDefaultNodeTemplate;
  bool re_recording = true;
  // In the order the reader appends them. The inner braces fill ConfigurationWarning by position:
  // line, kind, word, earlier_line.
  std::vector<ConfigurationWarning> warnings = {};
};

// Where a letter such as F follows a byte written with \x, the literal is split in two. A hex
// escape takes in every hex digit after it, so "\xBF" and "For_Point" in one literal would make
// the F part of the byte's number.
TEST_F(ConfigurationTest, Reader) {
  // A late key's value is the line cut at the key's length, wherever the key stands. "For_Point "
  // is 10 bytes, so "  For_Point &node" loses two blanks and "For_Poin", which leaves "t &node".
  // With a single blank or tab in front, the cut falls just before the key's own blank, and the
  // value comes out whole.
  const std::vector<ConfigCase> cases = {
      {.what = "key without its blank",
       .file = "For_Point\t&node\r\nFor_Point\r\n",
       .warnings = {{1, kUnknown}, {2, kUnknown}}},
      {.what = "empty value", .file = "For_Point \r\n", .point = "",
       .warnings = {{1, kEmpty}}},
      {.what = "blank-only value", .file = "For_Point      \r\n", .point = "",
       .warnings = {{1, kEmpty}}},
      {.what = "an empty node template", .file = "For_Node \r\nFor_Point P\r\n", .point = "P",
       .node = "", .warnings = {{1, kEmpty}}},
      {.what = "a word that is no macro",
       .file = "For_Point &node &Fullname &name\r\n",
       .point = "&node &Fullname &name",
       .warnings = {{1, kNoMacro, "Fullname"}}},
      {.what = "a macro's name opens the word",
       .file = "For_Point &network&surnames\r\nFor_Node &zone:&node\r\n",
       .point = "&network&surnames",
       .node = "&zone:&node"},
      {.what = "&location is a macro of both kinds, matched with case",
       .file = "For_Point &location\r\nFor_Node &location &Location\r\n",
       .point = "&location",
       .node = "&location &Location",
       .warnings = {{2, kNoMacro, "Location"}}},
      {.what = "&point is no macro of nodes",
       .file = "For_Node &node.&point\r\nFor_Point &node.&point\r\n",
       .point = "&node.&point",
       .node = "&node.&point",
       .warnings = {{1, kNoMacro, "point"}}},
      {.what = "'&' before no letter",
       .file = "For_Point AT&T & &1 &_x &\r\n",
       .point = "AT&T & &1 &_x &",
       .warnings = {{1, kNoMacro, "T"}}},
      {.what = "a word of one letter at the template's end",
       .file = "For_Point &fullname &x\r\nFor_Node &x   \r\n",
       .point = "&fullname &x",
       .node = "&x",
       .warnings = {{1, kNoMacro, "x"}, {2, kNoMacro, "x"}}},
      {.what = "a lone '&' at the template's end",
       .file = "For_Point &fullname &\r\nFor_Node &\r\n",
       .point = "&fullname &",
       .node = "&"},
      {.what = "a key late and a word that is no macro",
       .file = " For_Node &nod\r\n",
       .node = "&nod",
       .warnings = {{1, kKeyLate}, {1, kNoMacro, "nod"}}},
      {.what = "blanks and tabs after no",
       .file = "ReRecordingOutFile no\t \t\r\n",
       .re_recording = false},
      {.what = "a tab after yes",
       .file = "ReRecordingOutFile no\r\nReRecordingOutFile yes\t\r\n",
       .re_recording = false,
       .warnings = {{2, kYesAfterNo, {}, 1}}},
      {.what = "a tab before no",
       .file = "ReRecordingOutFile \tno\r\n",
       .warnings = {{1, kBadValue}}},
      {.what = "leading blanks shift the cut",
       .file = "  For_Point &node\r\n",
       .point = "t &node",
       .warnings = {{1, kKeyLate}}},
      {.what = "a leading tab too",
       .file = "\tFor_Node N\r\n",
       .node = "N",
       .warnings = {{1, kKeyLate}}},
      {.what = "inner blanks kept",
       .file = "For_Node   &node   &fullname   \r\n",
       .node = "&node   &fullname"},
      {.what = "tabs kept", .file = "For_Node \t&node\t\r\n", .node = "\t&node\t"},
      {.what = "a ';' comment does not end the reading",
       .file = "; Complete.\r\nFor_Point X\r\n",
       .point = "X"},
      {.what = "a '#' comment", .file = "# For_Point &fullname\r\n#\r\n;\r\n"},
      {.what = "a '#' comment does not end the reading",
       .file = "#Complete.\r\nFor_Point X\r\n",
       .point = "X"},
      {.what = "a ';' after the first byte starts no comment",
       .file = " ;For_Point X\r\n",
       .point = "t X",
       .warnings = {{1, kKeyLate}}},
      {.what = "a '#' after the first byte neither",
       .file = "\r\n #x\r\n",
       .warnings = {{2, kUnknown}}},
      {.what = "a ';' in a value stays", .file = "For_Node &node;x\r\n", .node = "&node;x"},
      {.what = "an unknown line among good ones",
       .file = "For_Point P\r\nPoint_Template X\r\nFor_Node N\r\n",
       .point = "P",
       .node = "N",
       .warnings = {{2, kUnknown}}},
      {.what = "empty lines and lines of blanks and tabs",
       .file = "\r\n   \r\n\t \t\r\n\nFor_Point P\r\n",
       .point = "P"},
      {.what = "Complete. anywhere ends it",
       .file = "For_Point &node Complete.\r\nFor_Node Y\r\n"},
      {.what = "nothing after Complete. is read or warned about",
       .file = "x\r\nComplete.\r\nFor_Point X\r\n  For_Node Y\r\nhuh?\r\n"
               "ReRecordingOutFile off\r\n",
       .warnings = {{1, kUnknown}}},
      {.what = "keys are case-sensitive",
       .file = "for_point &node\r\nFOR_NODE &node\r\n",
       .warnings = {{1, kUnknown}, {2, kUnknown}}},
      {.what = "later lines win", .file = "For_Point A\r\nFor_Point B\r\n", .point = "B"},
      {.what = "a line with two keys is a point line",
       .file = "For_Point A For_Node B\r\n",
       .point = "A For_Node B"},
      {.what = "a point key behind a node key",
       .file = "For_Node A For_Point B\r\n",
       .point = "For_Point B",
       .warnings = {{1, kKeyLate}}},
      {.what = "re-recording off by no",
       .file = "ReRecordingOutFile no\r\n",
       .re_recording = false},
      {.what = "by 0", .file = "ReRecordingOutFile 0\r\n", .re_recording = false},
      {.what = "by No", .file = "ReRecordingOutFile No\r\n", .re_recording = false},
      {.what = "by NO, blanks trimmed",
       .file = "ReRecordingOutFile   NO  \r\n",
       .re_recording = false},
      {.what = "by a key after the start, with a warning",
       .file = " ReRecordingOutFile no\r\n",
       .re_recording = false,
       .warnings = {{1, kKeyLate}}},
      {.what = "a key after other text: its value, cut wrong, is not judged",
       .file = "xxReRecordingOutFile no\r\nFor_Nodes ReRecordingOutFile no\r\n",
       .warnings = {{1, kKeyLate}, {2, kKeyLate}}},
      {.what = "a key after blanks: its value, cut wrong, is not judged",
       .file = "  ReRecordingOutFile yes\r\n\tReRecordingOutFile no\r\n",
       .re_recording = false,
       .warnings = {{1, kKeyLate}, {2, kKeyLate}}},
      {.what = "yes, Yes, YES and 1 leave it on",
       .file = "ReRecordingOutFile yes\r\nReRecordingOutFile Yes\r\n"
               "ReRecordingOutFile YES\r\nReRecordingOutFile 1\r\n"},
      {.what = "other values leave it on, with a warning each",
       .file = "ReRecordingOutFile off\r\nReRecordingOutFile false\r\nReRecordingOutFile nO\r\n"
               "ReRecordingOutFile \r\nReRecordingOutFile no no\r\n",
       .warnings = {{1, kBadValue}, {2, kBadValue}, {3, kBadValue}, {4, kBadValue},
                    {5, kBadValue}}},
      {.what = "nothing switches it back",
       .file = "ReRecordingOutFile no\r\nReRecordingOutFile yes\r\nReRecordingOutFile on\r\n",
       .re_recording = false,
       .warnings = {{2, kYesAfterNo, {}, 1}, {3, kBadValue}}},
      {.what = "a yes after the first of two no",
       .file = "ReRecordingOutFile 0\r\n;\r\nReRecordingOutFile no\r\nReRecordingOutFile 1\r\n"
               "ReRecordingOutFile YES\r\n",
       .re_recording = false,
       .warnings = {{4, kYesAfterNo, {}, 1}, {5, kYesAfterNo, {}, 1}}},
      {.what = "a yes before a no",
       .file = "ReRecordingOutFile yes\r\nReRecordingOutFile no\r\n",
       .re_recording = false},
      {.what = "Ctrl-Z ends the file",
       .file = "For_Point A\r\n\x1A" "For_Point B\r\nhuh?\r\n",
       .point = "A"},
      {.what = "empty file", .file = ""},
      {.what = "all three keys",
       .file = "; templates\r\nFor_Point P\r\nFor_Node N\r\nReRecordingOutFile no\r\n",
       .point = "P",
       .node = "N",
       .re_recording = false},
      {.what = "LF line ends",
       .file = "For_Point P\nhuh?\nFor_Node N\nReRecordingOutFile no\n",
       .point = "P",
       .node = "N",
       .re_recording = false,
       .warnings = {{2, kUnknown}}},
      {.what = "LF and CR LF mixed, CR alone",
       .file = "For_Point P\nFor_Node N\r\nhuh?\r?\r\n",
       .point = "P",
       .node = "N",
       .warnings = {{3, kUnknown}, {4, kUnknown}}},
      {.what = "Complete. ends an LF file",
       .file = "For_Point P\nComplete.\nFor_Node N\n",
       .point = "P"},
      {.what = "a byte-order mark is skipped",
       .file = "\xEF\xBB\xBF" "For_Point P\r\nFor_Node N\r\n",
       .point = "P",
       .node = "N"},
      {.what = "a mark before a comment",
       .file = "\xEF\xBB\xBF" "# P\r\n;\r\nx\r\n",
       .warnings = {{3, kUnknown}}},
      {.what = "a mark on an empty first line",
       .file = "\xEF\xBB\xBF\r\nx\r\n",
       .warnings = {{2, kUnknown}}},
      {.what = "a mark and a 255-byte first line",
       .file = "\xEF\xBB\xBF" "For_Point " + std::string(245, 'x'),
       .point = std::string(245, 'x')},
      {.what = "a line cut at 255 bytes is one line",
       .file = "x" + std::string(300, ' ') + "\r\ny\r\n",
       .warnings = {{1, kUnknown}, {2, kUnknown}}},
      {.what = "a mark only at the start",
       .file = "For_Point P\r\n\xEF\xBB\xBF" "For_Node N\r\n",
       .point = "P",
       .node = "de N",
       .warnings = {{2, kKeyLate}}},
      {.what = "part of a mark stays",
       .file = "\xEF\xBB" "For_Point P\r\n",
       .point = "t P",
       .warnings = {{1, kKeyLate}}},
  };
  for (const ConfigCase& c : cases) {
    WriteFile(kConfigurationName, c.file);
    // New for each case: the reader sets only what the file names and appends to the warnings
    // without clearing them, so reused objects would carry one case's results into the next.
    Configuration config;
    std::vector<ConfigurationWarning> warnings;
    // A line that is not understood is no failure. The status stays ok however many warnings a
    // file draws, so a mistyped setting shows in `warnings` alone.
    EXPECT_TRUE(ReadConfiguration(files_, &config, &warnings).ok()) << c.what;
    // A line with two keys goes to the key that KeyOf tries first, not to the one that stands
    // first. "For_Node A For_Point B" is thus a point line: its first 10 bytes, "For_Node A", are
    // cut off and "For_Point B" is the template.
    EXPECT_EQ(config.point_template.View(), c.point) << c.what;
    EXPECT_EQ(config.node_template.View(), c.node) << c.what;
    // The re-recording key is 19 bytes, so "xxReRecordingOutFile no" leaves "e no", which switches
    // nothing off and, the key being late, draws no kBadValue. One tab in front leaves "no", which
    // does switch it off.
    EXPECT_EQ(config.re_recording, c.re_recording) << c.what;
    // Compares all four fields and the order. PrintTo shows only line and kind, so two lists that
    // print alike here differ in `word` or `earlier_line`.
    EXPECT_EQ(warnings, c.warnings) << c.what;
  }
}

constexpr auto kNoFormat = ConfigurationWarning::Kind::kUnknownFormat;
constexpr auto kNoCharset = ConfigurationWarning::Kind::kUnknownCharset;

struct TableKeyCase {
  const char* what;
  std::string file;
  // Compared with the name the Format itself carries, not with the spelling in the file: "Format
  // GoldED" is expected as "golded".
  std::string format = "alias";
  CodePage code_page = CodePage::kNone;
  // Kept apart from the text below, because "For_Line " with nothing after it sets this to true
  // and leaves the template empty, just as it is when no such line was read.
  bool has_line_template = false;
  std::string line_template = "";
  std::vector<ConfigurationWarning> warnings = {};
};

// "Format ", "Charset " and "For_Line ": their values with the blanks and
// tabs at the end taken off (a template keeps its tabs), names of nothing
// warned of with the word and leaving the setting as it was, a key after
// the line's start warned of as every key is, and the later line winning.
TEST_F(ConfigurationTest, TheFormatTheCharsetAndTheLineTemplate) {
  // Two trims work on a format or a code page. From "Format   golded \t " the cut at 7 bytes
  // leaves "  golded \t "; TrimBlanks takes the blanks off both ends but stops at the tab, and
  // TrimTrailingBlanksAndTabs then removes the tab and the blank before it. A template gets the
  // first trim only, which is why "&macro\t&address   " keeps its inner tab.
  const std::vector<TableKeyCase> cases = {
      {.what = "nothing set", .file = "For_Point P\r\n"},
      {.what = "each format", .file = "Format lbdb\r\n", .format = "lbdb"},
      {.what = "golded", .file = "Format golded\r\n", .format = "golded"},
      {.what = "msged", .file = "Format msged\r\n", .format = "msged"},
      {.what = "fidouser", .file = "Format fidouser\r\n", .format = "fidouser"},
      {.what = "alias after another", .file = "Format golded\r\nFormat alias\r\n"},
      {.what = "blanks and tabs around the format",
       .file = "Format   golded \t \r\n",
       .format = "golded"},
      {.what = "a format's name is matched without case",
       .file = "Format GoldED\r\n",
       .format = "golded"},
      {.what = "an unknown format leaves the one before",
       .file = "Format msged\r\nFormat csv file\r\n",
       .format = "msged",
       .warnings = {{2, kNoFormat, "csv file"}}},
      {.what = "later format lines win",
       .file = "Format msged\r\nFormat lbdb\r\nFormat golded\r\n",
       .format = "golded"},
      {.what = "a format key after a blank",
       .file = " Format golded\r\n",
       .format = "golded",
       .warnings = {{1, kKeyLate}}},
      {.what = "a format key after two blanks: its value cut as if it stood first",
       .file = "  Format golded\r\n",
       .warnings = {{1, kKeyLate}, {1, kNoFormat, "t golded"}}},
      {.what = "a format key without its blank", .file = "Format\tgolded\r\n",
       .warnings = {{1, kUnknown}}},
      {.what = "keys are matched with case", .file = "format golded\r\nCHARSET cp866\r\n",
       .warnings = {{1, kUnknown}, {2, kUnknown}}},
      {.what = "each code page, in either case",
       .file = "Charset cp437\r\n",
       .code_page = CodePage::kCp437},
      {.what = "CP850", .file = "Charset CP850\r\n", .code_page = CodePage::kCp850},
      {.what = "cp866", .file = "Charset cp866\r\n", .code_page = CodePage::kCp866},
      {.what = "KOI8-R", .file = "Charset KOI8-R\r\n", .code_page = CodePage::kKoi8R},
      {.what = "Latin1", .file = "Charset LATIN1\r\n", .code_page = CodePage::kLatin1},
      {.what = "blanks and tabs around the code page",
       .file = "Charset  koi8-r\t\r\n",
       .code_page = CodePage::kKoi8R},
      {.what = "an unknown code page leaves the one before",
       .file = "Charset cp866\r\nCharset cp1251\r\nCharset koi8r\r\n",
       .code_page = CodePage::kCp866,
       .warnings = {{2, kNoCharset, "cp1251"}, {3, kNoCharset, "koi8r"}}},
      {.what = "later charset lines win",
       .file = "Charset cp866\r\nCharset latin1\r\n",
       .code_page = CodePage::kLatin1},
      {.what = "a charset key after a tab",
       .file = "\tCharset cp437\r\n",
       .code_page = CodePage::kCp437,
       .warnings = {{1, kKeyLate}}},
      {.what = "a line template",
       .file = "For_Line &address &fullname\r\n",
       .has_line_template = true,
       .line_template = "&address &fullname"},
      {.what = "a line template's blanks trimmed, its tabs kept",
       .file = "For_Line   &macro\t&address   \r\n",
       .has_line_template = true,
       .line_template = "&macro\t&address"},
      {.what = "a line template knows a point's macros and the new ones",
       .file = "For_Line &point &given &surname &location &station &zone:&net/&node\r\n",
       .has_line_template = true,
       .line_template = "&point &given &surname &location &station &zone:&net/&node"},
      {.what = "a line template's word that is no macro",
       .file = "For_Line &adress &fullname\r\n",
       .has_line_template = true,
       .line_template = "&adress &fullname",
       .warnings = {{1, kNoMacro, "adress"}}},
      {.what = "an empty line template",
       .file = "For_Line   \r\n",
       .has_line_template = true,
       .warnings = {{1, kEmpty}}},
      {.what = "later line templates win",
       .file = "For_Line A\r\nFor_Line B\r\n",
       .has_line_template = true,
       .line_template = "B"},
      {.what = "a line key after a blank",
       .file = " For_Line &macro\r\n",
       .has_line_template = true,
       .line_template = "&macro",
       .warnings = {{1, kKeyLate}}},
      {.what = "a line with two keys is the first key's",
       .file = "For_Node &fullname Format golded\r\nFor_Line &macro Charset cp866\r\n",
       .has_line_template = true,
       .line_template = "&macro Charset cp866"},
      {.what = "all three, commented out and after Complete.",
       .file = "; Format golded\r\n#Charset cp866\r\nFormat msged\r\nComplete.\r\n"
               "Format lbdb\r\nCharset cp866\r\nFor_Line x\r\n",
       .format = "msged"},
  };
  for (const TableKeyCase& c : cases) {
    WriteFile(kConfigurationName, c.file);
    Configuration config;
    std::vector<ConfigurationWarning> warnings;
    EXPECT_TRUE(ReadConfiguration(files_, &config, &warnings).ok()) << c.what;
    // The pointer can be followed even after an unknown name: it starts at kAliasFormat, and
    // TakeFormat replaces it only with a format that was found.
    EXPECT_EQ(config.format->name, c.format) << c.what;
    // CodePageNamed is handed the setting itself to fill, so the case with cp1251 after cp866 also
    // holds it to leaving its target alone when it knows no such name.
    EXPECT_EQ(config.code_page, c.code_page) << c.what;
    EXPECT_EQ(config.has_line_template, c.has_line_template) << c.what;
    EXPECT_EQ(config.line_template.View(), c.line_template) << c.what;
    // "  Format golded" checks two warnings of one line: the late key first, then the unknown
    // format, whose word is the value as cut. Seven bytes take two blanks and "Forma", and "t
    // golded" is left. The word is the whole value, blanks inside included, as "csv file" shows.
    EXPECT_EQ(warnings, c.warnings) << c.what;
  }
}

TEST_F(ConfigurationTest, AFailedReadFails) {
  WriteFile(kConfigurationName, "For_Point X\r\n");
  // Set after the file is written, so the query and the open still find a real file, and the read
  // alone fails.
  files_.read = [](FileHandle, void*, std::size_t, std::size_t*) -> ErrorCode { return EIO; };
  Configuration config;
  std::vector<ConfigurationWarning> warnings;
  // ReadFrom learns of errors from the reader in two places, the status of Open and that of Close.
  // The EIO must come out by one of them; dropping the result of Close could turn a failed read
  // into a short but successful one.
  EXPECT_EQ(ReadConfiguration(files_, &config, &warnings).code, EIO);
  // No line was delivered before the failure, so the setting still holds its default.
  EXPECT_EQ(config.point_template.View(), kDefaultPointTemplate);
}

TEST_F(ConfigurationTest, AFailedOpenFails) {
  WriteFile(kConfigurationName, "For_Point X\r\n");
  // The query is left as it is and tells of a regular file, so the reader does get as far as the
  // open. The code given here must reach the caller unchanged, not be taken for a missing file,
  // which would read as empty.
  files_.open = [](const char*, OpenFor, FileHandle*) -> ErrorCode { return EACCES; };
  Configuration config;
  std::vector<ConfigurationWarning> warnings;
  EXPECT_EQ(ReadConfiguration(files_, &config, &warnings).code, EACCES);
}

// Notepad's "Unicode" either way round, and a directory, are refused with
// their reason; a UTF-8 mark and a lone FF are not UTF-16.
TEST_F(ConfigurationTest, NoTextFileIsRefusedWithItsReason) {
  const struct {
    const char* what;
    // The UTF-16 cases pass a length of 4 because they hold a NUL byte. Built from the bare
    // literal, the string would end there, and the big-endian case would shrink to its two mark
    // bytes.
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
    std::vector<ConfigurationWarning> warnings;
    const Status error = ReadConfiguration(files_, &config, &warnings);
    // Both checks run both ways: a refusal must have a nonzero code and the UTF-16 reason, and the
    // other files must have neither. The warnings are not compared, though the line of FF FF draws
    // one, as it holds no key.
    EXPECT_EQ(error.code != 0, c.refused) << c.what;
    EXPECT_EQ(error.why == kUtf16Reason, c.refused) << c.what;
  }
  // The last case left a file of this name, and no directory can be created while it stands.
  std::remove(kConfigurationName);
  ASSERT_TRUE(std::filesystem::create_directory(kConfigurationName));
  Configuration config;
  std::vector<ConfigurationWarning> warnings;
  // The code comes from the kind that the query tells, before an open is tried, so it does not
  // depend on how a system answers the opening of a directory.
  EXPECT_EQ(ReadConfiguration(files_, &config, &warnings).code, EISDIR);
}

// nodrix.cfg is read in the folder the seam names as the working folder,
// not in the one the process happens to be in.
TEST_F(ConfigurationTest, TheFileIsReadInTheWorkingFolderOfTheSeam) {
  WriteFile(kConfigurationName, "For_Point here\r\n");
  // Static, so that the lambda below can use it without a capture.
  static nodrix_test::ScratchDir elsewhere;
  WriteFile(elsewhere / kConfigurationName, "For_Point elsewhere\r\n");
  files_.working_folder = [](std::string* folder) -> ErrorCode {
    *folder = elsewhere.path();
    return 0;
  };
  Configuration config;
  std::vector<ConfigurationWarning> warnings;
  EXPECT_TRUE(ReadConfiguration(files_, &config, &warnings).ok());
  // The two files differ only in this word, so it tells which one was read. ReadConfiguration
  // joins the folder it was given to the name; the bare name would have found "here".
  EXPECT_EQ(config.point_template.View(), "elsewhere");
}

// A working folder whose name is too long to be given still holds
// nodrix.cfg, read by its name there.
TEST_F(ConfigurationTest, AWorkingFolderOfATooLongNameIsReadByTheFilesName) {
  WriteFile(kConfigurationName, "For_Point here\r\n");
  // Leaves the string unset: on this code ReadConfiguration does not use the folder, and passes
  // the bare "nodrix.cfg" on, which leads to the process's own working folder.
  files_.working_folder = [](std::string*) -> ErrorCode { return ENAMETOOLONG; };
  Configuration config;
  std::vector<ConfigurationWarning> warnings;
  EXPECT_TRUE(ReadConfiguration(files_, &config, &warnings).ok());
  EXPECT_EQ(config.point_template.View(), "here");
}

// A working folder that is gone holds no nodrix.cfg: the defaults hold.
// One that cannot be told fails the read.
TEST_F(ConfigurationTest, AWorkingFolderThatIsGoneHoldsNoFile) {
  // The file is there on purpose. Were the missing folder handled like the one with too long a
  // name, the bare name would find it, and the template would read "here".
  WriteFile(kConfigurationName, "For_Point here\r\n");
  files_.working_folder = [](std::string*) -> ErrorCode { return ENOENT; };
  Configuration config;
  std::vector<ConfigurationWarning> warnings;
  EXPECT_TRUE(ReadConfiguration(files_, &config, &warnings).ok());
  EXPECT_EQ(config.point_template.View(), kDefaultPointTemplate);
  // The same `config` serves again, since the first read left it at its defaults. An error that
  // does not mean "not found" must come back as a failure, not as an absent file.
  files_.working_folder = [](std::string*) -> ErrorCode { return EIO; };
  EXPECT_EQ(ReadConfiguration(files_, &config, &warnings).code, EIO);
  EXPECT_EQ(config.point_template.View(), kDefaultPointTemplate);
}

// A FIFO or a device is refused by what its name leads to: opening it could
// wait for a writer.
TEST_F(ConfigurationTest, NoRegularFileIsRefusedUnopened) {
  files_.query = [](const char*, PathInfo* info) {
    *info = PathInfo();
    // Neither missing, a directory nor regular, so ReadFrom passes its first two checks of the
    // kind and refuses at the third.
    info->kind = PathKind::kOther;
    return 0;
  };
  static bool opened;
  // A static is initialized once in a process, so the flag is cleared here for a test that is run
  // again.
  opened = false;
  // Records the call and fails it. The status alone would not show that the open was avoided,
  // since an open that fails gives a failed status too; hence the checks of the reason and of the
  // flag.
  files_.open = [](const char*, OpenFor, FileHandle*) -> ErrorCode {
    opened = true;
    return EACCES;
  };
  Configuration config;
  std::vector<ConfigurationWarning> warnings;
  const Status error = ReadConfiguration(files_, &config, &warnings);
  EXPECT_FALSE(error.ok());
  EXPECT_EQ(error.why, kNotRegularReason);
  EXPECT_FALSE(opened);
}

// A file the user names is read in place of nodrix.cfg, wherever it is and
// whatever the working folder is; it must be there, and be a file.
TEST_F(ConfigurationTest, ANamedFileIsReadInPlaceOfNodrixCfg) {
  WriteFile(kConfigurationName, "For_Point here\r\n");
  static nodrix_test::ScratchDir elsewhere;
  const std::string named = elsewhere / "fido.cfg";
  WriteFile(named, "For_Point elsewhere\r\nFor_Pointe\r\n");
  // Would fail ReadConfiguration. The read below succeeds only because ReadConfigurationFile does
  // not ask for the working folder.
  files_.working_folder = [](std::string*) -> ErrorCode { return EIO; };
  Configuration config;
  std::vector<ConfigurationWarning> warnings;
  EXPECT_TRUE(ReadConfigurationFile(files_, named, &config, &warnings).ok());
  EXPECT_EQ(config.point_template.View(), "elsewhere");
  EXPECT_EQ(warnings, (std::vector<ConfigurationWarning>{{2, kUnknown, {}}}));

  // A name that leads to no file fails as the system tells it (on Windows
  // no such file, or no such path).
  const struct {
    std::string path;
    bool not_found;  // else: a directory
  } failures[] = {
      {elsewhere / "missing.cfg", true},
      {elsewhere / "no folder/fido.cfg", true},
      {elsewhere.path(), false},
      {"", true},
  };
  for (const auto& f : failures) {
    Configuration untouched;
    // `warnings` still holds the one of the read above, and the reader only appends; without this
    // the check for an empty list would fail.
    warnings.clear();
    const Status status = ReadConfigurationFile(files_, f.path, &untouched, &warnings);
    EXPECT_FALSE(status.ok()) << f.path;
    if (f.not_found) {
      // The empty name gets its ENOENT from ReadConfigurationFile itself, before the query; the
      // other names take the reason that the query found.
      EXPECT_TRUE(IsNotFound(status.code)) << f.path << ": " << status.code;
    } else {
      EXPECT_EQ(status.code, EISDIR) << f.path;
    }
    EXPECT_EQ(untouched.point_template.View(), kDefaultPointTemplate) << f.path;
    EXPECT_TRUE(warnings.empty()) << f.path;
  }
}

// A named file is refused by kind and mark as nodrix.cfg is, and a read
// that fails fails it.
TEST_F(ConfigurationTest, ANamedFileFailsAsNodrixCfgFails) {
  WriteFile("utf16.cfg", std::string("\xFF\xFE" "F\0", 4));
  Configuration config;
  std::vector<ConfigurationWarning> warnings;
  // Has to come before the read is replaced, as the mark is found by reading the file.
  EXPECT_EQ(ReadConfigurationFile(files_, "utf16.cfg", &config, &warnings).why, kUtf16Reason);
  WriteFile("plain.cfg", "For_Point X\r\n");
  files_.read = [](FileHandle, void*, std::size_t, std::size_t*) -> ErrorCode { return EIO; };
  EXPECT_EQ(ReadConfigurationFile(files_, "plain.cfg", &config, &warnings).code, EIO);
  // The failing read stays in place but is no longer reached: the kind is judged before the file
  // is opened, so the reason is kNotRegularReason and not EIO.
  files_.query = [](const char*, PathInfo* info) {
    *info = PathInfo();
    info->kind = PathKind::kOther;
    return 0;
  };
  EXPECT_EQ(ReadConfigurationFile(files_, "plain.cfg", &config, &warnings).why, kNotRegularReason);
  // Gives the same EIO as the failed read, but from the first step of ReadFrom, which returns a
  // failed query's code before it looks at the kind.
  files_.query = [](const char*, PathInfo*) -> ErrorCode { return EIO; };
  EXPECT_EQ(ReadConfigurationFile(files_, "plain.cfg", &config, &warnings).code, EIO);
}

}  // namespace
}  // namespace nodrix
