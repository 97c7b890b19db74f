// The colours of players and point values, and the pieces of text that more
// than one screen writes the same way.
#include "screens/screen_parts.h"

#include <array>

namespace screens {
namespace {

struct ColourOf {
  int value;
  int colour;
};

constexpr std::array<ColourOf, 4> kPlayerColours{{{1, 15}, {2, 13}, {3, 10}, {4, 14}}};
constexpr std::array<ColourOf, 5> kPointsColours{{{5, 7}, {10, 2}, {15, 3}, {20, 4}, {25, 5}}};

constexpr int kHeaderColour = 12;
constexpr std::string_view kPressAnyKey = "PRESS ANY KEY TO CONTINUE.";

// Sets the colour the table gives a value; a value not in it changes nothing.
template <std::size_t N>
void SetColourOf(console::Console& console, const std::array<ColourOf, N>& table, int value) {
  for (const ColourOf& entry : table) {
    if (entry.value == value) console.SetTextColour(entry.colour);
  }
}

}  // namespace

void SetPlayerColour(console::Console& console, PlayerNumber player) {
  SetColourOf(console, kPlayerColours, player);
}

void SetPointsColour(console::Console& console, words::PointValue points) {
  SetColourOf(console, kPointsColours, points);
}

void WriteName(console::Console& console, std::string_view name) {
  console.WriteText(name, console::SpellingWithin(name, kLongestSpelledName));
}

void ShowHeader(console::Console& console, std::string_view headerLine) {
  console.ClearScreen();
  console.SetTextColour(kHeaderColour);
  WriteLineAt(console, 1, 1, headerLine);
}

void ShowPlayerAndScore(console::Console& console, PlayerNumber player, std::string_view name,
                        std::int16_t score) {
  console.MoveCursor(6, 3);
  console.WriteText("PLAYER ");
  console.WriteInteger(static_cast<std::int16_t>(player));
  console.WriteText(" : ");
  WriteName(console, name);
  console.NewLine();
  console.MoveCursor(56, 3);
  console.WriteText("SCORE : ");
  console.WriteInteger(score);
  console.NewLine();
}

void WriteLineAt(console::Console& console, int column, int row, std::string_view text) {
  console.MoveCursor(column, row);
  console.WriteText(text);
  console.NewLine();
}

// The cursor waits one blank after the text.
void WaitForAnyKey(console::Console& console, int column, int row) {
  WriteLineAt(console, column, row, kPressAnyKey);
  console.MoveCursor(column + static_cast<int>(kPressAnyKey.size()) + 1, row);
  ReadAnyKey(console);
}

void ReadAnyKey(console::Console& console) {
  console.WaitingFor(console::Awaited::AnyKey());
  console.ReadKeystroke();
}

}  // namespace screens
