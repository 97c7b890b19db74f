// The question screen: the question and its answers A, B and C, the verdict
// and explanations, the points of a right answer and its jingle phrase.
#include <cstdint>
#include <string_view>

#include "screens/key_prompt.h"
#include "screens/screens.h"

namespace screens {
namespace {

constexpr int kTextColumn = 10;
constexpr int kQuestionRow = 7;
constexpr int kFirstAnswerRow = 10;
constexpr int kVerdictRow = 15;
constexpr int kFirstExplanationRow = 17;
constexpr int kPromptRow = 22;
constexpr int kWrongColour = 7;

constexpr auto kAnswerLabels = [] {
  common::OneBased<std::string_view, 3> labels;
  labels[1] = "   A.  ";
  labels[2] = "   B.  ";
  labels[3] = "   C.  ";
  return labels;
}();

// Texts from column 10 of a row, then the line ends.
void WriteLineAtTextColumn(console::Console& console, int row, std::string_view first,
                           std::string_view second = {}) {
  console.MoveCursor(kTextColumn, row);
  console.WriteText(first);
  console.WriteText(second);
  console.NewLine();
}

// Scores are 16-bit and wrap rather than overflow.
std::int16_t AddPoints(std::int16_t score, words::PointValue points) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(score) +
                                   static_cast<std::uint16_t>(points));
}

// The two prompt lines on rows 7 and 8, the answers A to C on rows 10 to 12.
void ShowQuestion(console::Console& console, const words::QuestionRecord& question) {
  WriteLineAtTextColumn(console, kQuestionRow, "Q: ", question.prompt1);
  WriteLineAtTextColumn(console, kQuestionRow + 1, "   ", question.prompt2);
  for (int i = 1; i <= 3; ++i) {
    WriteLineAtTextColumn(console, kFirstAnswerRow + i - 1, kAnswerLabels[i], question.answers[i]);
  }
}

constexpr KeyChoice kAnswerChoice = {
    .accepted = "ABC",
    .upperCased = true,
    .invalid = {.row = kPromptRow,
                .clearFromColumn = kTextColumn,
                .selectionLead = "SELECTION ",
                .selectionColumn = kTextColumn,
                .verdict = "IS INVALID.  PLEASE CHOOSE A, B, OR C.",
                .verdictColumn = 22,
                .nextKeyColumn = 61,
                .nextKeyRow = kPromptRow},
};

// Reads keys until one is A, B or C (either case), then clears the prompt row.
char ReadAnswer(console::Console& console) {
  WriteLineAtTextColumn(console, kPromptRow, "PLEASE SELECT ANSWER A, B, OR C.");
  const char key = ReadAcceptedKey(console, kAnswerChoice, 43, kPromptRow);
  console.MoveCursor(kTextColumn, kPromptRow);
  console.ClearToLineEnd();
  return key;
}

// Rows 17 to 19: a line for each offered word, saying what it means.
void ShowExplanations(console::Console& console, const words::QuestionRecord& question) {
  for (int i = 1; i <= 3; ++i) {
    WriteLineAtTextColumn(console, kFirstExplanationRow + i - 1, question.explanations[i]);
  }
}

// The verdict in the colour of the points, then the explanations.
void ShowCorrectVerdict(console::Console& console, const words::QuestionRecord& question,
                        char key) {
  console.MoveCursor(kTextColumn, kVerdictRow);
  console.WriteText("YES, ANSWER ");
  console.WriteCharacter(key);
  console.WriteText(" IS CORRECT.");
  console.NewLine();
  ShowExplanations(console, question);
}

// In light grey: the wrong letter, the right one, then the explanations.
void ShowWrongVerdict(console::Console& console, const words::QuestionRecord& question, char key) {
  console.SetTextColour(kWrongColour);
  console.MoveCursor(kTextColumn, kVerdictRow);
  console.WriteText("NO, ");
  console.WriteCharacter(key);
  console.WriteText(" IS INCORRECT.  ");
  console.WriteCharacter(question.correctLetter);
  console.WriteText(" IS CORRECT.");
  console.NewLine();
  ShowExplanations(console, question);
}

}  // namespace

// The question and its answer; a right one adds the points and plays the next
// phrase. Then a continue wait.
void ShowQuestionScreen(console::Console& console, const words::QuestionRecord& question,
                        PlayerNumber currentPlayer, words::PointValue chosenPoints,
                        const Names& names, const words::HeaderLine& headerLine, Scores& scores,
                        jingle::SoundState& soundState) {
  const std::string_view name = names[currentPlayer];
  ShowHeader(console, headerLine);
  SetPlayerColour(console, currentPlayer);
  ShowPlayerAndScore(console, currentPlayer, name, scores[currentPlayer]);

  SetPointsColour(console, chosenPoints);
  ShowQuestion(console, question);
  const char key = ReadAnswer(console);

  if (key == question.correctLetter) {
    ShowCorrectVerdict(console, question, key);
    SetPlayerColour(console, currentPlayer);
    std::int16_t& score = scores[currentPlayer];
    score = AddPoints(score, chosenPoints);
    // Not cleared first: a score only grows, so the new number covers the old.
    ShowPlayerAndScore(console, currentPlayer, name, score);
    if (soundState != 'N') jingle::PlayJinglePhrase(console, soundState);
  } else {
    ShowWrongVerdict(console, question, key);
  }

  SetPlayerColour(console, currentPlayer);
  WaitForAnyKey(console, 26, kPromptRow);
}

}  // namespace screens
