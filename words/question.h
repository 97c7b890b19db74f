// A chosen word becomes a three-choice question: direction, two distractors
// from its category, prompt, answers in random order and explanations.
#pragma once

#include "common/bounded_text.h"
#include "common/one_based.h"
#include "console/console.h"
#include "words/word_bank.h"

namespace words {

struct QuestionRecord {
  common::BoundedText<70> prompt1;
  common::BoundedText<70> prompt2;
  common::OneBased<common::BoundedText<60>, 3> answers;
  common::OneBased<common::BoundedText<70>, 3> explanations;
  char correctLetter = 'A';
};

struct QuestionWords {
  char direction = '1';  // '1': English given, German answers; '2': the reverse
  common::OneBased<common::BoundedText<50>, 3>
      germanTexts;  // chosen word, distractor 1, distractor 2
  common::OneBased<common::BoundedText<30>, 3> englishTexts;
};

struct Distractors {
  int d1;
  int d2;
};

// Fills the question for a word 1..wordCount of the bank: direction,
// distractors, texts.
void BuildQuestion(console::Console& console, const WordBank& bank, WordNumber wordNumber,
                   QuestionRecord& question);
// The same in the built-in bank.
void BuildQuestion(console::Console& console, WordNumber wordNumber, QuestionRecord& question);
// Word k of the list and two others whose texts differ from it and each other.
QuestionWords PickQuestionWords(console::Console& console, std::span<const WordPair> wordList,
                                int k);
// Two entries of 1..n, different from k and from each other.
Distractors PickDistractors(console::Console& console, int k, int n);
// Fills every field but correctLetter; the correct answer stands first.
void ComposeQuestionTexts(const QuestionWords& words, QuestionRecord& question);
// Puts the answers in a drawn order and sets correctLetter.
void ShuffleAnswers(console::Console& console, QuestionRecord& question);

}  // namespace words
