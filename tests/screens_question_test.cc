// The question screen: the finished screen after a right and a wrong answer,
// the prompt and invalid keys, the colour of each point value, the score
// arithmetic and when a jingle phrase plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "screens/screens.h"
#include "tests/support/scripted_console.h"

namespace {

using testing_support::ScriptedConsole;
using testing_support::SoundEvent;

using testing_support::Line;

// Remembers rows 15 and 22 as they stood when the first tone began.
class ToneWatchingConsole : public ScriptedConsole {
 public:
  void ToneOn(int hertz) override {
    if (!heard) {
      verdictAtFirstTone = Row(15);
      promptAtFirstTone = Row(22);
    }
    heard = true;
    ScriptedConsole::ToneOn(hertz);
  }
  bool heard = false;
  std::string verdictAtFirstTone;
  std::string promptAtFirstTone;
};

int TonesOf(const ScriptedConsole& console) {
  return static_cast<int>(std::count_if(
      console.Sound().begin(), console.Sound().end(),
      [](const SoundEvent& event) { return event.kind == SoundEvent::Kind::kToneOn; }));
}

// Player 3, on 95 points, answers a 10-point question whose answer is B.
class QuestionScreenTest : public testing::Test {
 protected:
  QuestionScreenTest() {
    names[3] = "CARLA";
    scores[1] = 40;
    scores[3] = 95;
    question.prompt1 = "The German word for ";
    question.prompt2 = "DOG";
    question.answers[1] = "die Katze";
    question.answers[2] = "der Hund";
    question.answers[3] = "das Pferd";
    question.explanations[1] = "die Katze = THE CAT";
    question.explanations[2] = "der Hund = THE DOG";
    question.explanations[3] = "das Pferd = THE HORSE";
    question.correctLetter = 'B';
  }

  void Show() {
    screens::ShowQuestionScreen(console, question, screens::PlayerNumber{3}, chosenPoints, names,
                                headerLine, scores, soundState);
  }

  void ExpectRows(const std::vector<std::pair<int, std::string>>& rows) {
    for (const auto& [row, text] : rows) {
      EXPECT_EQ(console.Row(row), text) << "row " << row << "\n" << console.Dump();
    }
  }

  ToneWatchingConsole console;
  words::QuestionRecord question;
  words::PointValue chosenPoints{10};
  screens::Names names;
  words::HeaderLine headerLine{"WORTFINK - GERMAN WORDS"};
  screens::Scores scores;
  jingle::SoundState soundState = 'N';
};

TEST_F(QuestionScreenTest, RightAnswerShowsVerdictExplanationsAndTheNewScore) {
  console.Keys("bz");  // lower case counts
  Show();
  ExpectRows({
      {1, Line(1, "WORTFINK - GERMAN WORDS")},
      {2, Line(1, "")},
      {3, Line(1, "     PLAYER 3 : CARLA                                  SCORE : 105")},
      {7, Line(10, "Q: The German word for ")},
      {8, Line(13, "DOG")},
      {9, Line(1, "")},
      {10, Line(13, "A.  die Katze")},
      {11, Line(13, "B.  der Hund")},
      {12, Line(13, "C.  das Pferd")},
      {15, Line(10, "YES, ANSWER B IS CORRECT.")},
      {16, Line(1, "")},
      {17, Line(10, "die Katze = THE CAT")},
      {18, Line(10, "der Hund = THE DOG")},
      {19, Line(10, "das Pferd = THE HORSE")},
      {22, Line(26, "PRESS ANY KEY TO CONTINUE.")},
  });
  EXPECT_EQ(console.Screen().CursorColumn(), 53);
  EXPECT_EQ(console.Screen().CursorRow(), 22);
  EXPECT_EQ(scores[3], 105);
  EXPECT_EQ(scores[1], 40);

  const int green = 2, playerThree = 10;
  const int colours[][3] = {
      {1, 1, 12},      {6, 3, playerThree}, {56, 3, playerThree}, {64, 3, playerThree},
      {10, 7, green},  {13, 8, green},      {13, 10, green},      {17, 12, green},
      {10, 15, green}, {10, 17, green},     {10, 19, green},      {26, 22, playerThree},
  };
  for (const auto& [column, row, colour] : colours) {
    EXPECT_EQ(console.ColourAt(column, row), colour) << "column " << column << ", row " << row;
  }
}

TEST_F(QuestionScreenTest, WrongAnswerNamesBothLettersInGreyAndKeepsTheScore) {
  soundState = 'Y';
  console.Keys("A\r");
  Show();
  ExpectRows({
      {3, Line(1, "     PLAYER 3 : CARLA                                  SCORE : 95")},
      {15, Line(10, "NO, A IS INCORRECT.  B IS CORRECT.")},
      {17, Line(10, "die Katze = THE CAT")},
      {18, Line(10, "der Hund = THE DOG")},
      {19, Line(10, "das Pferd = THE HORSE")},
      {22, Line(26, "PRESS ANY KEY TO CONTINUE.")},
  });
  for (int row : {15, 17, 18, 19}) EXPECT_EQ(console.ColourAt(10, row), 7) << "row " << row;
  EXPECT_EQ(console.ColourAt(10, 7), 2);
  EXPECT_EQ(console.ColourAt(26, 22), 10);
  EXPECT_EQ(scores[3], 95);
  EXPECT_EQ(soundState, 'Y');
  EXPECT_TRUE(console.Sound().empty());
}

// Row 22 and the cursor at each read, from the keys typed so far.
TEST_F(QuestionScreenTest, InvalidKeysAreWrittenBackUpperCasedAndReadAgain) {
  const struct {
    console::Key key;
    std::string row22;
  } cases[] = {
      {console::Key::Character('D'), "SELECTION D IS INVALID.  PLEASE CHOOSE A, B, OR C."},
      {console::Key::Character('d'), "SELECTION D IS INVALID.  PLEASE CHOOSE A, B, OR C."},
      {console::Key::Character('1'), "SELECTION 1 IS INVALID.  PLEASE CHOOSE A, B, OR C."},
      {console::Key::Character(0x1b), "SELECTION \x1b IS INVALID.  PLEASE CHOOSE A, B, OR C."},
      {console::Key::Enter(), "SELECTION \r IS INVALID.  PLEASE CHOOSE A, B, OR C."},
      {console::Key::NoCharacter(),
       std::string("SELECTION \0 IS INVALID.  PLEASE CHOOSE A, B, OR C.", 50)},
  };
  EXPECT_THROW(Show(), testing_support::KeysRanOut);  // no key yet: the screen waits at the prompt
  EXPECT_EQ(console.Row(22), Line(10, "PLEASE SELECT ANSWER A, B, OR C."));
  EXPECT_EQ(console.Screen().CursorColumn(), 43);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row22);
    console.Press(c.key);
    EXPECT_THROW(Show(), testing_support::KeysRanOut);
    EXPECT_EQ(console.Row(22), Line(10, c.row22)) << console.Dump();
    EXPECT_EQ(console.Screen().CursorColumn(), 61);
    EXPECT_EQ(console.Screen().CursorRow(), 22);
    EXPECT_EQ(console.ColourAt(20, 22), 2);
  }

  console.Keys("Dc");
  EXPECT_THROW(Show(), testing_support::KeysRanOut);  // now waiting for the continue key
  EXPECT_EQ(console.Row(22), Line(26, "PRESS ANY KEY TO CONTINUE.")) << console.Dump();
  EXPECT_EQ(console.Row(15), Line(10, "NO, C IS INCORRECT.  B IS CORRECT."));
  EXPECT_EQ(console.Screen().CursorColumn(), 53);
}

TEST_F(QuestionScreenTest, QuestionAndRightVerdictTakeThePointsColour) {
  const int pointsColours[][2] = {{5, 7}, {10, 2}, {15, 3}, {20, 4}, {25, 5}};
  for (const auto& [points, colour] : pointsColours) {
    SCOPED_TRACE(points);
    chosenPoints = words::PointValue{points};
    console.Keys("B ");
    Show();
    for (int row : {7, 8, 10, 11, 12, 15, 17, 18, 19}) {
      EXPECT_EQ(console.ColourAt(10, row), colour) << "row " << row;
    }
  }
}

TEST_F(QuestionScreenTest, PointsAreAddedWithin16Bits) {
  const struct {
    std::int16_t before, points, after;
    const char* shown;
  } cases[] = {
      {0, 5, 5, "SCORE : 5"},
      {95, 10, 105, "SCORE : 105"},
      {225, 25, 250, "SCORE : 250"},
      {32760, 25, -32751, "SCORE : -32751"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    scores[3] = c.before;
    chosenPoints = words::PointValue{c.points};
    console.Keys("B ");
    Show();
    EXPECT_EQ(scores[3], c.after);
    EXPECT_EQ(console.TextAt(56, 3), c.shown);
  }
}

// Only a right answer with sound on plays, and the phrase ends before the
// continue prompt appears.
TEST_F(QuestionScreenTest, APhrasePlaysOnlyForARightAnswerWithSoundOn) {
  const struct {
    char before;
    const char* keys;
    int tones;
    char after;
  } cases[] = {
      {'N', "B ", 0, 'N'}, {'Y', "B ", 8, '2'}, {'8', "b ", 7, 'Y'},
      {'5', "B ", 9, '6'}, {'Y', "C ", 0, 'Y'}, {'3', "A ", 0, '3'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.before) + c.keys);
    ToneWatchingConsole watching;
    soundState = c.before;
    watching.Keys(c.keys);
    screens::ShowQuestionScreen(watching, question, screens::PlayerNumber{3}, chosenPoints, names,
                                headerLine, scores, soundState);
    EXPECT_EQ(TonesOf(watching), c.tones);
    EXPECT_EQ(soundState, c.after);
    EXPECT_FALSE(watching.ToneSounding());
    if (c.tones > 0) {
      EXPECT_EQ(watching.verdictAtFirstTone, Line(10, "YES, ANSWER B IS CORRECT."));
      EXPECT_EQ(watching.promptAtFirstTone, Line(1, ""));
    }
  }
}

}  // namespace
