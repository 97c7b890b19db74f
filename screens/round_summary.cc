// The round summary: every player's name and score in player order, shown
// between the rounds of a game with several players.
#include "screens/screens.h"

namespace screens {
namespace {

constexpr int kPromptColour = 10;
constexpr int kLineColumn = 15;

// Players stand on every other row from row 10.
constexpr int PlayerRow(PlayerNumber player) {
  return 8 + 2 * player;
}

}  // namespace

// Every player's name and score in their colour, then a continue wait.
void ShowRoundSummary(console::Console& console, PlayerCount playerCount, const Names& names,
                      const Scores& scores, RoundNumber round,
                      const words::HeaderLine& headerLine) {
  ShowHeader(console, headerLine);
  console.SetTextColour(kPromptColour);
  console.MoveCursor(10, 7);
  console.WriteText("AT THE END OF ROUND ");
  console.WriteInteger(round);
  console.WriteCharacter(':');
  console.NewLine();

  for (PlayerNumber p{1}; p <= playerCount; ++p) {
    console.MoveCursor(kLineColumn, PlayerRow(p));
    SetPlayerColour(console, p);
    WriteName(console, names[p]);
    console.WriteText(" HAS ");
    console.WriteInteger(scores[p]);
    console.WriteText(" POINTS.");
    console.NewLine();
  }

  console.SetTextColour(kPromptColour);
  WaitForAnyKey(console, 27, 20);
}

}  // namespace screens
