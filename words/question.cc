// A chosen word becomes a question: its direction, two distractors from the
// same category, the prompt, answers and explanations, and the answer order.
#include "words/question.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>

#include "words/transliterate.h"
#include "words/turn_draw.h"

namespace words {
namespace {

// Pair k (1..N) of a category's list.
const WordPair& Entry(std::span<const WordPair> wordList, int k) {
  return wordList[static_cast<std::size_t>(k - 1)];
}

// '1' gives the English word and asks for the German one; '2' the reverse.
char DrawDirection(console::Console& console) {
  int r = 0;
  do {
    r = console.RandomBelow(3);
  } while (r == 0);
  return static_cast<char>('0' + r);
}

// Whether no two of the three texts are the same.
template <std::size_t N>
bool PairwiseDifferent(const common::OneBased<common::BoundedText<N>, 3>& texts) {
  return texts[1] != texts[2] && texts[1] != texts[3] && texts[2] != texts[3];
}

// The parts joined in full, then cut to the field's maximum.
template <std::size_t N>
common::BoundedText<N> Joined(std::initializer_list<std::string_view> parts) {
  std::array<char, N> buffer{};
  std::size_t size = 0;
  for (std::string_view part : parts) {
    const std::size_t taken = std::min(part.size(), N - size);
    std::copy_n(part.data(), taken, buffer.begin() + static_cast<std::ptrdiff_t>(size));
    size += taken;
  }
  return common::BoundedText<N>(std::string_view(buffer.data(), size));
}

// What each direction says before the given word, and its second prompt line.
struct Wording {
  std::string_view lead;
  std::string_view prompt2;
};
constexpr Wording kGermanAnswers = {"The German word for ", ""};
constexpr Wording kEnglishAnswers = {"The English word for ", " "};

}  // namespace

// The word's number within its category picks the question words.
void BuildQuestion(console::Console& console, const WordBank& bank, WordNumber wordNumber,
                   QuestionRecord& question) {
  const CategoryRow& row = bank.RowOfWord(wordNumber);
  const int k = wordNumber - row.firstWord + 1;
  ComposeQuestionTexts(PickQuestionWords(console, bank.ListOf(row.letter), k), question);
}

void BuildQuestion(console::Console& console, WordNumber wordNumber, QuestionRecord& question) {
  BuildQuestion(console, BuiltInWordBank(), wordNumber, question);
}

// Texts are compared in stored form, so the category's repeated texts never
// meet in one question; only then do the German texts take display form.
QuestionWords PickQuestionWords(console::Console& console, std::span<const WordPair> wordList,
                                int k) {
  const int n = static_cast<int>(wordList.size());
  QuestionWords words;
  words.germanTexts[1] = Entry(wordList, k).german;
  words.direction = DrawDirection(console);
  do {
    const Distractors d = PickDistractors(console, k, n);
    words.germanTexts[2] = Entry(wordList, d.d1).german;
    words.germanTexts[3] = Entry(wordList, d.d2).german;
    words.englishTexts[1] = Entry(wordList, k).english;
    words.englishTexts[2] = Entry(wordList, d.d1).english;
    words.englishTexts[3] = Entry(wordList, d.d2).english;
  } while (!PairwiseDifferent(words.germanTexts) || !PairwiseDifferent(words.englishTexts));
  for (auto& text : words.germanTexts) TransliterateGerman(text.Chars(), kQuestionTextWidth);
  return words;
}

// The reseed between the two draws restarts the generator on every attempt;
// the console never repeats a sequence, so a clock that stands still cannot
// make the search draw the same rejected pair for ever.
Distractors PickDistractors(console::Console& console, int k, int n) {
  for (;;) {
    const int d1 = console.RandomBelow(n + 1);
    console.ReseedFromClock();
    const int d2 = console.RandomBelow(n + 1);
    if (d1 != k && d1 != d2 && d2 != k && d1 != 0 && d2 != 0) return {d1, d2};
  }
}

// The prompt names the given word; each explanation pairs a given word with
// its answer.
void ComposeQuestionTexts(const QuestionWords& words, QuestionRecord& question) {
  const bool germanAnswers = words.direction == '1';
  const Wording& wording = germanAnswers ? kGermanAnswers : kEnglishAnswers;
  const auto given = [&](std::size_t i) -> std::string_view {
    return germanAnswers ? words.englishTexts[i].View() : words.germanTexts[i].View();
  };
  const auto answer = [&](std::size_t i) -> std::string_view {
    return germanAnswers ? words.germanTexts[i].View() : words.englishTexts[i].View();
  };

  question.prompt1 = Joined<70>({wording.lead, given(1), " is:"});
  question.prompt2 = wording.prompt2;
  for (std::size_t i = 1; i <= 3; ++i) {
    // The distractors' lines stand one column to the right of the first.
    const std::string_view indent = i == 1 ? "" : " ";
    question.answers[i] = Joined<60>({answer(i)});
    question.explanations[i] = Joined<70>({indent, wording.lead, given(i), " is ", answer(i), "."});
  }
}

// The explanations keep their order: the first always explains the correct
// word, whichever letter it lands on.
void ShuffleAnswers(console::Console& console, QuestionRecord& question) {
  const auto before = question.answers;
  const OrderOfThree order = DrawOrderOfThree(console);
  for (std::size_t i = 1; i <= 3; ++i) {
    question.answers[i] = before[static_cast<std::size_t>(order[i])];
    if (order[i] == 1) question.correctLetter = static_cast<char>('A' + i - 1);
  }
}

}  // namespace words
