// Google Benchmark suite on an in-memory console: BuildQuestion (median and
// worst of 100 000 single builds, with the real clock and with a clock that
// stands still), on the built-in bank and on a word list of one category of
// three words, where the distractor draw rejects the most pairs, and a whole
// scripted one-player game.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/random.h"
#include "game/game_state.h"
#include "game/run_game.h"
#include "tests/support/key_script.h"
#include "words/question.h"
#include "words/word_bank.h"
#include "words/word_list.h"

namespace {

// The test consoles' key script, waits that take no time, nothing recorded,
// and a reseed from either the time of day or one fixed reading.
class BenchConsole final : public console::Console {
 public:
  explicit BenchConsole(bool clockStandsStill) : still_(clockStandsStill) {}

  void Keys(std::string_view bytes) { keys_.Add(bytes); }

  void ToneOn(int) override {}
  void ToneOff() override {}
  void WaitMilliseconds(int) override {}
  int RandomBelow(int n) override { return random_.Below(n); }
  void ReseedFromClock() override {
    timespec now{};
    if (!still_) clock_gettime(CLOCK_REALTIME, &now);
    random_.Reseed(static_cast<std::uint64_t>(now.tv_sec) * 1'000'000'000u +
                   static_cast<std::uint64_t>(now.tv_nsec));
  }

 protected:
  console::Key NextKey() override { return keys_.Take(); }
  void DiscardPendingKeys() override { keys_.Clear(); }

 private:
  bool still_;
  console::RandomGenerator random_{1};
  testing_support::KeyScript keys_;
};

// A list of one category of three words: every question draws the only two
// distractors there are, one pair in eight attempts on average.
const words::WordBank& ThreeWordBank() {
  static const std::shared_ptr<const words::WordBank> bank = [] {
    const words::ListFile file =
        words::ReadListFile("three.tsv", "der Hund\tdog\ndie Katze\tcat\ndie Maus\tmouse\n");
    return words::LoadWordLists(std::span(&file, 1)).bank;
  }();
  return *bank;
}

// 100 000 builds over every word number in turn, each timed on its own.
void BuildQuestions(benchmark::State& state, const words::WordBank& bank, bool clockStandsStill) {
  BenchConsole console(clockStandsStill);
  words::QuestionRecord question;
  std::vector<double> micros;
  micros.reserve(100'000);
  int word = 0;
  for (auto _ : state) {
    word = word % bank.WordCount() + 1;
    const auto start = std::chrono::steady_clock::now();
    words::BuildQuestion(console, bank, static_cast<words::WordNumber>(word), question);
    const auto end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(question);
    micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["worst_us"] = micros.back();
}
BENCHMARK_CAPTURE(BuildQuestions, real_clock, words::BuiltInWordBank(), false)->Iterations(100'000);
BENCHMARK_CAPTURE(BuildQuestions, still_clock, words::BuiltInWordBank(), true)->Iterations(100'000);
BENCHMARK_CAPTURE(BuildQuestions, three_words_real_clock, ThreeWordBank(), false)
    ->Iterations(100'000);
BENCHMARK_CAPTURE(BuildQuestions, three_words_still_clock, ThreeWordBank(), true)
    ->Iterations(100'000);

// Opening screen to closing notice: one player, sound off, column 1 and
// answer A in every turn.
void ScriptedGame(benchmark::State& state) {
  for (auto _ : state) {
    BenchConsole console(false);
    console.Keys(" 1Anna\rn");
    for (int turn = 0; turn < 10; ++turn) console.Keys("1a ");
    console.Keys(" n");
    game::GameState gameState;
    try {
      game::RunGame(console, gameState);
    } catch (const console::ProgramExit& exit) {
      if (exit.code != 0) state.SkipWithError("the scripted game did not end with code 0");
    }
    benchmark::DoNotOptimize(gameState);
  }
}
BENCHMARK(ScriptedGame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
