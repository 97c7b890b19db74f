// The colours of players and point values, including the values that must
// leave the current colour alone.
#include <gtest/gtest.h>

#include "screens/screen_parts.h"
#include "tests/support/scripted_console.h"

namespace {

using testing_support::ScriptedConsole;

constexpr int kUnchanged = 9;

struct ColourCase {
  int value;
  int colour;
};

TEST(PlayerColourTest, EachPlayerHasItsColourAndOtherNumbersChangeNothing) {
  const ColourCase cases[] = {{1, 15},         {2, 13},         {3, 10},         {4, 14},
                              {0, kUnchanged}, {5, kUnchanged}, {-1, kUnchanged}};
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(c.value);
    ScriptedConsole console;
    console.SetTextColour(kUnchanged);
    screens::SetPlayerColour(console, screens::PlayerNumber{c.value});
    EXPECT_EQ(console.Screen().TextColour(), c.colour);
  }
}

TEST(PointsColourTest, EachPointValueHasItsColourAndOtherValuesChangeNothing) {
  const ColourCase cases[] = {{5, 7},          {10, 2},         {15, 3},         {20, 4},
                              {25, 5},         {0, kUnchanged}, {1, kUnchanged}, {30, kUnchanged},
                              {2, kUnchanged}, {-5, kUnchanged}};
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(c.value);
    ScriptedConsole console;
    console.SetTextColour(kUnchanged);
    screens::SetPointsColour(console, words::PointValue{c.value});
    EXPECT_EQ(console.Screen().TextColour(), c.colour);
  }
}

}  // namespace
