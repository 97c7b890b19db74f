// The program's own last words for an exception nothing caught.

#include <gtest/gtest.h>

#include <exception>
#include <stdexcept>

namespace {

TEST(UncaughtExceptionDeathTest, SaysWhatEscapedAndAborts) {
  EXPECT_DEATH(
      {
        try {
          throw std::runtime_error("the word bank is empty");
        } catch (...) {
          std::terminate();
        }
      },
      "^wortfink: an exception was not caught: the word bank is empty\n$");
  EXPECT_DEATH(std::terminate(), "^wortfink: an exception was not caught\n$");
}

}  // namespace
