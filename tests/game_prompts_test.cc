// The setup and replay prompts and the closing notice, seen on the scripted
// console: accepted keys, the invalid-key rows and where the cursor waits,
// names as stored, and the notice row by row.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "console/renderer.h"
#include "game/closing_notice.h"
#include "game/prompts.h"
#include "tests/support/scripted_console.h"

namespace {

using testing_support::Line;
using testing_support::ScriptedConsole;

const words::HeaderLine kHeader{"          TEST HEADER"};

// Runs a prompt until its key script runs out, which leaves the screen as the
// player sees it while the prompt waits.
void RunUntilWaiting(const std::function<void()>& prompt) {
  EXPECT_THROW(prompt(), testing_support::KeysRanOut) << "the prompt did not wait for another key";
}

void ExpectCursorAt(const ScriptedConsole& console, int column, int row) {
  EXPECT_EQ(console.Screen().CursorColumn(), column) << console.Dump();
  EXPECT_EQ(console.Screen().CursorRow(), row) << console.Dump();
}

void ExpectPromptScreen(const ScriptedConsole& console) {
  EXPECT_EQ(console.Row(1), Line({{1, std::string(kHeader)}}));
  EXPECT_EQ(console.ColourAt(11, 1), 12);
}

// Each single-key prompt, run on a fresh state; returns the answer it stored.
struct KeyPromptRun {
  std::string name;
  std::function<char(ScriptedConsole&)> ask;
};

const std::vector<KeyPromptRun> kKeyPrompts = {
    {"PlayerCount",
     [](ScriptedConsole& console) {
       screens::PlayerCount playerCount{0};
       game::AskPlayerCount(console, kHeader, playerCount);
       return static_cast<char>('0' + playerCount);
     }},
    {"Sound",
     [](ScriptedConsole& console) {
       jingle::SoundState soundState = '?';
       game::AskSound(console, kHeader, soundState);
       return soundState;
     }},
    {"AnotherGame",
     [](ScriptedConsole& console) {
       char playAgain = 'x';
       game::AskAnotherGame(console, kHeader, playAgain);
       return playAgain;
     }},
    {"SamePlayers",
     // The answer is not kept: N shows itself by going on to the count prompt.
     [](ScriptedConsole& console) {
       screens::PlayerCount playerCount{1};
       screens::Names names;
       screens::Scores scores;
       try {
         game::AskSamePlayers(console, kHeader, playerCount, names, scores);
         return 'Y';
       } catch (const testing_support::KeysRanOut&) {
         if (console.TextAt(18, 10) != "HOW MANY PLAYERS OR TEAMS ARE PLAYING TODAY?") throw;
         return 'N';
       }
     }},
};

const KeyPromptRun& PromptNamed(const std::string& name) {
  for (const KeyPromptRun& run : kKeyPrompts) {
    if (run.name == name) return run;
  }
  throw std::logic_error("no prompt " + name);
}

TEST(GameKeyPromptsTest, AcceptTheirKeysInEitherCase) {
  struct Case {
    std::string prompt;
    char key;
    char answer;
  };
  const std::vector<Case> cases = {
      {"PlayerCount", '1', '1'}, {"PlayerCount", '2', '2'}, {"PlayerCount", '3', '3'},
      {"PlayerCount", '4', '4'}, {"Sound", 'Y', 'Y'},       {"Sound", 'y', 'Y'},
      {"Sound", 'N', 'N'},       {"Sound", 'n', 'N'},       {"AnotherGame", 'Y', 'Y'},
      {"AnotherGame", 'y', 'Y'}, {"AnotherGame", 'N', 'N'}, {"AnotherGame", 'n', 'N'},
      {"SamePlayers", 'Y', 'Y'}, {"SamePlayers", 'y', 'Y'}, {"SamePlayers", 'N', 'N'},
      {"SamePlayers", 'n', 'N'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prompt + " key " + c.key);
    ScriptedConsole console;
    console.Keys(std::string(1, c.key));
    EXPECT_EQ(PromptNamed(c.prompt).ask(console), c.answer);
    // Only a yes to sound gets the speaker ready, before any tone.
    EXPECT_EQ(console.SoundPreparations(), c.prompt == "Sound" && c.answer == 'Y' ? 1 : 0);
  }
}

// The question and request each prompt shows before the first key.
TEST(GameKeyPromptsTest, ShowQuestionAndRequestAndWaitAfterTheRequest) {
  struct Case {
    std::string prompt;
    std::string row10;
    std::string row12;
    int keyColumn;
  };
  const std::vector<Case> cases = {
      {"PlayerCount", Line({{18, "HOW MANY PLAYERS OR TEAMS ARE PLAYING TODAY?"}}),
       Line({{25, "PLEASE CHOOSE 1, 2, 3, OR 4."}}), 54},
      {"Sound", Line({{20, "DO YOU WANT THE GAME TO MAKE ANY SOUND?"}}),
       Line({{21, "PLEASE PRESS Y FOR YES OR N FOR NO."}}), 57},
      {"AnotherGame", Line({{24, "DO YOU WISH TO PLAY ANOTHER GAME?"}}),
       Line({{28, "PLEASE TYPE `Y` OR `N` :"}}), 53},
      {"SamePlayers", Line({{15, "DO YOU WISH TO HAVE THE SAME PLAYERS IN THIS GAME?"}}),
       Line({{28, "PLEASE TYPE `Y` OR `N` :"}}), 53},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prompt);
    ScriptedConsole console;
    RunUntilWaiting([&] { PromptNamed(c.prompt).ask(console); });
    ExpectPromptScreen(console);
    EXPECT_EQ(console.Row(10), c.row10);
    EXPECT_EQ(console.Row(12), c.row12);
    EXPECT_EQ(console.ColourAt(c.keyColumn - 2, 12), 10);
    ExpectCursorAt(console, c.keyColumn, 12);
  }
}

// After several invalid keys only the latest stands on row 12; each prompt
// has its own layout for it.
TEST(GameKeyPromptsTest, InvalidKeysAreWrittenBackAndThePromptWaitsAgain) {
  struct Case {
    std::string prompt;
    std::string invalidKeys;
    std::string row12;
    std::string row14;
    int cursorColumn;
    int cursorRow;
    char validKey;
  };
  const std::vector<Case> cases = {
      // Not upper-cased: letters are shown as typed.
      {"PlayerCount", std::string("0\x1b\r5a"), Line({{29, "SELECTION a"}, {41, "IS INVALID."}}),
       Line({{25, "PLEASE CHOOSE 1, 2, 3, OR 4."}}), 54, 14, '4'},
      {"Sound", "1qx", Line({{29, "SELECTION X"}, {41, "IS INVALID."}}),
       Line({{29, "PLEASE PRESS Y OR N."}}), 50, 14, 'n'},
      {"AnotherGame", "z1q",
       Line({{15, "   SELECTION Q"}, {30, "IS INVALID.  PLEASE TYPE `Y` OR `N` :"}}),
       std::string(80, ' '), 68, 12, 'y'},
      {"SamePlayers", "z1q",
       Line({{15, "SELECTION Q"}, {30, "IS INVALID.  PLEASE TYPE `Y` OR `N` :"}}),
       std::string(80, ' '), 65, 12, 'y'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prompt);
    const KeyPromptRun& run = PromptNamed(c.prompt);
    {
      ScriptedConsole console;
      console.Keys(c.invalidKeys);
      RunUntilWaiting([&] { run.ask(console); });
      EXPECT_EQ(console.Row(12), c.row12) << console.Dump();
      EXPECT_EQ(console.Row(14), c.row14) << console.Dump();
      ExpectCursorAt(console, c.cursorColumn, c.cursorRow);
    }
    {
      ScriptedConsole console;
      console.Keys(c.invalidKeys + c.validKey);
      EXPECT_EQ(run.ask(console), console::Console::UpperCaseChar(c.validKey));
    }
  }
}

TEST(GameKeyPromptsTest, KeyWithoutCharacterIsInvalid) {
  ScriptedConsole console;
  console.Press(console::Key::NoCharacter()).Keys("2");
  screens::PlayerCount playerCount{0};
  game::AskPlayerCount(console, kHeader, playerCount);
  EXPECT_EQ(playerCount, 2);
  EXPECT_EQ(console.TextAt(29, 12), std::string("SELECTION ") + '\0' + " IS INVALID.");
}

TEST(GameOpeningScreenTest, PresentsTheGameAndWaitsForAnyKey) {
  ScriptedConsole console;
  RunUntilWaiting([&] { game::ShowOpeningScreen(console, kHeader); });
  ExpectPromptScreen(console);
  const std::string notice = console.Row(2);
  EXPECT_EQ(notice.find_first_not_of(' '), 25u) << "the maker's notice has 25 leading blanks";
  EXPECT_NE(notice.find("Sable-Tailed Software"), std::string::npos);
  EXPECT_EQ(console.TextAt(1, 10),
            "           Hallo!  Fasten your seat belts, it`s time for Sable-Tailed");
  EXPECT_EQ(console.TextAt(1, 11),
            "           Software`s Beginning German Shareware Wortfink!  This multiple");
  EXPECT_EQ(console.TextAt(1, 12),
            "           choice game has 312 words in 10 categories, including Animals,");
  EXPECT_EQ(console.TextAt(1, 13), "           At The Beach, Colors, and At Home.");
  EXPECT_EQ(console.Row(20), Line({{27, "Press any key to continue."}}));
  EXPECT_EQ(console.ColourAt(27, 20), 10);
  ExpectCursorAt(console, 54, 20);

  ScriptedConsole oneKey;
  oneKey.Keys("QZ");
  game::ShowOpeningScreen(oneKey, kHeader);
  EXPECT_EQ(oneKey.KeysLeft(), 1u);
}

TEST(GamePlayerNameTest, EachPlayerIsAskedInTheirColour) {
  const int kColours[] = {15, 13, 10, 14};
  for (screens::PlayerNumber player{1}; player <= 4; ++player) {
    SCOPED_TRACE(testing::Message() << "player " << int{player});
    ScriptedConsole console;
    console.Keys("Ann");
    screens::Names names;
    RunUntilWaiting([&] { game::AskPlayerName(console, player, kHeader, names); });
    ExpectPromptScreen(console);
    EXPECT_EQ(console.Row(10), Line({{14, "TYPE THE NAME OF PLAYER " + std::to_string(player) +
                                              " AND PRESS ENTER OR RETURN."}}));
    EXPECT_EQ(console.Row(12), Line({{14, "--> Ann"}}));
    const int colour = kColours[player - 1];
    EXPECT_EQ(console.ColourAt(14, 10), colour);
    EXPECT_EQ(console.ColourAt(18, 12), colour) << "the typed name";
    ExpectCursorAt(console, 21, 12);
  }
}

TEST(GamePlayerNameTest, KeepsAtMostThirtyCharactersAndAcceptsAnEmptyName) {
  struct Case {
    std::string typed;
    std::string stored;
  };
  const std::vector<Case> cases = {
      {"Heidi", "Heidi"},
      {std::string(30, 'z'), std::string(30, 'z')},
      {"The Quick Brown Foxes Of Berlin Mitte", "The Quick Brown Foxes Of Berli"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("typed \"" + c.typed + "\"");
    ScriptedConsole console;
    console.TypeLine(c.typed);
    screens::Names names;
    names[2] = "old name";
    game::AskPlayerName(console, screens::PlayerNumber{2}, kHeader, names);
    EXPECT_EQ(names[2].View(), c.stored);
    EXPECT_EQ(names[1].View(), "");
    EXPECT_EQ(console.KeysLeft(), 0u);
  }
}

// In ASCII the name is shown as it is typed as every screen shows it after:
// the German way while that takes at most 37 letters, else with one letter
// for each German letter. Keys past the thirtieth do not count.
TEST(GamePlayerNameTest, TheTypedNameIsSpelledInAsciiAsTheScreensSpellIt) {
  const struct {
    const char* typed;  // CP437
    const char* shown;
  } cases[] = {
      {"J\x81rgen B\x84\xE1ler-M\x81ller \x9A"
       "belh\x94\xE1"
       "er \x84\x84",
       "Juergen Baessler-Mueller Uebelhoesser aeae"},
      {"J\x81rgen B\x84\xE1ler-M\x81ller \x9A"
       "belh\x94\xE1\x84r",
       "Jurgen Basler-Muller Ubelhosar"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    ScriptedConsole console;
    console.TypeLine(c.typed);
    screens::Names names;
    game::AskPlayerName(console, screens::PlayerNumber{1}, kHeader, names);
    console::ShownScreen shown{};
    console::LayOutScreen(console.Screen(), console::Charset::kAscii, shown);
    std::string row12;
    for (int column = 18; column <= console::kColumns; ++column) {
      row12 += static_cast<char>(shown.At(column, 12).character);
    }
    EXPECT_EQ(row12.substr(0, row12.find_last_not_of(' ') + 1), c.shown);
  }
}

TEST(GameSetupDialogueTest, AsksCountThenOneNamePerPlayerThenSound) {
  ScriptedConsole console;
  console.Keys(" ").Keys("3").TypeLine("Anna").TypeLine("Ben").TypeLine("Cem").Keys("y");
  screens::PlayerCount playerCount{0};
  screens::Names names;
  names[4] = "untouched";
  jingle::SoundState soundState = 'N';
  game::RunSetupDialogue(console, kHeader, playerCount, names, soundState);
  EXPECT_EQ(playerCount, 3);
  EXPECT_EQ(names[1].View(), "Anna");
  EXPECT_EQ(names[2].View(), "Ben");
  EXPECT_EQ(names[3].View(), "Cem");
  EXPECT_EQ(names[4].View(), "untouched");
  EXPECT_EQ(soundState, 'Y');
  EXPECT_EQ(console.KeysLeft(), 0u);
}

// A game of four was played; the scores of the players above the new count
// stay as they were and are never shown.
TEST(GameSamePlayersTest, ZeroesTheScoresOfThePlayersWhoGoOn) {
  struct Case {
    std::string keys;
    int playerCount;
    std::vector<std::string> names;
    std::vector<std::int16_t> scores;
  };
  const std::vector<Case> cases = {
      {"y", 4, {"A", "B", "C", "D"}, {0, 0, 0, 0}},
      {"n2Eva\rFinn\r", 2, {"Eva", "Finn", "C", "D"}, {0, 0, 30, 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    ScriptedConsole console;
    console.Keys(c.keys);
    screens::PlayerCount playerCount{4};
    screens::Names names;
    screens::Scores scores;
    for (std::size_t p = 1; p <= 4; ++p) {
      names[p] = std::string(1, static_cast<char>('A' + p - 1));
      scores[p] = static_cast<std::int16_t>(10 * p);
    }
    game::AskSamePlayers(console, kHeader, playerCount, names, scores);
    EXPECT_EQ(playerCount, c.playerCount);
    for (std::size_t p = 1; p <= 4; ++p) {
      SCOPED_TRACE(testing::Message() << "player " << p);
      EXPECT_EQ(names[p].View(), c.names[p - 1]);
      EXPECT_EQ(scores[p], c.scores[p - 1]);
    }
    EXPECT_EQ(console.KeysLeft(), 0u);
  }
}

TEST(GameClosingNoticeTest, WritesTheNoticeRowByRowAndLeavesTheCursorBelow) {
  ScriptedConsole console;
  console.Screen().WriteText("left over from the last screen");
  game::ShowClosingNotice(console);  // any key read would fail: the script is empty

  const std::vector<std::pair<int, std::string>> givenRows = {
      {1, ""},
      {2, ""},
      {5, "     with 21 categories!  Additional categories include On The Menu,"},
      {6, "     Numbers, Verbs, People, At Schools, and In The Country.  Available"},
      {7, "     Available on 3.5 or 5.25 inch diskettes (please specify)."},
      {8, ""},
      {10, ""},
      {11, "                German Wortfink"},
      {12, "                Sable-Tailed Software"},
      {15, ""},
      {16, ""},
      {17, "     P.S. Please give copies of this game to your friends and"},
      {18, "          colleagues.  We really appreciate it!  Thank you very"},
      {19, "          much for playing.  Auf Wiedersehen!"},
      {20, ""},
  };
  for (const auto& [row, text] : givenRows) {
    EXPECT_EQ(console.TextAt(1, row), text) << "row " << row << "\n" << console.Dump();
  }
  // The maker's own lines: the larger edition, the way to order, the address.
  for (const auto& [row, indent] :
       std::vector<std::pair<int, std::size_t>>{{3, 5}, {4, 5}, {9, 5}, {13, 16}, {14, 16}}) {
    EXPECT_EQ(console.Row(row).find_first_not_of(' '), indent) << "row " << row;
  }
  EXPECT_EQ(console.ColourAt(6, 5), 10);
  EXPECT_EQ(console.ColourAt(17, 12), 10);
  ExpectCursorAt(console, 1, 22);
}

}  // namespace
