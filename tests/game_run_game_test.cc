// The loop of the program run end to end on the scripted console: the order
// of screens across games, what carries over between games, the turn counter
// and its reset cadence, and the exit after the closing notice.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/run_game.h"
#include "tests/support/scripted_console.h"
#include "words/word_bank.h"

namespace {

using testing_support::ScriptedConsole;

int ExitCodeOf(console::Console& console, game::GameState& state) {
  try {
    game::RunGame(console, state);
  } catch (const console::ProgramExit& exit) {
    return exit.code;
  }
}

int UsedCount(const game::GameState& state) {
  return static_cast<int>(std::count(state.usedMarks.begin(), state.usedMarks.end(), 'x'));
}

// Which screen waits for a key, told by a text only that screen shows. The
// first match wins, so the verdict comes before the question it answers.
constexpr std::array<std::pair<std::string_view, std::string_view>, 11> kScreenMarkers = {{
    {"count", "HOW MANY PLAYERS OR TEAMS"},
    {"name", "TYPE THE NAME OF PLAYER"},
    {"sound", "MAKE ANY SOUND?"},
    {"another", "PLAY ANOTHER GAME?"},
    {"same", "THE SAME PLAYERS"},
    {"opening", "Press any key to continue."},
    {"summary", "AT THE END OF ROUND"},
    {"standings", " points you are "},
    {"verdict", " IS CORRECT."},
    {"question", " A, B, OR C."},
    {"board", "CATEGORY 1"},
}};

std::string ScreenText(const ScriptedConsole& console) {
  std::string text;
  for (int row = 1; row <= console::kRows; ++row) text += console.Row(row) + "\n";
  return text;
}

// What the player saw each time the program waited for a key.
struct Wait {
  std::string kind;  // "board PLAYER 1 : Anna", "summary 3", "sound", ...
  std::string screen;
  std::size_t soundEvents;  // recorded so far
};

std::string KindOf(const std::string& screen) {
  for (const auto& [kind, marker] : kScreenMarkers) {
    if (screen.find(marker) == std::string::npos) continue;
    std::string label(kind);
    if (kind == "board") {
      // Whose turn it is: "PLAYER p : name" from column 6 of row 3.
      std::string player = screen.substr(2 * 81 + 5, 50);
      player.erase(player.find_last_not_of(' ') + 1);
      label += " " + player;
    }
    if (kind == "summary") {
      const std::size_t at = screen.find("ROUND ") + 6;
      label += " " + screen.substr(at, screen.find(':', at) - at);
    }
    return label;
  }
  return "unknown";
}

class RecordingConsole : public ScriptedConsole {
 public:
  std::vector<Wait> waits;

 protected:
  console::Key NextKey() override {
    const std::string screen = ScreenText(*this);
    waits.push_back({KindOf(screen), screen, Sound().size()});
    return ScriptedConsole::NextKey();
  }
};

// What each screen says it waits for before it reads (see
// ScriptedConsole::Transcript); a line is said once, a key before each read.
constexpr std::array<std::pair<std::string_view, std::string_view>, 11> kAwaited = {{
    {"opening", "<any>"},
    {"count", "<1234>"},
    {"name", "<line>"},
    {"sound", "<YN>"},
    {"another", "<YN>"},
    {"same", "<YN>"},
    {"summary", "<any>"},
    {"standings", "<any>"},
    {"verdict", "<any>"},
    {"question", "<ABC>"},
    {"board", "<123>"},
}};

std::string_view AwaitedAt(std::string_view kind) {
  for (const auto& [screen, awaited] : kAwaited) {
    if (kind.substr(0, screen.size()) == screen) return awaited;
  }
  return "?";
}

// Keys and the screen each key is typed at, built side by side, and the
// transcript of the reads they make.
struct Script {
  std::string keys;
  std::vector<std::string> kinds;
  std::string transcript;

  void At(const std::string& kind, std::string_view typed) {
    keys += typed;
    kinds.insert(kinds.end(), typed.size(), kind);
    const std::string_view awaited = AwaitedAt(kind);
    if (awaited == "<line>") {
      transcript += std::string(awaited) + std::string(typed);
      return;
    }
    for (const char key : typed) transcript += std::string(awaited) + key;
  }
  void Game(const std::vector<std::string>& players, bool invalidKeysInFirstTurn) {
    for (int round = 1; round <= 10; ++round) {
      for (std::size_t p = 1; p <= players.size(); ++p) {
        const bool invalid = invalidKeysInFirstTurn && round == 1 && p == 1;
        At("board PLAYER " + std::to_string(p) + " : " + players[p - 1], invalid ? "92" : "1");
        At("question", invalid ? "db" : "a");
        At("verdict", " ");
      }
      if (players.size() > 1 && round < 10) At("summary " + std::to_string(round), " ");
    }
    At("standings", " ");
  }
};

TEST(GameRunGameTest, ThreeGamesWithSameThenNewPlayersEndAfterTheClosingNotice) {
  const std::vector<std::string> four = {"Anna", "Ben", "Cleo", "Dorothea Wilhelmina von Hohenz"};
  const std::vector<std::string> two = {"Xena", "Yuri"};
  Script script;
  script.At("opening", "!");
  script.At("count", "74");
  script.At("name", "Anna\r");
  script.At("name", "Ben\r");
  script.At("name", "Cleo\r");
  script.At("name", "Dorothea Wilhelmina von Hohenzollern\r");
  script.At("sound", "xy");
  script.Game(four, true);
  script.At("another", "qy");
  script.At("same", "zy");
  script.At("sound", "1n");
  script.Game(four, false);
  script.At("another", "y");
  script.At("same", "n");
  script.At("count", "2");
  script.At("name", "Xena\r");
  script.At("name", "Yuri\r");
  script.At("sound", "N");
  script.Game(two, false);
  script.At("another", "n");

  RecordingConsole console;
  console.SetBackgroundColour(4);
  console.Keys(script.keys);
  game::GameState state;
  ASSERT_EQ(ExitCodeOf(console, state), 0);

  // Every key was typed at the screen meant for it, and no screen was missed.
  ASSERT_EQ(console.waits.size(), script.kinds.size()) << console.Dump();
  for (std::size_t i = 0; i < script.kinds.size(); ++i) {
    ASSERT_EQ(console.waits[i].kind, script.kinds[i]) << "key " << i + 1 << "\n"
                                                      << console.waits[i].screen;
  }
  EXPECT_EQ(console.KeysLeft(), 0u);
  // Each read was preceded by what it waits for, an invalid key's retry too.
  EXPECT_EQ(console.Transcript(), script.transcript);

  // The closing notice follows "N" directly and stays; no key is awaited.
  EXPECT_EQ(console.TextAt(1, 12), "                Sable-Tailed Software");
  EXPECT_EQ(console.Screen().CursorColumn(), 1);
  EXPECT_EQ(console.Screen().CursorRow(), 22);
  EXPECT_EQ(console.Screen().BackgroundColour(), 0);

  // Game one had sound: its standings played the whole melody, 63 notes of
  // four events each. After the answer "n" nothing sounds again.
  const auto standings = std::find_if(console.waits.begin(), console.waits.end(),
                                      [](const Wait& w) { return w.kind == "standings"; });
  ASSERT_NE(standings, console.waits.end());
  EXPECT_EQ(standings->soundEvents - std::prev(standings)->soundEvents, 63u * 4u);
  const auto soundOff =
      std::find_if(standings, console.waits.end(), [](const Wait& w) { return w.kind == "sound"; });
  ASSERT_NE(soundOff, console.waits.end());
  EXPECT_EQ(console.Sound().size(), std::next(soundOff)->soundEvents);
  EXPECT_FALSE(console.ToneSounding());

  // Players three and four sat out the last game: their names and game-two
  // scores stay in the record, and no screen of game three shows them.
  EXPECT_EQ(state.playerCount, 2);
  EXPECT_EQ(state.names[1].View(), "Xena");
  EXPECT_EQ(state.names[2].View(), "Yuri");
  EXPECT_EQ(state.names[3].View(), "Cleo");
  EXPECT_EQ(state.names[4].View(), "Dorothea Wilhelmina von Hohenz");
  std::vector<const Wait*> allStandings;
  for (const Wait& w : console.waits) {
    if (w.kind == "standings") allStandings.push_back(&w);
  }
  ASSERT_EQ(allStandings.size(), 3u);
  for (const auto& [player, name] : {std::pair{3, "Cleo, with "}, std::pair{4, "Dorothea"}}) {
    const std::string& screen = allStandings[1]->screen;
    const std::size_t at = screen.find(", with ", screen.find(name));
    ASSERT_NE(at, std::string::npos) << screen;
    EXPECT_EQ(state.scores[static_cast<std::size_t>(player)], std::stoi(screen.substr(at + 7)))
        << "player " << player;
    EXPECT_EQ(allStandings[2]->screen.find(name), std::string::npos);
  }

  // 100 turns, each marking its chosen word and only that one.
  EXPECT_EQ(state.drawCounter, 101);
  EXPECT_EQ(UsedCount(state), 100);
  EXPECT_EQ(state.chosenWord, state.candidateWords[1]);
  EXPECT_EQ(state.usedMarks[static_cast<std::size_t>(state.candidateWords[1])], 'x');
  EXPECT_EQ(state.usedMarks[static_cast<std::size_t>(state.candidateWords[2])], ' ');
  EXPECT_EQ(state.usedMarks[static_cast<std::size_t>(state.candidateWords[3])], ' ');
  EXPECT_EQ(state.playAgain, 'N');
}

// The keys of games one player plays, sound off, the same player each time:
// column 1 and answer A every turn.
void SoloGames(ScriptedConsole& console, int games) {
  console.Keys(" 1").TypeLine("Solo").Keys("n");
  for (int game = 1; game <= games; ++game) {
    for (int turn = 1; turn <= 10; ++turn) console.Keys("1a ");
    console.Keys(" ");
    console.Keys(game < games ? "yyn" : "n");
  }
}

// Words chosen during a game (the page lets the players) are played from the
// next game on, all free; a game without a new choice keeps the words.
TEST(GameRunGameTest, AChosenBankIsPlayedFromTheNextGame) {
  static std::shared_ptr<const words::WordBank> chosen;
  chosen = words::WordBank::FromCategories(
      {{"     TOWN       ",
        "   die Stadt    ",
        {{"Markt", "market"}, {"Br|cke", "bridge"}, {"Stra$e", "street"}, {"Kirche", "church"}}}});
  static int asked = 0;
  asked = 0;
  ScriptedConsole console;
  SoloGames(console, 3);
  game::GameState state;
  state.nextWordBank = [] { return ++asked == 1 ? chosen.get() : nullptr; };
  ASSERT_EQ(ExitCodeOf(console, state), 0) << console.Dump();
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(state.wordBank, chosen.get());
  EXPECT_EQ(state.wordCount, 4);
  // Twenty turns since the switch: the counter, started again at 1, reaches
  // the four words' count every second turn and is then reset to 2.
  EXPECT_EQ(state.drawCounter, 3);
  for (words::WordNumber w{1}; w <= state.wordCount; ++w) {
    EXPECT_EQ(state.wordCategory[w], 'a');
  }
  EXPECT_EQ(console.TextAt(1, 12), "                Sable-Tailed Software");
}

// One player, sound off, the same player game after game: ten turns a game.
// The marks are freed on the 311th turn since start-up and every 310 turns
// after, never by a new game.
TEST(GameRunGameTest, UsedWordsAreFreedOnTurn311AndEvery310TurnsAfter) {
  struct Case {
    int games;
    int drawCounter;
    int usedWords;
  };
  const Case cases[] = {
      {2, 21, 20},     // marks carry over into the next game
      {31, 311, 310},  // turn 310: two words left free
      {32, 11, 10},    // freed before turn 311 drew; turns 311..320 marked
      {62, 311, 310},  // turn 620
      {63, 11, 10},    // freed again on turn 621
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.games << " games");
    ScriptedConsole console;
    SoloGames(console, c.games);
    game::GameState state;
    ASSERT_EQ(ExitCodeOf(console, state), 0) << console.Dump();
    EXPECT_EQ(console.KeysLeft(), 0u);
    EXPECT_EQ(state.drawCounter, c.drawCounter);
    EXPECT_EQ(UsedCount(state), c.usedWords);
  }
}

// Start-up draws from the clock, whatever the record held before: programs
// started at other times play other boards, at the same time the same ones,
// and the player starts on 0 points, on the turn counter's first turn.
TEST(GameRunGameTest, EachStartUpDrawsFromTheClockAndStartsFromNothing) {
  const auto firstBoard = [](int startedAtMs) {
    SCOPED_TRACE(testing::Message() << "started at " << startedAtMs << " ms");
    ScriptedConsole console(5);
    console.WaitMilliseconds(startedAtMs);  // the time of day at start-up
    console.Keys(" 1").TypeLine("Solo").Keys("n");
    game::GameState state;  // left as an earlier run might have left it
    state.playerCount = screens::PlayerCount{3};
    for (std::size_t p = 1; p <= 4; ++p) {
      state.names[p] = "someone";
      state.scores[p] = 55;
    }
    state.playAgain = 'Y';
    state.drawCounter = 200;
    EXPECT_THROW(game::RunGame(console, state), testing_support::KeysRanOut);
    EXPECT_EQ(console.TextAt(56, 3), "SCORE : 0") << console.Dump();
    EXPECT_EQ(state.drawCounter, 2) << "the first turn since start-up";
    EXPECT_EQ(state.names[2].View(), std::string(30, ' '));
    EXPECT_EQ(state.playAgain, 'x');
    std::string board;
    for (int row = 6; row <= 19; ++row) board += console.Row(row);
    return board;
  };
  const std::string startedAtZero = firstBoard(0);
  EXPECT_EQ(firstBoard(0), startedAtZero);
  EXPECT_TRUE(firstBoard(977) != startedAtZero) << "a later start-up played the same board";
}

}  // namespace
