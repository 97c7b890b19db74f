// Telling terminals with background colour erase from those without: the
// flag read from compiled terminfo entries, found where the terminal
// libraries look, and tmux known by its variable.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "console/terminal/terminfo.h"

namespace {

using console::EraseColour;
using console::EraseColourOf;
using console::LikelyEraseColour;
using console::TerminalEnvironment;
using console::TerminfoBackgroundErase;

constexpr int kBackgroundEraseIndex = 28;

// A compiled entry with the given magic and booleans; bce is set or not
// when there are enough booleans for it.
std::string Entry(int magic, int booleans, bool backgroundErase,
                  std::string_view names = "test|a terminal for the test") {
  std::string bytes;
  const auto put = [&](int value) {
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>((value >> 8) & 0xFF);
  };
  put(magic);
  put(static_cast<int>(names.size() + 1));
  put(booleans);
  put(0);
  put(0);
  put(0);
  bytes += names;
  bytes += '\0';
  for (int i = 0; i < booleans; ++i) {
    bytes += static_cast<char>(i == kBackgroundEraseIndex && backgroundErase ? 1 : i % 3 == 0);
  }
  return bytes;
}

TEST(TerminfoTest, BackgroundEraseIsReadFromEitherFormat) {
  const struct {
    const char* name;
    std::string entry;
    std::optional<bool> expected;
  } cases[] = {
      {"16-bit format with bce", Entry(0432, 38, true), true},
      {"16-bit format without", Entry(0432, 38, false), false},
      {"32-bit format with bce", Entry(01036, 43, true), true},
      {"32-bit format without", Entry(01036, 43, false), false},
      {"too few booleans to hold it", Entry(0432, kBackgroundEraseIndex, true), false},
      {"cut short in the booleans", Entry(0432, 38, true).substr(0, 12 + 29 + 20), std::nullopt},
      {"not an entry", "#!/bin/sh\necho not terminfo\n", std::nullopt},
      {"shorter than a header", std::string("\x1a\x01", 2), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TerminfoBackgroundErase(c.entry), c.expected);
  }
}

// A private terminfo tree: d/<letter>/<name> and, as some systems file
// them, d/<hex code>/<name>.
class TerminfoSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "wortfink-terminfo-XXXXXX");
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  std::string Directory(const std::string& name) {
    std::filesystem::create_directories(root_ / name);
    return root_ / name;
  }
  void Install(const std::string& directory, const std::string& sub, const std::string& term,
               bool backgroundErase) {
    std::filesystem::create_directories(std::filesystem::path(directory) / sub);
    std::ofstream(std::filesystem::path(directory) / sub / term, std::ios::binary)
        << Entry(01036, 43, backgroundErase);
  }

  std::filesystem::path root_;
};

TEST_F(TerminfoSearchTest, TheFirstEntryFoundDecidesAndNoEntryMeansPainting) {
  const std::string own = Directory("own");
  const std::string home = Directory("home");
  const std::string listed = Directory("listed");
  Install(own, "q", "quux", true);
  Install(home + "/.terminfo", "q", "quux", false);  // hidden by TERMINFO
  Install(home + "/.terminfo", "h", "homely", true);
  Install(listed, "70", "plain", true);  // filed by hex code
  Install(listed, "s", "shy", false);
  Install(own, "6c", "layered", false);  // hex before letters: a system has one layout
  Install(listed, "l", "layered", true);
  const std::string dirs = "/nonexistent:" + listed;
  constexpr EraseColour kBce = EraseColour::kCurrentBackground;
  constexpr EraseColour kPaint = EraseColour::kTerminalDefault;
  const struct {
    const char* name;
    TerminalEnvironment environment;
    EraseColour expected;
  } cases[] = {
      {"TERMINFO first", {"quux", own.c_str(), dirs.c_str(), home.c_str()}, kBce},
      {"then ~/.terminfo", {"homely", own.c_str(), dirs.c_str(), home.c_str()}, kBce},
      {"then TERMINFO_DIRS, hex layout", {"plain", nullptr, dirs.c_str(), home.c_str()}, kBce},
      {"an entry without bce", {"shy", nullptr, dirs.c_str(), nullptr}, kPaint},
      {"the letters in every directory, then hex", {"layered", own.c_str(), dirs.c_str()}, kBce},
      {"no entry anywhere", {"nowhere", own.c_str(), dirs.c_str(), home.c_str()}, kPaint},
      {"TERM unset", {nullptr, own.c_str(), dirs.c_str(), home.c_str()}, kPaint},
      {"TERM that leaves the directory", {"../own/q/quux", own.c_str(), nullptr, nullptr}, kPaint},
      {"the system's xterm-256color", {"xterm-256color"}, kBce},
      {"the system's linux", {"linux"}, kBce},
      {"the system's screen", {"screen"}, kPaint},
      {"an empty TERMINFO_DIRS entry is the system's", {"xterm-256color", nullptr, ":/x"}, kBce},
      {"tmux, whose entries lack bce",
       {"tmux-256color", nullptr, nullptr, nullptr, "/t,1,0"},
       kBce},
      {"GNU screen inside tmux",
       {"screen", nullptr, nullptr, nullptr, "/t,1,0", "1.pts-0"},
       kPaint},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EraseColourOf(c.environment), c.expected);
  }
}

// What the first frame assumes before the entry is read: GNU screen's names
// paint, tmux's (GNU screen inside it aside) and all others erase in the
// background colour.
TEST(TerminfoTest, TheLikelyEraseColourGoesByTheTerminalsName) {
  constexpr EraseColour kBce = EraseColour::kCurrentBackground;
  constexpr EraseColour kPaint = EraseColour::kTerminalDefault;
  const struct {
    TerminalEnvironment environment;
    EraseColour expected;
  } cases[] = {
      {{"xterm-256color"}, kBce},
      {{"linux"}, kBce},
      {{nullptr}, kBce},
      {{"screen"}, kPaint},
      {{"screen-256color"}, kPaint},
      {{"screen.xterm-256color"}, kPaint},
      {{"screenplay"}, kBce},
      {{"screen", nullptr, nullptr, nullptr, "/t,1,0"}, kBce},
      {{"screen", nullptr, nullptr, nullptr, "/t,1,0", "1.pts-0"}, kPaint},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.environment.term ? c.environment.term : "TERM unset");
    EXPECT_EQ(LikelyEraseColour(c.environment), c.expected);
  }
}

// Something other than a file under the entry's name is passed over, and
// the search goes on to the next directory; a FIFO nobody writes to must not
// hold the game before its first screen.
TEST_F(TerminfoSearchTest, OnlyRegularFilesAreReadAsEntries) {
  const std::string listed = Directory("listed");
  Install(listed, "x", "xterm", true);
  const struct {
    const char* name;
    void (*make)(const std::filesystem::path& at);
  } cases[] = {
      {"a FIFO", [](const std::filesystem::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }},
      {"a directory",
       [](const std::filesystem::path& at) { std::filesystem::create_directory(at); }},
      {"a link to a device",
       [](const std::filesystem::path& at) { std::filesystem::create_symlink("/dev/zero", at); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string own = Directory(std::string("own-") + c.name);
    std::filesystem::create_directories(std::filesystem::path(own) / "x");
    const std::filesystem::path entry = std::filesystem::path(own) / "x" / "xterm";
    c.make(entry);
    const TerminalEnvironment environment{"xterm", own.c_str(), listed.c_str()};
    auto lookup = std::async(std::launch::async, [&] { return EraseColourOf(environment); });
    if (lookup.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
      ADD_FAILURE() << "the lookup waits on " << c.name;
      // A writer that comes and goes lets a reader blocked in open() go on.
      close(open(entry.c_str(), O_WRONLY | O_NONBLOCK));
    }
    EXPECT_EQ(lookup.get(), EraseColour::kCurrentBackground);
  }
}

}  // namespace
