#include "entry/address_number.h"

#include <gtest/gtest.h>

#include <string>

namespace nodrix {
namespace {

// Each field, as it stands in a line, and the number it gives ("-" for
// none), by the inline test and by the trimming one behind it; the field
// lies in a buffer of digits, which must not count as its own.
TEST(AddressNumberTest, DigitsAloneWithoutTheBlanksAndTabsAround) {
  const struct {
    std::string field;
    std::string number;
  } cases[] = {
      {"461", "461"},
      {"0", "0"},
      {"007", "007"},
      {" 13 ", "13"},
      {"\t5020\t", "5020"},
      {"1234567890123456", "1234567890123456"},
      {"12345678901234567", "12345678901234567"},
      {" 12345678901234567 ", "12345678901234567"},
      {"", "-"},
      {"  ", "-"},
      {"4 61", "-"},
      {"461;", "-"},
      {"junk", "-"},
      {"-1", "-"},
      {"+1", "-"},
      {"1.0", "-"},
      {"١", "-"},  // digits of other scripts are bytes like any others
      {"/", "-"},  // the bytes next to '0' and '9'
      {":", "-"},
      {"\xFF", "-"},
  };
  for (const auto& c : cases) {
    for (const bool trimmed : {false, true}) {
      const std::string buffer = c.field + std::string(16, '7');
      const ByteView field(reinterpret_cast<const unsigned char*>(buffer.data()), c.field.size());
      ByteView number = ByteView::Of("unset");
      const bool taken =
          trimmed ? TakeAddressNumberTrimmed(field, &number) : TakeAddressNumber(field, &number);
      EXPECT_EQ(taken ? std::string(number.View()) : "-", c.number)
          << "'" << c.field << "'" << (trimmed ? " trimmed" : "");
      if (!taken) {
        EXPECT_EQ(number.View(), "unset") << c.field;
      }
    }
  }
}

}  // namespace
}  // namespace nodrix
