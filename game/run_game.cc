// The entry point and the one loop of the program: start-up, games of ten
// rounds of turns, the replay prompts and the closing notice. Every other
// operation is handed only the fields of the state that it reads or sets.
#include "game/run_game.h"

#include <cstddef>

#include "game/closing_notice.h"
#include "game/prompts.h"
#include "screens/screens.h"
#include "words/question.h"
#include "words/turn_draw.h"
#include "words/word_bank.h"

namespace game {
namespace {

constexpr std::int8_t kRoundsPerGame = 10;
constexpr int kBlackBackground = 0;
constexpr std::string_view kBlankName = "                              ";
static_assert(kBlankName.size() == screens::PlayerName::kMaxLength);

// The counter reaches wordCount on turn wordCount - 1 since start-up (the
// 311th for the built-in bank); the marks are freed before that turn draws,
// when only two words would be left.
void CountTurn(GameState& s) {
  ++s.drawCounter;
  if (s.drawCounter == s.wordCount) words::ResetUsedMarks(s.usedMarks, s.wordCount, s.drawCounter);
}

// One player's turn: three candidate words, the board, the question, the score.
void PlayTurn(console::Console& console, GameState& s) {
  CountTurn(s);
  words::DrawCandidateWords(console, s.candidateWords, s.candidateLetters, s.usedMarks,
                            s.wordCategory, s.wordCount);
  words::ShufflePointValues(console, s.pointValues);
  words::FillBoardTitles(*s.wordBank, s.candidateLetters, s.boardTitles);
  screens::ShowCategoryBoard(console, s.names, s.currentPlayer, s.boardTitles, s.pointValues,
                             s.scores, s.candidateWords, s.headerLine, s.round, s.chosenWord,
                             s.chosenPoints);
  // Only the chosen word is used up; the other two candidates stay free.
  s.usedMarks[s.chosenWord] = words::kChosen;
  words::BuildQuestion(console, *s.wordBank, s.chosenWord, s.question);
  words::ShuffleAnswers(console, s.question);
  screens::ShowQuestionScreen(console, s.question, s.currentPlayer, s.chosenPoints, s.names,
                              s.headerLine, s.scores, s.soundState);
}

// Every player of a round is offered the same three point values.
void PlayRound(console::Console& console, GameState& s) {
  words::DrawPointValues(console, s.pointValues);
  for (s.currentPlayer = screens::PlayerNumber{1}; s.currentPlayer <= s.playerCount;
       ++s.currentPlayer) {
    PlayTurn(console, s);
  }
  s.currentPlayer = screens::PlayerNumber{1};
}

// Ten rounds, the scores between rounds when several play, then the standings.
void PlayGame(console::Console& console, GameState& s) {
  for (s.round = screens::RoundNumber{1};; ++s.round) {
    PlayRound(console, s);
    if (s.round == kRoundsPerGame) break;
    if (s.playerCount > 1) {
      screens::ShowRoundSummary(console, s.playerCount, s.names, s.scores, s.round, s.headerLine);
    }
  }
  screens::ShowFinalStandings(console, s.playerCount, s.names, s.scores, s.headerLine,
                              s.soundState);
}

// Words chosen during a game are played from the next: all free, and the
// turn counter starts again, as at start-up.
void TakeNewWordBank(GameState& s) {
  const words::WordBank* bank = s.nextWordBank == nullptr ? nullptr : s.nextWordBank();
  if (bank == nullptr) return;
  s.wordBank = bank;
  words::InitWordBank(*s.wordBank, s.wordCategory, s.wordCount, s.headerLine, s.usedMarks);
  s.drawCounter = 1;
}

}  // namespace

// No players yet, blank names, zero scores, and a generator reseeded from the
// clock.
void InitRoster(console::Console& console, screens::PlayerCount& playerCount, screens::Names& names,
                char& playAgain, std::int16_t& drawCounter, screens::Scores& scores) {
  console.ReseedFromClock();
  playerCount = screens::PlayerCount{0};
  for (std::size_t player = 1; player <= screens::Names::kSize; ++player) {
    names[player] = kBlankName;
    scores[player] = 0;
  }
  playAgain = 'x';
  drawCounter = 1;
}

// Start-up, then games until the players decline another, the closing notice,
// and exit code 0.
void RunGame(console::Console& console, GameState& s) {
  console.SetBackgroundColour(kBlackBackground);
  InitRoster(console, s.playerCount, s.names, s.playAgain, s.drawCounter, s.scores);
  words::InitWordBank(*s.wordBank, s.wordCategory, s.wordCount, s.headerLine, s.usedMarks);
  RunSetupDialogue(console, s.headerLine, *s.wordBank, s.playerCount, s.names, s.soundState);
  for (;;) {
    PlayGame(console, s);
    AskAnotherGame(console, s.headerLine, s.playAgain);
    if (s.playAgain == 'N') break;
    // Used marks and the turn counter carry over: a new game frees no words,
    // unless it plays other words.
    AskSamePlayers(console, s.headerLine, s.playerCount, s.names, s.scores);
    AskSound(console, s.headerLine, s.soundState);
    TakeNewWordBank(s);
  }
  ShowClosingNotice(console);
  console.ExitProgram(0);
}

}  // namespace game
