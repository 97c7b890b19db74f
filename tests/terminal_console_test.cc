// The terminal console in this process, on a pseudo-terminal: keys as the
// terminal sends them, the lone Esc, waits and the break cutting them short,
// the end of input, and the settings put back afterwards.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "console/terminal/charset_probe.h"
#include "console/terminal/input_queue.h"
#include "console/terminal/terminal.h"

namespace {

using Clock = std::chrono::steady_clock;
using console::ProgramExit;
using console::TerminalConsole;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

class RecordingSpeaker final : public console::Speaker {
 public:
  void ToneOn(int hertz, console::ToneTime at) override {
    events.push_back("on " + std::to_string(hertz));
    times.push_back(at);
  }
  void ToneOff(console::ToneTime at) override {
    events.push_back("off");
    times.push_back(at);
  }
  void Abort() override { events.push_back("abort"); }
  std::vector<std::string> events;
  std::vector<console::ToneTime> times;  // of every ToneOn and ToneOff
};

// A pty whose master end is read all the time, so the console's writes
// never block on a full buffer.
class TerminalConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, &size), 0);
    tcgetattr(slave_, &before_);
    stop_ = false;
    output_.clear();
    reader_ = std::thread([this] { ReadMaster(); });
  }

  void TearDown() override {
    StopReading();
    if (master_ >= 0) close(master_);
    close(slave_);
  }

  void Type(std::string_view bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }

  // Types bytes as fast as the terminal takes them, for at most five
  // seconds; false when the console stopped reading before all went in.
  bool TypeFlood(std::string_view bytes) {
    const int flags = fcntl(master_, F_GETFL);
    fcntl(master_, F_SETFL, flags | O_NONBLOCK);
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (!bytes.empty() && Clock::now() < deadline) {
      const ssize_t written = write(master_, bytes.data(), bytes.size());
      if (written > 0) {
        bytes.remove_prefix(static_cast<std::size_t>(written));
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    fcntl(master_, F_SETFL, flags);
    return bytes.empty();
  }

  // The window's new size, told as the terminal would: by SIGWINCH.
  void ResizeWindow(int columns, int rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ASSERT_EQ(ioctl(master_, TIOCSWINSZ, &size), 0);
    kill(getpid(), SIGWINCH);
  }

  // Bytes typed that the console has not read yet; waits first until what
  // was typed has reached the terminal's input queue.
  int UnreadAfterTyping(int typed) {
    int unread = 0;
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (ioctl(slave_, FIONREAD, &unread) == 0 && unread < typed && Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return unread;
  }
  bool OutputShows(std::string_view text) {
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (Output().find(text) == std::string::npos && Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return Output().find(text) != std::string::npos;
  }
  int Unread() {
    int unread = 0;
    ioctl(slave_, FIONREAD, &unread);
    return unread;
  }

  void CloseMaster() {
    StopReading();
    close(master_);
    master_ = -1;
  }

  std::string Output() {
    std::lock_guard lock(mutex_);
    return output_;
  }

  // Output contains text within five seconds, from its byte from on.
  bool WaitForOutput(std::string_view text, std::size_t from = 0) {
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (Output().find(text, from) == std::string::npos && Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return Output().find(text, from) != std::string::npos;
  }

  // Played as the terminal: sent once the console asks for the cursor
  // position.
  void AnswerCursorRequest(std::string answer) {
    std::lock_guard lock(mutex_);
    answer_ = std::move(answer);
  }

  bool SameSettingsAsBefore() const {
    termios now{};
    tcgetattr(slave_, &now);
    return now.c_iflag == before_.c_iflag && now.c_oflag == before_.c_oflag &&
           now.c_lflag == before_.c_lflag && now.c_cflag == before_.c_cflag &&
           std::memcmp(now.c_cc, before_.c_cc, sizeof now.c_cc) == 0;
  }

  // Runs body and returns the ProgramExit it ends with.
  template <typename Body>
  static ProgramExit ExitOf(Body body) {
    try {
      body();
    } catch (const ProgramExit& exit) {
      return exit;
    }
    ADD_FAILURE() << "no ProgramExit";
    return {};
  }

  int slave_ = -1;
  RecordingSpeaker speaker_;

 private:
  void ReadMaster() {
    while (!stop_) {
      pollfd readable{master_, POLLIN, 0};
      if (poll(&readable, 1, 10) <= 0) continue;
      char buffer[4096];
      const ssize_t got = read(master_, buffer, sizeof buffer);
      if (got <= 0) continue;
      std::lock_guard lock(mutex_);
      output_.append(buffer, static_cast<std::size_t>(got));
      if (!answer_.empty() && output_.find("\x1b[6n") != std::string::npos) {
        ASSERT_EQ(write(master_, answer_.data(), answer_.size()),
                  static_cast<ssize_t>(answer_.size()));
        answer_.clear();
      }
    }
  }

  void StopReading() {
    stop_ = true;
    if (reader_.joinable()) reader_.join();
  }

  int master_ = -1;
  termios before_{};
  std::thread reader_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::string output_;
  std::string answer_;
};

// The first frame assumes an erase colour; the terminal's entry, read once
// that frame is out, decides from then on. Where the entry says erases leave
// the terminal's own background (GNU screen's), the screen is drawn again at
// once, every cell painted, not after the wait that follows; where it agrees,
// nothing more is sent.
TEST_F(TerminalConsoleTest, TheEntryReadAfterTheFirstFrameDecidesHowErasesFill) {
  constexpr std::string_view kClear = "\x1b[2J";
  const struct {
    const char* term;
    std::size_t clears;
  } cases[] = {{"xterm-256color", 1}, {"screen", 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.term);
    const std::size_t mark = Output().size();
    std::string duringTheWait;
    {
      TerminalConsole console(slave_, slave_, speaker_, console::Charset::kUtf8,
                              console::EraseColour::kCurrentBackground);
      console.LookUpEraseColourAfterFirstFrame({c.term});
      std::thread watcher([&] {
        WaitForOutput(kClear, mark);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        duringTheWait = Output().substr(mark);
      });
      console.WaitMilliseconds(600);
      watcher.join();
    }
    std::size_t clears = 0;
    for (std::size_t at = duringTheWait.find(kClear); at != std::string::npos;
         at = duringTheWait.find(kClear, at + 1)) {
      ++clears;
    }
    ASSERT_EQ(clears, c.clears);
    const std::string lastFrame = duringTheWait.substr(duringTheWait.rfind(kClear));
    const auto blanksSent =
        static_cast<std::size_t>(std::count(lastFrame.begin(), lastFrame.end(), ' '));
    EXPECT_EQ(blanksSent >= std::size_t{console::kColumns * console::kRows}, c.clears == 2)
        << blanksSent << " blanks sent";
  }
}

TEST_F(TerminalConsoleTest, KeysArriveAsTheGameReadsThem) {
  TerminalConsole console(slave_, slave_, speaker_, console::Charset::kUtf8);
  Type("\x1b[A\xc3\xa4\r\n7\x7f");
  EXPECT_EQ(console.ReadKeystroke(), '\0');
  EXPECT_EQ(console.ReadKeystroke(), '\x84');
  EXPECT_EQ(console.ReadKeystroke(), '\r');
  EXPECT_EQ(console.ReadKeystroke(), '7');
  EXPECT_EQ(console.ReadKeystroke(), '\b');
}

TEST_F(TerminalConsoleTest, LoneEscArrivesAfterTheSettleTime) {
  TerminalConsole console(slave_, slave_, speaker_, console::Charset::kUtf8);
  Type("\x1b");
  const auto start = Clock::now();
  EXPECT_EQ(console.ReadKeystroke(), '\x1b');
  const double elapsed = MsSince(start);
  std::printf("lone Esc settled after %.1f ms\n", elapsed);
  EXPECT_GE(elapsed, console::KeyDecoder::kSettleMs - 1);
}

// Esc, Ctrl+A and an encoded C1 control typed into a name: what is echoed
// is the CP437 glyph, never the control itself.
TEST_F(TerminalConsoleTest, TypedLineIsEchoedAsGlyphsNeverAsControls) {
  TerminalConsole console(slave_, slave_, speaker_, console::Charset::kUtf8);
  Type("A\x1b\x1b\x01\xc2\x9b\x7f\x01\r");
  EXPECT_EQ(console.ReadTypedLine(30), "A\x1b\x1b\x01");
  const auto echoed = [&] {
    const std::string output = Output();
    return output.find("\xe2\x86\x90") != std::string::npos &&  // ←
           output.find("\xe2\x98\xba") != std::string::npos;    // ☺
  };
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (!echoed() && Clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(echoed());
  const std::string output = Output();
  EXPECT_EQ(output.find('\x01'), std::string::npos);
  EXPECT_EQ(output.find("\xc2\x9b"), std::string::npos);
  EXPECT_EQ(output.find("\x1b\x1b"), std::string::npos);
}

TEST(CursorReportTest, TheFirstCompleteReportIsTakenOut) {
  const struct {
    const char* bytes;
    std::optional<int> column;
    const char* left;
  } cases[] = {
      {"\x1b[1;2R", 2, ""},
      {"7\x1b[24;3Rx", 3, "7x"},
      {"\x1b[A\x1b[12;80R", 80, "\x1b[A"},
      {"\x1b[1;2", std::nullopt, "\x1b[1;2"},
      {"\x1b[;2R\x1b[3R\x1b[1;R", std::nullopt, "\x1b[;2R\x1b[3R\x1b[1;R"},
      {"\x1b[1;2~", std::nullopt, "\x1b[1;2~"},
  };
  for (const auto& c : cases) {
    std::string bytes = c.bytes;
    SCOPED_TRACE(bytes.substr(1));
    EXPECT_EQ(console::ExtractCursorReport(bytes), c.column);
    EXPECT_EQ(bytes, c.left);
  }
}

// Where the environment does not say UTF-8 the console asks the terminal
// and then reads and writes in what it answered: a typed "ü" comes in as
// the terminal sends it and goes out as it shows it. The answer itself is
// never a key, and a key typed before it is kept.
TEST_F(TerminalConsoleTest, TheTerminalsAnswerSetsTheCharsetBothWays) {
  using console::Charset;
  const struct {
    const char* name;
    Charset fromEnvironment;
    const char* answer;  // empty: the terminal does not answer
    const char* typedU;  // how this terminal sends "ü"
    const char* shownU;  // how the console writes it
  } cases[] = {
      {"LANG unset, UTF-8 terminal", Charset::kAscii, "\x1b[3;2R", "\xc3\xbc", "\xc3\xbc"},
      {"LANG unset, 8-bit terminal", Charset::kAscii, "\x1b[3;3R", "\xfc", "ue"},
      {"LANG unset, no answer", Charset::kAscii, "", "\xfc", "ue"},
      {"Latin-1 locale, Latin-1 terminal", Charset::kLatin1, "\x1b[3;3R", "\xfc", "\xfc"},
      {"Latin-1 locale, UTF-8 terminal", Charset::kLatin1, "\x1b[3;2R", "\xc3\xbc", "\xc3\xbc"},
      {"Latin-1 locale, no answer", Charset::kLatin1, "", "\xfc", "\xfc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();  // a terminal of its own
    AnswerCursorRequest(c.answer);
    Type("7");
    const auto start = Clock::now();
    TerminalConsole console(slave_, slave_, speaker_, c.fromEnvironment);
    std::printf("%s: started after %.1f ms\n", c.name, MsSince(start));
    EXPECT_LT(MsSince(start), 2000);
    EXPECT_NE(Output().find(console::kCharsetProbe), std::string::npos);
    // Two spare keys at the end, so that a lost key fails instead of waiting.
    Type(std::string(c.typedU) + "x!!");
    EXPECT_EQ(console.ReadKeystroke(), '7');
    EXPECT_EQ(console.ReadKeystroke(), '\x81');
    EXPECT_EQ(console.ReadKeystroke(), 'x');
    console.MoveCursor(1, 5);
    console.WriteText("<\x81>");
    EXPECT_EQ(console.ReadKeystroke(), '!');
    EXPECT_TRUE(WaitForOutput(std::string("<") + c.shownU + ">"));
  }
}

// On a slow link the answer comes after the probe gave up: from then on the
// console reads and writes UTF-8, and draws the whole screen again.
TEST_F(TerminalConsoleTest, ALateAnswerStillTurnsTheConsoleToUtf8) {
  TerminalConsole console(slave_, slave_, speaker_, console::Charset::kAscii);
  console.WriteText("<\x81>");
  Type("\xfc");
  EXPECT_EQ(console.ReadKeystroke(), '\x81');
  EXPECT_TRUE(WaitForOutput("<ue>"));
  Type("\x1b[3;2Ry");
  EXPECT_EQ(console.ReadKeystroke(), 'y') << "the answer was read as a key";
  const std::size_t before = Output().size();
  Type("\xc3\xbc");
  EXPECT_EQ(console.ReadKeystroke(), '\x81');
  EXPECT_TRUE(WaitForOutput("<\xc3\xbc>"));
  EXPECT_NE(Output().find("\x1b[2J", before), std::string::npos);
}

// A UTF-8 keyboard's German letters are read as letters whatever charset
// the game draws in, also when they were typed before the terminal answered.
TEST_F(TerminalConsoleTest, AUtf8KeyboardIsReadInEveryCharset) {
  using console::Charset;
  constexpr std::string_view kTyped =
      "B\xc3\xa4r Gr\xc3\xb6\xc3\x9f"
      "e gr\xc3\xbcn hei\xc3\x9f\r";
  constexpr std::string_view kRead =
      "B\x84r Gr\x94\xe1"
      "e gr\x81n hei\xe1";
  const struct {
    const char* name;
    Charset fromEnvironment;
    const char* answer;  // empty: the terminal does not answer
    bool typedFirst;     // typed before the game asked
  } cases[] = {
      {"LANG unset, 8-bit terminal", Charset::kAscii, "\x1b[3;3R", false},
      {"LANG unset, no answer", Charset::kAscii, "", false},
      {"Latin-1 locale, 8-bit terminal", Charset::kLatin1, "\x1b[3;3R", false},
      {"LANG unset, typed before the answer", Charset::kAscii, "\x1b[3;3R", true},
      {"UTF-8 locale", Charset::kUtf8, "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();  // a terminal of its own
    AnswerCursorRequest(c.answer);
    if (c.typedFirst) Type(kTyped);
    TerminalConsole console(slave_, slave_, speaker_, c.fromEnvironment);
    if (!c.typedFirst) Type(kTyped);
    EXPECT_EQ(console.ReadTypedLine(30), kRead);
  }
}

// The probe's answer split by a pause longer than a key's sequence may take
// is still the answer while it may come: it gives no key, and it counts.
TEST_F(TerminalConsoleTest, AnAnswerSplitByALongPauseGivesNoKeys) {
  TerminalConsole console(slave_, slave_, speaker_, console::Charset::kAscii);
  std::thread terminal([&] {
    Type("\x1b[1;");
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    Type("2Ry");
  });
  EXPECT_EQ(console.ReadKeystroke(), 'y') << "the answer was read as keys";
  terminal.join();
  console.WriteText("<\x81>");
  console.WaitMilliseconds(1);
  EXPECT_TRUE(WaitForOutput("<\xc3\xbc>")) << "the answer did not count";
}

TEST_F(TerminalConsoleTest, AUtf8EnvironmentAsksNothing) {
  AnswerCursorRequest("\x1b[3;3R");
  TerminalConsole console(slave_, slave_, speaker_, console::Charset::kUtf8);
  console.WriteText("\x81");
  Type("\xc3\xbc");
  EXPECT_EQ(console.ReadKeystroke(), '\x81');
  EXPECT_TRUE(WaitForOutput("\xc3\xbc"));
  EXPECT_EQ(Output().find("\x1b[6n"), std::string::npos);
}

TEST_F(TerminalConsoleTest, WaitLastsAtLeastItsTime) {
  TerminalConsole console(slave_, slave_, speaker_, console::Charset::kUtf8);
  const auto start = Clock::now();
  console.WaitMilliseconds(120);
  const double elapsed = MsSince(start);
  std::printf("WaitMilliseconds(120) took %.1f ms\n", elapsed);
  EXPECT_GE(elapsed, 120.0);
}

// The cursor shows while a key is awaited, and is hidden while the game
// waits out a phrase, also when the screen changes then.
TEST_F(TerminalConsoleTest, TheCursorShowsOnlyWhileAKeyIsAwaited) {
  TerminalConsole console(slave_, slave_, speaker_, console::Charset::kUtf8);
  // The last cursor change sent once the output holds text, as 'h' or 'l'.
  const auto cursorAfter = [&](std::string_view text) {
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (Output().find(text) == std::string::npos && Clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const std::string output = Output();
    const std::size_t last = output.rfind("\x1b[?25");
    return last == std::string::npos ? '?' : output[last + 5];
  };
  Type("a");
  console.WriteText("SELECTION ");
  EXPECT_EQ(console.ReadKeystroke(), 'a');
  EXPECT_EQ(cursorAfter("SELECTION"), 'h') << "at the prompt";
  console.WriteText("CORRECT");
  console.WaitMilliseconds(30);
  EXPECT_EQ(cursorAfter("CORRECT"), 'l') << "while the phrase plays";
}

// Two notes as the jingle plays them: the first ToneOn sounds now, every
// later change at the deadline of the wait before it, on the wait clock's
// grid however late the calls themselves run.
TEST_F(TerminalConsoleTest, ToneChangesAfterAWaitCarryItsDeadline) {
  TerminalConsole console(slave_, slave_, speaker_, console::Charset::kUtf8);
  console.ToneOn(880);
  console.WaitMilliseconds(20);
  console.ToneOff();
  console.WaitMilliseconds(1);
  console.ToneOn(440);
  console.WaitMilliseconds(5);
  console.ToneOff();
  const auto& times = speaker_.times;
  ASSERT_EQ(times.size(), 4u);
  EXPECT_EQ(times[0], std::nullopt);
  ASSERT_TRUE(times[1] && times[2] && times[3]);
  EXPECT_EQ(*times[2] - *times[1], 1'000'000) << "the 1 ms gap";
  EXPECT_EQ(*times[3] - *times[2], 5'000'000) << "the second note";
}

// The break ends a long wait (a tone in the melody) at once, silences the
// speaker and leaves through the break path.
TEST_F(TerminalConsoleTest, BreakCutsAWaitShort) {
  const struct {
    const char* name;
    bool bySignal;
  } cases[] = {{"SIGINT", true}, {"byte 3", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    speaker_.events.clear();
    TerminalConsole console(slave_, slave_, speaker_, console::Charset::kUtf8);
    console.ToneOn(880);
    std::thread breaker([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (c.bySignal) {
        kill(getpid(), SIGINT);
      } else {
        Type("\x03");
      }
    });
    const auto start = Clock::now();
    const ProgramExit exit = ExitOf([&] { console.WaitMilliseconds(10000); });
    const double elapsed = MsSince(start);
    breaker.join();
    std::printf("%s ended a 10 s wait after %.1f ms\n", c.name, elapsed);
    EXPECT_EQ(exit.code, 255);
    EXPECT_LT(elapsed, 9000.0);
    EXPECT_EQ(speaker_.events, (std::vector<std::string>{"on 880", "abort"}));
    EXPECT_EQ(console.Screen().RowText(1).substr(0, 2), "^C");
  }
}

// Ctrl+C typed behind thousands of keys typed ahead is the next key read:
// everything the terminal holds is read at once.
TEST_F(TerminalConsoleTest, ABreakOvertakesTheKeysTypedAheadOfIt) {
  TerminalConsole console(slave_, slave_, speaker_, console::Charset::kUtf8);
  const std::string typed = std::string(3000, 'x') + "\x03";
  Type(typed);
  ASSERT_EQ(UnreadAfterTyping(static_cast<int>(typed.size())), static_cast<int>(typed.size()));
  EXPECT_EQ(ExitOf([&] { console.ReadKeystroke(); }).code, 255);
}

// A break behind a paste of 20 kB ends a wait (a phrase playing) as soon as
// it arrives, however many keys wait ahead of it.
TEST_F(TerminalConsoleTest, ABreakBehindAFloodEndsAWaitAtOnce) {
  TerminalConsole console(slave_, slave_, speaker_, console::Charset::kUtf8);
  std::string flood;
  while (flood.size() < 20000) flood += "1A ";
  bool typed = false;
  Clock::time_point breakTyped;
  std::thread typist([&] {
    typed = TypeFlood(flood + "\x03");
    breakTyped = Clock::now();
  });
  const ProgramExit exit = ExitOf([&] { console.WaitMilliseconds(10000); });
  const auto ended = Clock::now();
  typist.join();
  EXPECT_TRUE(typed) << "the console stopped reading";
  EXPECT_EQ(exit.code, 255);
  const double afterBreak = std::chrono::duration<double, std::milli>(ended - breakTyped).count();
  std::printf("a break behind %zu bytes ended the wait %.1f ms after it was typed\n", flood.size(),
              afterBreak);
  EXPECT_LT(afterBreak, 2000.0);
}

// What a flood brings beyond the queue's 64 KiB (and the decoder's own few
// keys) is dropped; once its keys are read, new keys are read as ever. Each
// key of the flood comes with a mouse report, so that the flood is 64 KiB
// of bytes but only an eighth of that in keys to read.
TEST_F(TerminalConsoleTest, AFloodBeyondTheQueueIsCut) {
  constexpr std::string_view kUnit = "\x1b[<1;1Mx";
  static_assert(console::InputQueue::kCapacity % kUnit.size() == 0);
  constexpr std::size_t kUnitsKept = console::InputQueue::kCapacity / kUnit.size();
  std::string flood;
  while (flood.size() < console::InputQueue::kCapacity + 8000) flood += kUnit;
  TerminalConsole console(slave_, slave_, speaker_, console::Charset::kUtf8);
  std::atomic<bool> done{false};
  bool typed = false;
  std::thread typist([&] {
    typed = TypeFlood(flood);
    done = true;
  });
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (!done && Clock::now() < deadline) console.WaitMilliseconds(10);
  typist.join();
  ASSERT_TRUE(typed) << "the console stopped reading";
  console.WaitMilliseconds(100);  // what is still on its way to the terminal's queue
  std::size_t kept = 0;
  while (kept < kUnitsKept && console.ReadKeystroke() == 'x') ++kept;
  ASSERT_EQ(kept, kUnitsKept);
  Type("y");
  char key = 0;
  while ((key = console.ReadKeystroke()) == 'x') ++kept;
  EXPECT_EQ(key, 'y');
  EXPECT_LE(kept, kUnitsKept + console::KeyDecoder::kQueueCapacity);
}

// While the window is too small a phrase plays on, keys typed meanwhile are
// dropped, read or not when the window fits again, and the break still
// ends the game.
TEST_F(TerminalConsoleTest, KeysTypedBehindTheSmallWindowNoticeAreDropped) {
  TerminalConsole console(slave_, slave_, speaker_, console::Charset::kUtf8);
  ResizeWindow(60, 20);
  // The note's wait runs from its tone change, so its time is measured from there.
  const auto start = Clock::now();
  console.ToneOn(880);
  Type("1");
  ASSERT_EQ(UnreadAfterTyping(1), 1);
  console.WaitMilliseconds(100);
  EXPECT_GE(MsSince(start), 100.0);
  console.ToneOff();
  EXPECT_EQ(Unread(), 0) << "read during the wait";
  EXPECT_EQ(speaker_.events, (std::vector<std::string>{"on 880", "off"}));
  EXPECT_TRUE(OutputShows("80 x 24"));

  Type("2");
  ASSERT_EQ(UnreadAfterTyping(1), 1);
  ResizeWindow(80, 25);
  console.WaitMilliseconds(1);  // sees the window fit again
  Type("3");
  EXPECT_EQ(console.ReadKeystroke(), '3');

  ResizeWindow(60, 20);
  console.WaitMilliseconds(1);
  Type("4\x03");
  EXPECT_EQ(ExitOf([&] { console.ReadKeystroke(); }).code, 255);
}

TEST_F(TerminalConsoleTest, EndOfInputEndsWithCodeOneAndAMessage) {
  TerminalConsole console(slave_, slave_, speaker_, console::Charset::kUtf8);
  CloseMaster();
  const ProgramExit exit = ExitOf([&] { console.ReadKeystroke(); });
  EXPECT_EQ(exit.code, 1);
  EXPECT_FALSE(exit.message.empty());
  EXPECT_EQ(exit.message.find('\n'), std::string::npos);
}

// A terminal that another program left non-blocking, with its output buffer
// full when the game draws: the frame waits for room instead of ending the
// game, and the restore sequence still goes out whole.
TEST(TerminalConsoleNonBlockingTest, FullOutputWaitsForRoom) {
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, &size), 0);
  fcntl(slave, F_SETFL, fcntl(slave, F_GETFL) | O_NONBLOCK);
  const std::string filler(4096, 'x');
  while (write(slave, filler.data(), filler.size()) > 0) {
  }
  ASSERT_EQ(errno, EAGAIN);
  std::string output;
  std::thread reader;
  {
    RecordingSpeaker speaker;
    TerminalConsole console(slave, slave, speaker, console::Charset::kUtf8);
    console.WriteText("READY");
    reader = std::thread([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      char buffer[4096];
      pollfd readable{master, POLLIN, 0};
      while (poll(&readable, 1, 500) > 0) {
        const ssize_t got = read(master, buffer, sizeof buffer);
        if (got <= 0) break;
        output.append(buffer, static_cast<std::size_t>(got));
      }
    });
    EXPECT_NO_THROW(console.WaitMilliseconds(1));
  }
  reader.join();
  EXPECT_NE(output.find("READY"), std::string::npos);
  EXPECT_TRUE(output.ends_with(console::kRestoreSequence));
  close(master);
  close(slave);
}

// The console writes non-blocking through a descriptor of its own: the
// shell's, which the game shares, stays blocking all along.
TEST_F(TerminalConsoleTest, TheSharedDescriptorKeepsItsFlags) {
  const int shellFlags = fcntl(slave_, F_GETFL);
  {
    TerminalConsole console(slave_, slave_, speaker_, console::Charset::kUtf8);
    console.WriteText("DRAWN");
    Type("k");
    EXPECT_EQ(console.ReadKeystroke(), 'k');
    EXPECT_TRUE(WaitForOutput("DRAWN"));
    EXPECT_EQ(fcntl(slave_, F_GETFL), shellFlags);
  }
  EXPECT_EQ(fcntl(slave_, F_GETFL), shellFlags);
}

TEST_F(TerminalConsoleTest, SettingsComeBackAndRestoreIsSafeTwice) {
  {
    TerminalConsole console(slave_, slave_, speaker_, console::Charset::kUtf8);
    EXPECT_FALSE(SameSettingsAsBefore());
  }
  EXPECT_TRUE(SameSettingsAsBefore());
  console::TerminalSession session(slave_, slave_);
  session.EnterRaw();
  EXPECT_FALSE(SameSettingsAsBefore());
  session.Restore();
  session.Restore();
  EXPECT_TRUE(SameSettingsAsBefore());
}

TEST_F(TerminalConsoleTest, NotATerminalIsRefused) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  EXPECT_FALSE(console::TerminalProblem(fds[0], fds[1], "xterm").empty());
  EXPECT_EQ(ExitOf([&] { console::TerminalSession session(fds[0], fds[1]); }).code, 1);
  EXPECT_TRUE(console::TerminalProblem(slave_, slave_, "xterm").empty());
  EXPECT_FALSE(console::TerminalProblem(slave_, slave_, "dumb").empty());
  EXPECT_FALSE(console::TerminalProblem(slave_, slave_, nullptr).empty());
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
