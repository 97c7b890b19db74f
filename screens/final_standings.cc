// The final standings: the players ranked by the exact exchange pass, the tie
// announcement, one rated line per player and the whole melody.
#include <algorithm>
#include <array>
#include <span>
#include <string_view>
#include <utility>

#include "screens/screens.h"

namespace screens {
namespace {

struct RatingRange {
  std::int16_t low;
  std::int16_t high;        // inclusive
  std::string_view phrase;  // stored form
};

// Scores arise as multiples of 5 from 0 to 250; each lies in exactly one range.
constexpr std::array<RatingRange, 24> kRatings{{
    {0, 20, "a zweifelhaft wortfink"},       {25, 40, "a h|bsch wortfink"},
    {45, 50, "a fraglich wortfink"},         {55, 60, "a gut wortfink"},
    {65, 70, "a qualifiziert wortfink"},     {75, 80, "a schnell wortfink"},
    {85, 90, "a Qualitat wortfink"},         {95, 100, "a ganz wortfink"},
    {105, 110, "a fabelhaft wortfink"},      {115, 115, "a wunderbar wortfink"},
    {120, 120, "a |ber wortfink"},           {125, 125, "an erstaunlich wortfink"},
    {130, 130, "a f|rchterlich wortfink"},   {135, 135, "a gl~rzend wortfink"},
    {140, 145, "a herrlich wortfink"},       {150, 155, "a sagenhaft wortfink"},
    {160, 165, "a phantastisch wortfink"},   {170, 175, "an au$ergew^hnlich wortfink"},
    {180, 185, "a h^her wortfink"},          {190, 195, "a hinrei$end wortfink"},
    {200, 205, "a sensationell wortfink"},   {210, 215, "a gewaltig wortfink"},
    {220, 225, "an ausgezeichnet wortfink"}, {230, 250, "a vollkommen wortfink"},
}};

// The rating's own conversion to CP437 letters, narrower than the general one.
struct Substitute {
  char stored;
  unsigned char shown;
};
constexpr std::array<Substitute, 4> kRatingSubstitutes{{
    {'|', 129},
    {'~', 132},
    {'^', 148},
    {'$', 225},
}};
constexpr std::size_t kFirstConvertedPosition = 3;
constexpr std::size_t kLastConvertedPosition = 14;

constexpr int kPromptColour = 10;
constexpr int kLeaderRow = 7;
constexpr int kMelodyPhrases = 8;

// Positions 3..14 of the phrase shown with the screen's German letters; the
// rest stays in stored form.
void ConvertRatingLetters(RatingText& ratingText) {
  const std::span<char> chars = ratingText.Chars();
  const std::size_t last = std::min(kLastConvertedPosition, chars.size());
  for (std::size_t position = kFirstConvertedPosition; position <= last; ++position) {
    char& character = chars[position - 1];
    for (const Substitute& substitute : kRatingSubstitutes) {
      if (character == substitute.stored) {
        character = static_cast<char>(substitute.shown);
        break;
      }
    }
  }
}

// "name, with score points you are rating!" at the cursor; up to 84
// characters, and more where ASCII spells the German letters with two, so it
// may run on into the next row, which the layout keeps free.
void WriteStandingsLine(console::Console& console, const RankedEntry& entry,
                        const RatingText& ratingText) {
  WriteName(console, entry.name);
  console.WriteText(", with ");
  console.WriteInteger(entry.score);
  console.WriteText(" points you are ");
  console.WriteText(ratingText);
  console.WriteCharacter('!');
  console.NewLine();
}

// A player's line at column 1 of a row, in the player's colour, with the
// phrase for the score.
void ShowEntryAt(console::Console& console, const RankedEntry& entry, int row,
                 RatingText& ratingText) {
  SetPlayerColour(console, entry.player);
  console.MoveCursor(1, row);
  console.LetRowRunOn(row);
  RatingPhrase(entry.score, ratingText);
  WriteStandingsLine(console, entry, ratingText);
}

// All eight phrases from the first, unless the sound is off.
void PlayWholeMelody(console::Console& console, jingle::SoundState& soundState) {
  if (soundState == 'N') return;
  soundState = 'Y';
  for (int phrase = 1; phrase <= kMelodyPhrases; ++phrase) {
    jingle::PlayJinglePhrase(console, soundState);
  }
}

}  // namespace

// The phrase whose range holds the score; a score in no range keeps the text.
void RatingPhrase(std::int16_t score, RatingText& ratingText) {
  for (const RatingRange& range : kRatings) {
    if (score >= range.low && score <= range.high) {
      ratingText = range.phrase;
      break;
    }
  }
  ConvertRatingLetters(ratingText);
}

// An exchange pass over every ordered pair of the players' entries.
Ranking RankPlayers(PlayerCount playerCount, const Names& names, const Scores& scores) {
  Ranking ranking;
  for (PlayerNumber p{1}; p <= 4; ++p) ranking[p] = {scores[p], names[p], p};
  if (playerCount <= 1) return ranking;
  // Every ordered pair, i against j: equal scores end in the order this pass
  // leaves them, which is not always player order.
  for (int i = 1; i <= playerCount; ++i) {
    for (int j = 1; j <= playerCount; ++j) {
      if (ranking[i].score > ranking[j].score) std::swap(ranking[i], ranking[j]);
    }
  }
  return ranking;
}

// How many leading scores are equal, once the two best are.
int TieCount(PlayerCount playerCount, const Ranking& ranking) {
  if (playerCount <= 1) return 0;
  if (ranking[1].score != ranking[2].score) return 0;
  if (playerCount <= 2 || ranking[2].score != ranking[3].score) return 2;
  if (playerCount <= 3 || ranking[3].score != ranking[4].score) return 3;
  return 4;
}

// The winner on row 7 and the others below it, or the tie and every player;
// then the whole melody, with sound on, and a continue wait.
void ShowFinalStandings(console::Console& console, PlayerCount playerCount, const Names& names,
                        const Scores& scores, const words::HeaderLine& headerLine,
                        jingle::SoundState& soundState) {
  ShowHeader(console, headerLine);
  const Ranking ranking = RankPlayers(playerCount, names, scores);
  RatingText ratingText;

  if (playerCount <= 1) {
    ShowEntryAt(console, ranking[1], kLeaderRow, ratingText);
  } else if (TieCount(playerCount, ranking) == 0) {
    ShowEntryAt(console, ranking[1], kLeaderRow, ratingText);
    for (int k = 2; k <= playerCount; ++k) ShowEntryAt(console, ranking[k], 7 + 2 * k, ratingText);
  } else {
    SetPlayerColour(console, ranking[1].player);
    WriteLineAt(console, 35, kLeaderRow, "IT`S A TIE!");
    for (int k = 1; k <= playerCount; ++k) ShowEntryAt(console, ranking[k], 9 + 2 * k, ratingText);
  }

  PlayWholeMelody(console, soundState);
  console.SetTextColour(kPromptColour);
  WaitForAnyKey(console, 27, 20);
}

}  // namespace screens
