// The four play screens: category board, question screen with scoring, round
// summary, and final standings with ratings.
#pragma once

#include <cstdint>

#include "jingle/jingle.h"
#include "screens/players.h"
#include "words/question.h"
#include "words/turn_draw.h"
#include "words/word_bank.h"

namespace screens {

void ShowCategoryBoard(console::Console& console, const Names& names, std::int8_t currentPlayer,
                       const words::BoardTitles& boardTitles, const words::PointValues& pointValues,
                       const Scores& scores, const words::CandidateWords& candidateWords,
                       const words::HeaderLine& headerLine, std::int8_t round,
                       words::WordNumber& chosenWord, std::int16_t& chosenPoints);

void ShowQuestionScreen(console::Console& console, const words::QuestionRecord& question,
                        std::int8_t currentPlayer, std::int16_t chosenPoints, const Names& names,
                        const words::HeaderLine& headerLine, Scores& scores,
                        jingle::SoundState& soundState);

void ShowRoundSummary(console::Console& console, std::int8_t playerCount, Names names,
                      Scores scores, std::int8_t round, const words::HeaderLine& headerLine);

void ShowFinalStandings(console::Console& console, std::int8_t playerCount, Names names,
                        Scores scores, const words::HeaderLine& headerLine,
                        jingle::SoundState& soundState);

using RatingText = words::BoundedText<30>;
// The phrase for a score, converted to display form in positions 3..14; a
// score in no range leaves the text as it was.
void RatingPhrase(std::int16_t score, RatingText& ratingText);

}  // namespace screens
