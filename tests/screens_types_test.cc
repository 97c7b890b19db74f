// Numbers of different kinds that stand side by side in the game's calls: each
// swap below must not compile, and the same call with the right kinds must.
// The checks run when this file compiles.
#include <concepts>
#include <type_traits>

#include "console/console.h"
#include "screens/roster.h"
#include "screens/screen_parts.h"
#include "screens/screens.h"
#include "words/turn_draw.h"
#include "words/word_bank.h"

namespace {

using screens::PlayerCount;
using screens::PlayerNumber;
using screens::RoundNumber;
using words::CategoryLetter;
using words::PointValue;
using words::UsedMark;
using words::WordNumber;

template <typename From, typename To>
concept Assignable = requires(From from, To& to) {
  to = from;
};

// Made from a plain number only by name.
static_assert(!std::is_convertible_v<int, WordNumber> && !std::is_convertible_v<int, PointValue> &&
              !std::is_convertible_v<char, CategoryLetter> &&
              !std::is_convertible_v<char, UsedMark> && !std::is_convertible_v<int, PlayerNumber>);

// chosenWord and chosenPoints.
static_assert(Assignable<WordNumber, WordNumber> && Assignable<PointValue, PointValue>);
static_assert(!Assignable<WordNumber, PointValue> && !Assignable<PointValue, WordNumber>);

template <typename Word, typename Points>
concept BoardSets = requires(console::Console& console, const screens::Names& names,
                             const words::BoardTitles& titles, const words::PointValues& values,
                             const screens::Scores& scores, const words::CandidateWords& candidates,
                             const words::HeaderLine& header, Word& word, Points& points) {
  screens::ShowCategoryBoard(console, names, PlayerNumber{1}, titles, values, scores, candidates,
                             header, RoundNumber{1}, word, points);
};
static_assert(BoardSets<WordNumber, PointValue>);
static_assert(!BoardSets<PointValue, WordNumber>);

// The round's point values and the candidate words.
static_assert(!std::same_as<words::PointValues, words::CandidateWords>);
static_assert(!Assignable<words::PointValues, words::CandidateWords> &&
              !Assignable<words::CandidateWords, words::PointValues>);

// The used marks and the words' category letters.
static_assert(!std::same_as<words::UsedMarks, words::WordCategories>);
static_assert(!Assignable<UsedMark, CategoryLetter> && !Assignable<CategoryLetter, UsedMark>);

template <typename Marks, typename Categories>
concept DrawReads = requires(console::Console& console, words::CandidateWords& candidates,
                             words::CandidateLetters& letters, const Marks& marks,
                             const Categories& categories) {
  words::DrawCandidateWords(console, candidates, letters, marks, categories, std::int16_t{3});
};
static_assert(DrawReads<words::UsedMarks, words::WordCategories>);
static_assert(!DrawReads<words::WordCategories, words::UsedMarks>);

// A category letter and a word number, as the loaded bank is asked.
template <typename Letter, typename Word>
concept BankAnswers = requires(const words::WordBank& bank, Letter letter, Word word) {
  bank.RowOf(letter);
  bank.ListOf(letter);
  bank.RowOfWord(word);
};
static_assert(BankAnswers<CategoryLetter, WordNumber>);
static_assert(!BankAnswers<char, WordNumber> && !BankAnswers<CategoryLetter, int> &&
              !BankAnswers<UsedMark, WordNumber> && !BankAnswers<CategoryLetter, PointValue>);

// A player where a player is meant: a round or a count does not pass.
template <typename Player>
concept ColourTakes = requires(console::Console& console, Player player) {
  screens::SetPlayerColour(console, player);
};
static_assert(ColourTakes<PlayerNumber>);
static_assert(!ColourTakes<RoundNumber> && !ColourTakes<PlayerCount> && !ColourTakes<int>);

static_assert(Assignable<PlayerNumber, decltype(screens::RankedEntry::player)>);
static_assert(!Assignable<RoundNumber, decltype(screens::RankedEntry::player)> &&
              !Assignable<int, decltype(screens::RankedEntry::player)>);

// The points' colour takes a point value, not a word number.
template <typename Points>
concept PointsColourTakes = requires(console::Console& console, Points points) {
  screens::SetPointsColour(console, points);
};
static_assert(PointsColourTakes<PointValue>);
static_assert(!PointsColourTakes<WordNumber> && !PointsColourTakes<int>);

}  // namespace
