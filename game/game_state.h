// The one record of the running program, from start-up to exit. Arrays are
// 1-based; each field names who sets it.
#pragma once

#include <cstdint>

#include "jingle/jingle.h"
#include "screens/roster.h"
#include "words/question.h"
#include "words/turn_draw.h"
#include "words/word_bank.h"

namespace game {

struct GameState {
  // The words in play, set before RunGame: the built-in bank or a loaded list.
  const words::WordBank* wordBank = &words::BuiltInWordBank();
  // Asked before each game after the first, where the platform lets the
  // players choose other words meanwhile (the page): the bank to play from
  // that game on, or null to keep the one in play. The bank outlives the run.
  const words::WordBank* (*nextWordBank)() = nullptr;
  words::QuestionRecord question;      // this turn's question (BuildQuestion, ShuffleAnswers)
  words::UsedMarks usedMarks;          // ' ' free, 'x' chosen since the last reset
  words::WordCategories wordCategory;  // category letter of each word number
  words::PointValues pointValues;      // drawn per round, shuffled per turn
  words::BoardTitles boardTitles;      // the three columns' title lines
  words::CandidateLetters candidateLetters;
  words::CandidateWords candidateWords;
  screens::RoundNumber round{1};           // 1..10
  screens::PlayerNumber currentPlayer{1};  // 1..playerCount
  screens::PlayerCount playerCount{0};     // 0 until asked, then 1..4
  screens::Scores scores;                  // this game's scores
  screens::Names names;                    // as typed, at most 30 characters
  words::HeaderLine headerLine;            // row 1 of every screen but the closing notice
  std::int16_t wordCount = words::kWordCount;
  std::int16_t drawCounter = 1;         // turns since start or reset; triggers the reset
  words::WordNumber chosenWord{1};      // the word of the chosen column
  char playAgain = 'x';                 // 'Y' or 'N'; 'x' before the first answer
  words::PointValue chosenPoints{5};    // the points of the chosen column
  jingle::SoundState soundState = 'N';  // set by AskSound
};

}  // namespace game
