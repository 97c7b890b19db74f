// The chain and its slack, as the tone times see them.
#include <gtest/gtest.h>

#include "console/wait_deadlines.h"

namespace {

// Deadlines from a given "now": each step is one call of Next (or Forget)
// and the deadline it must give.
TEST(WaitDeadlinesTest, WaitsThatFollowEachOtherChainFromTheLastDeadline) {
  constexpr std::int64_t kMs = 1'000'000;
  constexpr std::int64_t kSlack = console::WaitDeadlines::kChainSlackNs;
  const struct {
    const char* what;
    bool forget;
    std::int64_t nowNs;
    int ms;
    std::int64_t deadlineNs;
  } steps[] = {
      {"the first wait runs from now", false, 1000 * kMs, 100, 1100 * kMs},
      {"overshoot is not added", false, 1100 * kMs + kMs / 4, 1, 1101 * kMs},
      {"nor a late wake within the slack", false, 1101 * kMs + kSlack, 50, 1151 * kMs},
      {"a wait long after runs from now", false, 1151 * kMs + kSlack + 1, 10,
       1161 * kMs + kSlack + 1},
      {"a key read in between", true, 0, 0, 0},
      {"the wait after it runs from now", false, 1161 * kMs + kSlack + 2, 5,
       1166 * kMs + kSlack + 2},
      {"a zero wait keeps the chain", false, 1166 * kMs + kSlack + 3, 0, 1166 * kMs + kSlack + 2},
  };
  console::WaitDeadlines waits;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.forget) {
      waits.Forget();
      continue;
    }
    EXPECT_EQ(waits.Next(step.nowNs, step.ms), step.deadlineNs);
  }
}

// A tone change carries the deadline it directly follows, and only within
// the slack the next wait would chain in; a backend may widen the slack.
TEST(WaitDeadlinesTest, AToneChangeFollowsAWaitOnlyWithinTheBackendsSlack) {
  constexpr std::int64_t kMs = 1'000'000;
  console::WaitDeadlines waits(20 * kMs);
  EXPECT_EQ(waits.ToneAt(0), std::nullopt) << "no wait yet";
  waits.Next(1000 * kMs, 250);
  EXPECT_EQ(waits.ToneAt(1250 * kMs + 19 * kMs), 1250 * kMs);
  EXPECT_EQ(waits.Next(1250 * kMs + 20 * kMs, 1), 1251 * kMs) << "the slack chains waits too";
  EXPECT_EQ(waits.ToneAt(1251 * kMs + 20 * kMs + 1), std::nullopt) << "past the slack";
  waits.Next(1300 * kMs, 10);
  waits.Forget();
  EXPECT_EQ(waits.ToneAt(1310 * kMs), std::nullopt) << "a key read in between";
}

// The melody's steps as the terminal console takes them: a tone change
// after a key read sounds now and the note's wait runs from it; every change
// after a wait sounds at that wait's deadline, however late it is made
// within the slack; past the slack the chain starts again from the change.
TEST(WaitDeadlinesTest, ToneChangesSoundAtTheDeadlineTheyFollow) {
  constexpr std::int64_t kMs = 1'000'000;
  constexpr std::int64_t kSlack = console::WaitDeadlines::kChainSlackNs;
  enum class Step { kTone, kWait, kForget };
  const struct {
    const char* what;
    Step step;
    std::int64_t nowNs;
    int ms;
    std::optional<std::int64_t> result;  // the tone's time, or the wait's deadline
  } steps[] = {
      {"the first ToneOn sounds now", Step::kTone, 1000 * kMs, 0, std::nullopt},
      {"its note runs from the ToneOn", Step::kWait, 1000 * kMs + kMs / 10, 250, 1250 * kMs},
      {"ToneOff at the deadline", Step::kTone, 1250 * kMs + kMs / 2, 0, 1250 * kMs},
      {"the gap", Step::kWait, 1250 * kMs + kMs, 1, 1251 * kMs},
      {"ToneOn late within the slack", Step::kTone, 1251 * kMs + kSlack, 0, 1251 * kMs},
      {"a second change after the same wait", Step::kTone, 1251 * kMs + kSlack, 0, 1251 * kMs},
      {"the note", Step::kWait, 1251 * kMs + kSlack, 125, 1376 * kMs},
      {"ToneOff past the slack sounds now", Step::kTone, 1376 * kMs + kSlack + 1, 0, std::nullopt},
      {"and the gap runs from it", Step::kWait, 1376 * kMs + kSlack + 2, 1,
       1377 * kMs + kSlack + 1},
      {"a key read in between", Step::kForget, 0, 0, std::nullopt},
      {"ToneOn after it sounds now", Step::kTone, 2000 * kMs, 0, std::nullopt},
      {"ToneOff right after follows no wait", Step::kTone, 2000 * kMs + 1, 0, std::nullopt},
      {"the wait runs from the last change", Step::kWait, 2000 * kMs + 2, 10, 2010 * kMs + 1},
  };
  console::WaitDeadlines waits;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    switch (step.step) {
      case Step::kTone:
        EXPECT_EQ(waits.ToneAt(step.nowNs), step.result);
        break;
      case Step::kWait:
        EXPECT_EQ(waits.Next(step.nowNs, step.ms), step.result);
        break;
      case Step::kForget:
        waits.Forget();
        break;
    }
  }
}

}  // namespace
