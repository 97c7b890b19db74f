// How a game's end reaches the entry point: the exit it threw, or an error
// turned into exit code 1 with its text, never a success.
#include <gtest/gtest.h>

#include <stdexcept>

#include "console/console.h"

namespace {

void EndsWithTheBreak() {
  throw console::ProgramExit{255, "bye"};
}

void CannotStart() {
  throw std::runtime_error("no terminal");
}

void JustReturns() {}

TEST(ExitOfTest, GivesTheThrownExitOrCodeOneWithTheError) {
  const console::ProgramExit thrown = console::ExitOf(EndsWithTheBreak);
  EXPECT_EQ(thrown.code, 255);
  EXPECT_EQ(thrown.message, "bye");

  const console::ProgramExit failed = console::ExitOf(CannotStart);
  EXPECT_EQ(failed.code, 1);
  EXPECT_EQ(failed.message, "wortfink: no terminal");

  EXPECT_EQ(console::ExitOf(JustReturns).code, 1) << "a game that just returns did not end well";
}

}  // namespace
