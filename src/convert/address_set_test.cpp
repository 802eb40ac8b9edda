#include "convert/address_set.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

namespace nodrix {
namespace {

// Each key is told from the others as the table grows, whatever the
// slots its hash gives, the key of zeros too; a key added again is there
// already.
TEST(AddressSetTest, HoldsEachKeyOnceAsItGrows) {
  AddressSet<std::uint64_t> short_set;
  AddressSet<WideKey> wide_set;
  const auto short_key = [](std::uint64_t i) { return i * 0x10001u; };
  const auto wide_key = [](std::uint64_t i) { return WideKey{i >> 3, (i & 7) << 32 | i}; };
  constexpr std::uint64_t kKeys = 20000;
  for (std::uint64_t i = 0; i < kKeys; i += 2) {
    EXPECT_TRUE(short_set.Insert(short_key(i))) << i;
    EXPECT_TRUE(wide_set.Insert(wide_key(i))) << i;
  }
  for (std::uint64_t i = 0; i < kKeys; ++i) {
    const bool added = i % 2 == 0;
    EXPECT_EQ(short_set.Holds(short_key(i)), added) << i;
    EXPECT_EQ(wide_set.Holds(wide_key(i)), added) << i;
    EXPECT_EQ(short_set.Insert(short_key(i)), !added) << i;
    EXPECT_EQ(wide_set.Insert(wide_key(i)), !added) << i;
  }
  EXPECT_TRUE(short_set.Holds(0));
  EXPECT_TRUE(wide_set.Holds(WideKey{}));
  EXPECT_FALSE(wide_set.Holds(WideKey{1, 0}));
  EXPECT_FALSE(wide_set.Holds(WideKey{0, 1u << 31}));
}

// An empty set holds nothing, not even the key of zeros.
TEST(AddressSetTest, AnEmptySetHoldsNothing) {
  const AddressSet<std::uint64_t> short_set;
  const AddressSet<WideKey> wide_set;
  EXPECT_FALSE(short_set.Holds(0));
  EXPECT_FALSE(short_set.Holds(7));
  EXPECT_FALSE(wide_set.Holds(WideKey{}));
  EXPECT_FALSE(wide_set.Holds(WideKey{7, 7}));
}

// Keys of lists in any order, ascending or not, repeated within a list
// or after it ended: each is held once, found whether its list has ended
// or not.
TEST(AscendingSetTest, HoldsTheKeysOfEveryListInAnyOrder) {
  const std::vector<std::vector<std::uint64_t>> lists = {
      {0, 5, 9, 9, 3, 12, 5, 0, 40, 1, 41},
      {7, 9, 2, 100, 100, 6, 101},
      {},
      {200, 1, 150, 41, 300},
  };
  AscendingSet set;
  std::set<std::uint64_t> model;
  for (const std::vector<std::uint64_t>& list : lists) {
    for (const std::uint64_t key : list) {
      EXPECT_EQ(set.Insert(key), model.insert(key).second) << key;
      for (std::uint64_t k = 0; k <= 301; ++k) EXPECT_EQ(set.Holds(k), model.count(k) != 0) << k;
    }
    set.EndList();
    for (std::uint64_t k = 0; k <= 301; ++k) EXPECT_EQ(set.Holds(k), model.count(k) != 0) << k;
  }
  EXPECT_EQ(model.size(), 16u);
}

}  // namespace
}  // namespace nodrix
