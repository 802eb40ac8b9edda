#include "convert/boss_selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nodrix {
namespace {

BossPlace Place(const char* zone, const char* net) {
  return {ByteView::Of(zone), ByteView::Of(net), true, true};
}

// Each selector form against bosses of several zones and nets; numbers are
// compared as they stand.
TEST(BossSelectionTest, EachFormSelectsItsBosses) {
  const struct {
    const char* selector;
    std::vector<bool> selects;  // of 2:5020, 2:461, 3:5020, 2:05020, 20:5020
  } cases[] = {
      {"5020", {true, false, true, false, true}},
      {"461", {false, true, false, false, false}},
      {"2:5020", {true, false, false, false, false}},
      {"3:5020", {false, false, true, false, false}},
      {"2:", {true, true, false, true, false}},
      {"2:00", {true, true, false, true, false}},
      {"00", {true, true, true, true, true}},
      {"0", {false, false, false, false, false}},
      {"502", {false, false, false, false, false}},
      {"05020", {false, false, false, true, false}},
      {"20:", {false, false, false, false, true}},
  };
  const BossPlace places[] = {Place("2", "5020"), Place("2", "461"), Place("3", "5020"),
                              Place("2", "05020"), Place("20", "5020")};
  for (const auto& c : cases) {
    const ByteView selectors[] = {ByteView::Of(c.selector)};
    BossSelection selection(selectors);
    bool any = false;
    for (std::size_t i = 0; i < std::size(places); ++i) {
      const bool selected = selection.Selects(places[i]);
      EXPECT_EQ(selected, c.selects[i]) << c.selector << " boss " << i;
      any = any || selected;
    }
    EXPECT_EQ(selection.aims[0].selected, any) << c.selector;
  }
}

// A part of the address that is no number selects nothing that asks for
// it; the other part still counts.
TEST(BossSelectionTest, PartsThatAreNoNumbers) {
  const ByteView selectors[] = {ByteView::Of("5020"), ByteView::Of("2:"),
                                ByteView::Of("2:5020")};
  BossSelection selection(selectors);
  BossPlace no_net = Place("2", "x");
  no_net.net_ok = false;
  EXPECT_TRUE(selection.Selects(no_net));
  EXPECT_FALSE(selection.aims[0].selected);
  EXPECT_TRUE(selection.aims[1].selected);
  EXPECT_FALSE(selection.aims[2].selected);
  BossPlace no_zone = Place("2", "5020");
  no_zone.zone_ok = false;
  BossSelection again(selectors);
  EXPECT_TRUE(again.Selects(no_zone));
  EXPECT_TRUE(again.aims[0].selected);
  EXPECT_FALSE(again.aims[1].selected);
  EXPECT_FALSE(again.aims[2].selected);
}

// Every selector that selects a boss is noted, not the first alone; with
// none, every boss is selected.
TEST(BossSelectionTest, NotesEverySelectorThatSelects) {
  const ByteView selectors[] = {ByteView::Of("9999"), ByteView::Of("5020"),
                                ByteView::Of("2:5020"), ByteView::Of("00")};
  BossSelection selection(selectors);
  EXPECT_TRUE(selection.Selects(Place("2", "5020")));
  std::vector<bool> selected;
  for (const BossAim& aim : selection.aims) selected.push_back(aim.selected);
  EXPECT_EQ(selected, (std::vector<bool>{false, true, true, true}));

  BossSelection all({});
  EXPECT_TRUE(all.Selects(Place("7", "1")));
  BossPlace nothing;
  EXPECT_TRUE(all.Selects(nothing));
}

}  // namespace
}  // namespace nodrix
