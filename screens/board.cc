// The category board: whose turn, score and round, three boxed columns with
// titles and point values, and the choice of column 1, 2 or 3.
#include <array>
#include <string_view>

#include "screens/key_prompt.h"
#include "screens/screens.h"

namespace screens {
namespace {

// Three boxes of 20 columns (6..25, 31..50, 56..75), five blanks before each.
constexpr std::string_view kBorderRow =
    "     ********************     ********************     ********************";
constexpr std::string_view kBlankRow =
    "     *                  *     *                  *     *                  *";
constexpr std::string_view kCategoryRow =
    "     *    CATEGORY 1    *     *    CATEGORY 2    *     *    CATEGORY 3    *";
constexpr std::string_view kTitlePlaceholderRow =
    "     *  xxxxxxxxxxxxxx  *     *  xxxxxxxxxxxxxx  *     *  xxxxxxxxxxxxxx  *";
constexpr std::string_view kPointsPlaceholderRow =
    "     *        x         *     *        x         *     *        x         *";
constexpr std::string_view kPointsLabelRow =
    "     *      POINTS      *     *      POINTS      *     *      POINTS      *";

// Rows 6 to 19, top to bottom.
constexpr int kFirstBoardRow = 6;
constexpr std::array<std::string_view, 14> kBoardRows{
    kBorderRow,
    kBlankRow,
    kCategoryRow,
    kBlankRow,
    kBlankRow,
    kTitlePlaceholderRow,
    kTitlePlaceholderRow,
    kTitlePlaceholderRow,
    kBlankRow,
    kBlankRow,
    kPointsPlaceholderRow,
    kPointsLabelRow,
    kBlankRow,
    kBorderRow,
};
static_assert([] {
  for (std::string_view row : kBoardRows) {
    if (row.size() != 75) return false;
  }
  return true;
}());

// Where each board column's titles (rows 11..13) and point value (row 16) go.
struct ColumnPlace {
  int titleColumn;
  int pointsColumn;
};
constexpr auto kColumnPlaces = [] {
  common::OneBased<ColumnPlace, 3> places;
  places[1] = {8, 15};
  places[2] = {33, 40};
  places[3] = {58, 65};
  return places;
}();
constexpr int kEnglishTitleRow = 11;
constexpr int kBlankLineRow = 12;
constexpr int kGermanTitleRow = 13;
constexpr int kPointsRow = 16;

constexpr int kPromptRow = 22;
constexpr std::string_view kColumnRequest = ", PLEASE CHOOSE CATEGORY 1, 2, OR 3.";
// The longest spelled name, the request and the cursor one blank after it.
static_assert(5 + kLongestSpelledName + static_cast<int>(kColumnRequest.size()) + 2 ==
              console::kColumns);

// Whose turn and score on row 3, the round on row 4, in the player's colour.
void ShowStatus(console::Console& console, PlayerNumber player, std::string_view name,
                std::int16_t score, RoundNumber round) {
  SetPlayerColour(console, player);
  ShowPlayerAndScore(console, player, name, score);
  console.MoveCursor(56, 4);
  console.WriteText("ROUND ");
  console.WriteInteger(static_cast<std::int16_t>(round));
  console.WriteText(" OF 10");
  console.NewLine();
}

// The frame in the current (player) colour; titles and points go over it.
void ShowBoxes(console::Console& console) {
  console.MoveCursor(1, kFirstBoardRow);
  for (std::string_view row : kBoardRows) {
    console.WriteText(row);
    console.NewLine();
  }
}

// One column: its title lines and its points, in the colour of its points.
void ShowColumn(console::Console& console, const ColumnPlace& place,
                const words::CategoryTitles& titles, words::PointValue points) {
  SetPointsColour(console, points);
  console.MoveCursor(place.titleColumn, kEnglishTitleRow);
  console.WriteText(titles.englishTitle);
  console.MoveCursor(place.titleColumn, kBlankLineRow);
  console.WriteText(titles.blankLine);
  console.MoveCursor(place.titleColumn, kGermanTitleRow);
  console.WriteText(titles.germanTitle);
  console.MoveCursor(place.pointsColumn, kPointsRow);
  console.WriteInteger(points);
}

constexpr KeyChoice kColumnChoice = {
    .accepted = "123",
    .upperCased = false,
    .invalid = {.row = kPromptRow,
                .clearFromColumn = 1,
                .selectionLead = "SELECTION ",
                .selectionColumn = 6,
                .verdict = " IS INVALID.  PLEASE ENTER 1, 2, OR 3.",
                .verdictColumn = 17,
                .nextKeyColumn = 56,
                .nextKeyRow = kPromptRow},
};

// Prompts in the player colour and reads keys until one names a column; the
// cursor waits one blank after the prompt, which the name lengthens.
int ReadColumnChoice(console::Console& console, std::string_view name) {
  console.MoveCursor(6, kPromptRow);
  WriteName(console, name);
  console.WriteText(kColumnRequest);
  console.NewLine();
  return ReadAcceptedKey(console, kColumnChoice, 43 + static_cast<int>(name.size()), kPromptRow) -
         '0';
}

}  // namespace

// The current player's board; the column picked gives chosenWord and
// chosenPoints.
void ShowCategoryBoard(console::Console& console, const Names& names, PlayerNumber currentPlayer,
                       const words::BoardTitles& boardTitles, const words::PointValues& pointValues,
                       const Scores& scores, const words::CandidateWords& candidateWords,
                       const words::HeaderLine& headerLine, RoundNumber round,
                       words::WordNumber& chosenWord, words::PointValue& chosenPoints) {
  const std::string_view name = names[currentPlayer];
  ShowHeader(console, headerLine);
  ShowStatus(console, currentPlayer, name, scores[currentPlayer], round);
  ShowBoxes(console);
  for (int k = 1; k <= 3; ++k)
    ShowColumn(console, kColumnPlaces[k], boardTitles[k], pointValues[k]);

  SetPlayerColour(console, currentPlayer);
  const int k = ReadColumnChoice(console, name);
  chosenWord = candidateWords[k];
  chosenPoints = pointValues[k];
}

}  // namespace screens
