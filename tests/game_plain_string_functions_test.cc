#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/plain_string_functions.h"

namespace {

int Sign(int value) {
  return (value > 0) - (value < 0);
}

// Pairs of texts whose order the C library decides; bytes above 0x7F count
// as unsigned, as in the C library.
struct TextPair {
  std::string a;
  std::string b;
};

const std::vector<TextPair> kTextPairs = {
    {"", ""},         {"", "a"},          {"a", ""},     {"abc", "abc"},
    {"abc", "abd"},   {"abd", "abc"},     {"ab", "abc"}, {"abc", "ab"},
    {"\x7f", "\x80"}, {"\xff", "\x01"},   {"Ä", "A"},    {"xterm", "xterm-256color"},
    {"dumb", "dumb"}, {"a\xe4", "a\x61"},
};

TEST(PlainStringFunctionsTest, LengthAndComparisonsAgreeWithTheCLibrary) {
  for (const TextPair& pair : kTextPairs) {
    SCOPED_TRACE(pair.a + " | " + pair.b);
    EXPECT_EQ(game::plain::Length(pair.a.c_str()), std::strlen(pair.a.c_str()));
    EXPECT_EQ(Sign(game::plain::Compare(pair.a.c_str(), pair.b.c_str())),
              Sign(std::strcmp(pair.a.c_str(), pair.b.c_str())));
    const std::size_t common = std::min(pair.a.size(), pair.b.size());
    const auto* a = reinterpret_cast<const unsigned char*>(pair.a.data());
    const auto* b = reinterpret_cast<const unsigned char*>(pair.b.data());
    for (std::size_t count = 0; count <= common; ++count) {
      EXPECT_EQ(Sign(game::plain::CompareBytes(a, b, count)), Sign(std::memcmp(a, b, count)))
          << count << " bytes";
    }
  }
}

TEST(PlainStringFunctionsTest, FindTakesTheByteAsUnsignedCharAndStopsAtTheCount) {
  const std::string text =
      "xt\xff"
      "erm\0-e";
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  struct Case {
    int byte;
    std::size_t count;
  };
  const Case cases[] = {{'e', text.size()}, {'e', 3}, {-1, text.size()},        {0xff, 2},
                        {'x', 0},           {'x', 1}, {256 + 'm', text.size()}, {0, text.size()},
                        {'q', text.size()}};
  for (const Case& c : cases) {
    EXPECT_EQ(game::plain::Find(bytes, c.byte, c.count), std::memchr(bytes, c.byte, c.count))
        << "byte " << c.byte << ", count " << c.count;
  }
}

TEST(PlainStringFunctionsTest, EnvironmentValueIsTheFirstExactName) {
  char lang[] = "LANG=de_DE.UTF-8";
  char shortName[] = "LAN=x";
  char term[] = "TERM=xterm=256";
  char again[] = "LANG=C";
  char empty[] = "HOME=";
  char bare[] = "TMUX";
  char* environment[] = {shortName, lang, term, again, empty, bare, nullptr};
  struct Case {
    const char* name;
    const char* value;  // null: none
  };
  const Case cases[] = {{"LANG", "de_DE.UTF-8"}, {"LAN", "x"},       {"LA", nullptr},
                        {"TERM", "xterm=256"},   {"HOME", ""},       {"TMUX", nullptr},
                        {"", nullptr},           {"LANG=", nullptr}, {"TERMINFO", nullptr}};
  for (const Case& c : cases) {
    const char* found = game::plain::EnvironmentValue(environment, c.name);
    if (c.value == nullptr) {
      EXPECT_EQ(found, nullptr) << c.name;
    } else {
      ASSERT_NE(found, nullptr) << c.name;
      EXPECT_STREQ(found, c.value) << c.name;
    }
  }
  EXPECT_EQ(game::plain::EnvironmentValue(nullptr, "LANG"), nullptr);
}

}  // namespace
