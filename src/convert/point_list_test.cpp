#include "convert/point_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../tests/scratch_dir.h"
#include "entry/template.h"
#include "source/memory_source.h"

namespace nodrix {
namespace {

struct PointCase {
  const char* what;
  std::string list;
  std::string output;  // the alias table, with the default point template
  std::uint64_t passed_over = 0;
};

// Lines at the ends of what the reader holds: a line longer than the 255
// bytes it keeps, or one cut by the end of its read buffer, is handed out
// as a copy, and an empty line after it from that copy too.
TEST(ConvertPointListTest, LinesAtTheEndsOfTheBuffer) {
  const std::string boss = "Boss,2:461/12\r\n";
  const std::string long_point = ",1,S,L,Ann," + std::string(300, 'x');
  const std::string point =
      " \r\n2:461/12.1 12.1\xFF"
      "Ann\r\n";
  // A point line that ends with the read buffer, so that its CR comes last.
  const std::string to_the_buffer_end =
      boss + std::string(LineReader::kBufferSize - boss.size() - 12, ';') + "\r\n,1,S,L,Ann";
  const std::vector<PointCase> cases = {
      {"a long ',' point line, then a lone CR at the end", boss + long_point + "\r\n\r", point},
      {"a long ',' point line, then a lone LF at the end", boss + long_point + "\r\n\n", point},
      {"a long ',' point line, then a lone CR before more",
       boss + long_point + "\r\n\r,2,S,L,Bo\r\n",
       point + "2:461/12.2 12.2\xFF"
               "Bo\r\n"},
      {"a long ',' point line at the end", boss + long_point, point},
      {"a ',' point line to the end of the buffer, then a lone CR", to_the_buffer_end + "\r\r",
       point},
      {"a long 'Pvt' point line, then a lone CR at the end",
       boss + "Pvt,1,S,L,Ann," + std::string(300, 'x') + "\r\n\r", point},
  };
  const nodrix_test::ScratchDir dir;
  const Template pattern =
      PrepareTemplate(ByteView::Of("&node.&point &fullname"), EntryKind::kPoint);
  for (const PointCase& c : cases) {
    LineReader input;
    input.Attach("list", std::make_unique<MemorySource>(c.list, /*seekable=*/false));
    LineWriter output;
    ASSERT_TRUE(output.Create(dir / "out").ok());
    const Conversion result = ConvertPointList(&input, &output, pattern);
    EXPECT_TRUE(output.Close().ok()) << c.what;
    EXPECT_EQ(nodrix_test::ReadFile(dir / "out"), c.output) << c.what;
    EXPECT_EQ(result.passed_over.count, c.passed_over) << c.what;
  }
}

}  // namespace
}  // namespace nodrix
