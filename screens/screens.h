// The four play screens: category board, question screen with scoring, round
// summary, and final standings with ratings.
#pragma once

#include <cstdint>

#include "jingle/jingle.h"
#include "screens/roster.h"
#include "screens/screen_parts.h"
#include "words/question.h"
#include "words/turn_draw.h"
#include "words/word_bank.h"

namespace screens {

// The current player's board; the column 1, 2 or 3 picked sets chosenWord and
// chosenPoints.
void ShowCategoryBoard(console::Console& console, const Names& names, PlayerNumber currentPlayer,
                       const words::BoardTitles& boardTitles, const words::PointValues& pointValues,
                       const Scores& scores, const words::CandidateWords& candidateWords,
                       const words::HeaderLine& headerLine, RoundNumber round,
                       words::WordNumber& chosenWord, words::PointValue& chosenPoints);

// Asks the question and reads A, B or C; a right answer adds chosenPoints to
// the player's score and, with sound on, plays the next phrase.
void ShowQuestionScreen(console::Console& console, const words::QuestionRecord& question,
                        PlayerNumber currentPlayer, words::PointValue chosenPoints,
                        const Names& names, const words::HeaderLine& headerLine, Scores& scores,
                        jingle::SoundState& soundState);

// The scores of players 1..playerCount after a round.
void ShowRoundSummary(console::Console& console, PlayerCount playerCount, const Names& names,
                      const Scores& scores, RoundNumber round, const words::HeaderLine& headerLine);

// The ranking with a rating for everyone, a tie announced, the whole melody.
void ShowFinalStandings(console::Console& console, PlayerCount playerCount, const Names& names,
                        const Scores& scores, const words::HeaderLine& headerLine,
                        jingle::SoundState& soundState);

using RatingText = common::BoundedText<30>;
// Assigns the phrase for a score (a score in no range assigns nothing), then
// converts the text's positions 3..14 to display form.
void RatingPhrase(std::int16_t score, RatingText& ratingText);

// One line of the final standings; the player number gives its colour.
struct RankedEntry {
  std::int16_t score = 0;
  PlayerName name;
  PlayerNumber player{1};
  friend bool operator==(const RankedEntry&, const RankedEntry&) = default;
};
using Ranking = common::OneBased<RankedEntry, 4>;
// Entries 1..playerCount in non-increasing score order, as the exchange pass
// leaves them; the entries after playerCount stay as given, in player order.
Ranking RankPlayers(PlayerCount playerCount, const Names& names, const Scores& scores);
// 0 when the two best scores differ, else how many leading scores are equal
// (2, 3 or 4), counting only entries 1..playerCount.
int TieCount(PlayerCount playerCount, const Ranking& ranking);

}  // namespace screens
