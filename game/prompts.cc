// The setup dialogue and the replay prompts. The four single-key prompts are a
// table of their texts and positions, which differ from prompt to prompt on
// purpose, read through the screens' one invalid-key loop.
#include "game/prompts.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "screens/key_prompt.h"
#include "screens/screen_parts.h"

namespace game {
namespace {

constexpr int kPromptColour = 10;  // light green

// Where a prompt writes on its screen. The question stands on row 10 and the
// request on row 12. An invalid key is written back on row 12 after the lead
// text; the retry line, where a prompt has one, asks again on row 14.
struct KeyPrompt {
  std::string_view question;
  int questionColumn;
  std::string_view request;
  int requestColumn;
  int keyColumn;
  screens::KeyChoice choice;
};

constexpr int kQuestionRow = 10;
constexpr int kRequestRow = 12;
constexpr int kRetryRow = 14;

constexpr KeyPrompt kPlayerCountPrompt = {
    .question = "HOW MANY PLAYERS OR TEAMS ARE PLAYING TODAY?",
    .questionColumn = 18,
    .request = "PLEASE CHOOSE 1, 2, 3, OR 4.",
    .requestColumn = 25,
    .keyColumn = 54,
    .choice = {.accepted = "1234",
               .upperCased = false,
               .invalid = {.row = kRequestRow,
                           .clearFromColumn = 25,
                           .selectionLead = "SELECTION ",
                           .selectionColumn = 29,
                           .verdict = "IS INVALID.",
                           .verdictColumn = 41,
                           .retry = "PLEASE CHOOSE 1, 2, 3, OR 4.",
                           .retryColumn = 25,
                           .retryRow = kRetryRow,
                           .nextKeyColumn = 54,
                           .nextKeyRow = kRetryRow}},
};

constexpr KeyPrompt kSoundPrompt = {
    .question = "DO YOU WANT THE GAME TO MAKE ANY SOUND?",
    .questionColumn = 20,
    .request = "PLEASE PRESS Y FOR YES OR N FOR NO.",
    .requestColumn = 21,
    .keyColumn = 57,
    .choice = {.accepted = "YN",
               .upperCased = true,
               .invalid = {.row = kRequestRow,
                           .clearFromColumn = 1,
                           .selectionLead = "SELECTION ",
                           .selectionColumn = 29,
                           .verdict = "IS INVALID.",
                           .verdictColumn = 41,
                           .retry = "PLEASE PRESS Y OR N.",
                           .retryColumn = 29,
                           .retryRow = kRetryRow,
                           .nextKeyColumn = 50,
                           .nextKeyRow = kRetryRow}},
};

constexpr KeyPrompt kAnotherGamePrompt = {
    .question = "DO YOU WISH TO PLAY ANOTHER GAME?",
    .questionColumn = 24,
    .request = "PLEASE TYPE `Y` OR `N` :",
    .requestColumn = 28,
    .keyColumn = 53,
    .choice = {.accepted = "YN",
               .upperCased = true,
               .invalid = {.row = kRequestRow,
                           .clearFromColumn = 15,
                           .selectionLead = "   SELECTION ",
                           .selectionColumn = 15,
                           .verdict = "IS INVALID.  PLEASE TYPE `Y` OR `N` :",
                           .verdictColumn = 30,
                           .nextKeyColumn = 68,
                           .nextKeyRow = kRequestRow}},
};

// The same as the play-again prompt but for a shorter lead, and the cursor
// waits on the blank before the closing colon.
constexpr KeyPrompt kSamePlayersPrompt = {
    .question = "DO YOU WISH TO HAVE THE SAME PLAYERS IN THIS GAME?",
    .questionColumn = 15,
    .request = "PLEASE TYPE `Y` OR `N` :",
    .requestColumn = 28,
    .keyColumn = 53,
    .choice = {.accepted = "YN",
               .upperCased = true,
               .invalid = {.row = kRequestRow,
                           .clearFromColumn = 15,
                           .selectionLead = "SELECTION ",
                           .selectionColumn = 15,
                           .verdict = "IS INVALID.  PLEASE TYPE `Y` OR `N` :",
                           .verdictColumn = 30,
                           .nextKeyColumn = 65,
                           .nextKeyRow = kRequestRow}},
};

constexpr std::string_view kMakersNotice =
    "                         Sable-Tailed Software proudly presents";
constexpr std::string_view kIntroduction[] = {
    "           Hallo!  Fasten your seat belts, it`s time for Sable-Tailed",
    "           Software`s Beginning German Shareware Wortfink!  This multiple",
};
constexpr std::string_view kBuiltInBankLines[] = {
    "           choice game has 312 words in 10 categories, including Animals,",
    "           At The Beach, Colors, and At Home.",
};
constexpr std::string_view kIntroductionIndent = "           ";
constexpr std::size_t kIntroductionWidth = 76;  // as wide as the built-in lines run
constexpr std::size_t kTitlesNamed = 3;

// A title written in capitals, as the built-in ones are, reads "At The
// Beach" in a sentence; one in mixed case stays as written.
std::string SentenceTitle(std::string_view centred) {
  const auto first = centred.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  std::string title(centred.substr(first, centred.find_last_not_of(' ') - first + 1));
  if (std::any_of(title.begin(), title.end(), [](char c) { return c >= 'a' && c <= 'z'; })) {
    return title;
  }
  for (std::size_t i = 1; i < title.size(); ++i) {
    const bool startsWord = title[i - 1] == ' ';
    if (!startsWord && title[i] >= 'A' && title[i] <= 'Z') {
      title[i] = static_cast<char>(title[i] - 'A' + 'a');
    }
  }
  return title;
}

// What the lines say, in pieces that a line break may stand between: the
// words of the sentence, and each title whole with its comma or full stop.
std::vector<std::string> BankSentence(const words::WordBank& bank) {
  const auto count = static_cast<std::size_t>(bank.CategoryCount());
  const std::string lead = "choice game has " + std::to_string(bank.WordCount()) + " words in " +
                           std::to_string(count) + (count == 1 ? " category" : " categories") +
                           (count > kTitlesNamed ? ", including" : ":");
  std::vector<std::string> pieces;
  for (std::size_t start = 0; start < lead.size();) {
    const std::size_t end = std::min(lead.find(' ', start), lead.size());
    pieces.push_back(lead.substr(start, end - start));
    start = end + 1;
  }
  const std::size_t named = std::min(count, kTitlesNamed);
  for (std::size_t i = 0; i < named; ++i) {
    const bool last = i + 1 == named;
    if (i > 0 && last) pieces.emplace_back("and");
    pieces.push_back(SentenceTitle(bank.Table()[i].englishTitle) + (last         ? "."
                                                                    : named == 2 ? ""
                                                                                 : ","));
  }
  return pieces;
}

// "choice game has N words in M categories, including A, B, and C.", with
// as many pieces on the first line as fit; a list of three categories or
// fewer names them all.
std::vector<std::string> LoadedBankLines(const words::WordBank& bank) {
  std::vector<std::string> lines{std::string(kIntroductionIndent)};
  for (const std::string& piece : BankSentence(bank)) {
    const bool lineEmpty = lines.back().size() == kIntroductionIndent.size();
    if (!lineEmpty && lines.back().size() + 1 + piece.size() > kIntroductionWidth) {
      lines.emplace_back(kIntroductionIndent);
    } else if (!lineEmpty) {
      lines.back() += ' ';
    }
    lines.back() += piece;
  }
  return lines;
}

// Prompt screens open with the header and then write in light green.
void OpenPromptScreen(console::Console& console, const words::HeaderLine& headerLine) {
  screens::ShowHeader(console, headerLine);
  console.SetTextColour(kPromptColour);
}

// Shows the prompt and returns the first accepted key, upper-cased where the
// prompt asks for letters.
char AskForKey(console::Console& console, const words::HeaderLine& headerLine,
               const KeyPrompt& prompt) {
  OpenPromptScreen(console, headerLine);
  screens::WriteLineAt(console, prompt.questionColumn, kQuestionRow, prompt.question);
  screens::WriteLineAt(console, prompt.requestColumn, kRequestRow, prompt.request);
  return screens::ReadAcceptedKey(console, prompt.choice, prompt.keyColumn, kRequestRow);
}

// The names of players 1 to playerCount, one screen each.
void AskPlayerNames(console::Console& console, const words::HeaderLine& headerLine,
                    screens::PlayerCount playerCount, screens::Names& names) {
  for (screens::PlayerNumber player{1}; player <= playerCount; ++player) {
    AskPlayerName(console, player, headerLine, names);
  }
}

}  // namespace

// Start-up: the opening screen, how many play, their names, sound or not.
void RunSetupDialogue(console::Console& console, const words::HeaderLine& headerLine,
                      const words::WordBank& bank, screens::PlayerCount& playerCount,
                      screens::Names& names, jingle::SoundState& soundState) {
  ShowOpeningScreen(console, headerLine, bank);
  AskPlayerCount(console, headerLine, playerCount);
  AskPlayerNames(console, headerLine, playerCount, names);
  AskSound(console, headerLine, soundState);
}

void RunSetupDialogue(console::Console& console, const words::HeaderLine& headerLine,
                      screens::PlayerCount& playerCount, screens::Names& names,
                      jingle::SoundState& soundState) {
  RunSetupDialogue(console, headerLine, words::BuiltInWordBank(), playerCount, names, soundState);
}

// The makers' line and the introduction, whose last two lines are about the
// bank, then any key.
void ShowOpeningScreen(console::Console& console, const words::HeaderLine& headerLine,
                       const words::WordBank& bank) {
  OpenPromptScreen(console, headerLine);
  screens::WriteLineAt(console, 1, 2, kMakersNotice);
  console.MoveCursor(1, 10);
  const auto writeLine = [&](std::string_view line) {
    console.WriteText(line);
    console.NewLine();
  };
  for (std::string_view line : kIntroduction) writeLine(line);
  if (&bank == &words::BuiltInWordBank()) {
    for (std::string_view line : kBuiltInBankLines) writeLine(line);
  } else {
    for (const std::string& line : LoadedBankLines(bank)) writeLine(line);
  }
  screens::WriteLineAt(console, 27, 20, "Press any key to continue.");
  console.MoveCursor(54, 20);
  screens::ReadAnyKey(console);
}

void ShowOpeningScreen(console::Console& console, const words::HeaderLine& headerLine) {
  ShowOpeningScreen(console, headerLine, words::BuiltInWordBank());
}

// The key 1 to 4 is the count of players or teams.
void AskPlayerCount(console::Console& console, const words::HeaderLine& headerLine,
                    screens::PlayerCount& playerCount) {
  const char key = AskForKey(console, headerLine, kPlayerCountPrompt);
  playerCount = screens::PlayerCount{key - '0'};
}

// In the player's colour; the name is typed after the arrow, its first 30
// characters kept.
void AskPlayerName(console::Console& console, screens::PlayerNumber player,
                   const words::HeaderLine& headerLine, screens::Names& names) {
  screens::ShowHeader(console, headerLine);
  screens::SetPlayerColour(console, player);
  console.MoveCursor(14, 10);
  console.WriteText("TYPE THE NAME OF PLAYER ");
  console.WriteInteger(player);
  console.WriteText(" AND PRESS ENTER OR RETURN.");
  console.NewLine();
  screens::WriteLineAt(console, 14, 12, "-->");
  console.MoveCursor(18, 12);
  console.WaitingFor(console::Awaited::TypedLine());
  names[player] = console.ReadTypedLine(static_cast<int>(screens::PlayerName::kMaxLength),
                                        screens::kLongestSpelledName);
}

void AskSound(console::Console& console, const words::HeaderLine& headerLine,
              jingle::SoundState& soundState) {
  soundState = AskForKey(console, headerLine, kSoundPrompt);
  // The device opens while the first board is played, not at the first tone.
  if (soundState == 'Y') console.PrepareSound();
}

// 'Y' or 'N', kept in playAgain.
void AskAnotherGame(console::Console& console, const words::HeaderLine& headerLine,
                    char& playAgain) {
  playAgain = AskForKey(console, headerLine, kAnotherGamePrompt);
}

// A no asks the count and the names again; either way the scores of those who
// play on start from 0.
void AskSamePlayers(console::Console& console, const words::HeaderLine& headerLine,
                    screens::PlayerCount& playerCount, screens::Names& names,
                    screens::Scores& scores) {
  if (AskForKey(console, headerLine, kSamePlayersPrompt) == 'N') {
    AskPlayerCount(console, headerLine, playerCount);
    AskPlayerNames(console, headerLine, playerCount, names);
  }
  for (screens::PlayerNumber player{1}; player <= playerCount; ++player) {
    scores[player] = 0;
  }
}

}  // namespace game
