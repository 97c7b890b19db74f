// The real wortfink binary in a pseudo-terminal: how each way out leaves the
// terminal, redraws on resize and resume, and the refusal to start where no
// terminal is. Deadlines are generous; the measured times are printed.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "console/renderer.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kDeadline = std::chrono::seconds(5);
constexpr std::string_view kOpeningText = "Press any key to continue.";
// Attributes off and the cursor shown: what every way out ends with.
constexpr std::string_view kRestore = console::kRestoreSequence;
// The prompt of the shell that Options::interactiveShell runs.
constexpr std::string_view kPrompt = "ready$ ";

bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 &&
         cfgetispeed(&a) == cfgetispeed(&b) && cfgetospeed(&a) == cfgetospeed(&b);
}

struct Options {
  bool onTerminal = true;               // stdin and stdout on the pty, else /dev/null and a pipe
  const char* term = "xterm-256color";  // nullptr: unset
  std::string typedAhead;               // written to the pty before the game starts
  int ignoredSignal = 0;                // ignored when the game starts (SIGHUP: as under nohup)
  bool interactiveShell = false;        // bash with job control instead of the game
  bool errorsOnTerminal = false;        // stderr on the pty too, as in a shell
  const char* lang = "C.UTF-8";         // LANG; nullptr: unset
  bool errorsClosed = false;            // the game starts with descriptor 2 closed
  bool outputFullAtStart = false;       // the terminal takes no output when the game starts
};

// One run of the binary. stderr goes to a pipe of its own, unless asked for
// on the terminal (a shell's always is, where its prompt belongs).
class GameProcess {
 public:
  explicit GameProcess(const Options& options) {
    winsize size{};
    size.ws_col = 80;
    size.ws_row = 25;
    if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
      ADD_FAILURE() << "openpty: " << std::strerror(errno);
      return;
    }
    tcgetattr(slave_, &before_);
    int errorPipe[2];
    int outputPipe[2];
    if (pipe(errorPipe) != 0 || pipe(outputPipe) != 0) {
      ADD_FAILURE() << "pipe";
      return;
    }
    const std::vector<std::string> environment = Environment(options.term, options.lang);
    std::vector<char*> envp;
    for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    const int devNull = open("/dev/null", O_RDONLY);
    if (options.outputFullAtStart) FillTerminal();

    pid_ = fork();
    if (pid_ == 0) {
      setsid();
      ioctl(slave_, TIOCSCTTY, 0);
      dup2(options.onTerminal ? slave_ : devNull, STDIN_FILENO);
      dup2(options.onTerminal ? slave_ : outputPipe[1], STDOUT_FILENO);
      const bool errorsOnTerminal = options.interactiveShell || options.errorsOnTerminal;
      dup2(errorsOnTerminal ? slave_ : errorPipe[1], STDERR_FILENO);
      for (int fd :
           {master_, slave_, devNull, errorPipe[0], errorPipe[1], outputPipe[0], outputPipe[1]}) {
        close(fd);
      }
      if (options.errorsClosed) close(STDERR_FILENO);
      if (options.ignoredSignal != 0) signal(options.ignoredSignal, SIG_IGN);
      if (options.interactiveShell) {
        char* argv[] = {const_cast<char*>("bash"), const_cast<char*>("--norc"),
                        const_cast<char*>("--noprofile"), const_cast<char*>("-i"), nullptr};
        execve("/bin/bash", argv, envp.data());
        _exit(127);
      }
      char* argv[] = {const_cast<char*>("wortfink"), nullptr};
      execve(WORTFINK_BINARY, argv, envp.data());
      _exit(127);
    }
    close(devNull);
    close(errorPipe[1]);
    close(outputPipe[1]);
    errors_ = errorPipe[0];
    pipedOutput_ = outputPipe[0];
    if (!options.typedAhead.empty()) Type(options.typedAhead);
  }

  ~GameProcess() {
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    for (int fd : {master_, slave_, errors_, pipedOutput_}) {
      if (fd >= 0) close(fd);
    }
  }

  void Type(std::string_view bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Types bytes as fast as the game takes them, reading its output
  // meanwhile, for at most the deadline; false when it stopped reading.
  bool TypeFlood(std::string_view bytes) {
    const int flags = fcntl(master_, F_GETFL);
    fcntl(master_, F_SETFL, flags | O_NONBLOCK);
    const auto end = Clock::now() + kDeadline;
    while (!bytes.empty() && Clock::now() < end) {
      const ssize_t written = write(master_, bytes.data(), bytes.size());
      if (written > 0) bytes.remove_prefix(static_cast<std::size_t>(written));
      Drain(written > 0 ? 0 : 1);
    }
    fcntl(master_, F_SETFL, flags);
    return bytes.empty();
  }
  void Signal(int signal) { kill(pid_, signal); }
  pid_t Pid() const { return pid_; }
  void Resize(int columns, int rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ioctl(master_, TIOCSWINSZ, &size);
  }
  // Closes every descriptor of the terminal this side holds: a hangup.
  void CloseTerminal() {
    close(master_);
    close(slave_);
    master_ = slave_ = -1;
  }

  // Waits until the game has read everything typed (or the deadline).
  bool WaitUntilTypedIsRead() {
    const auto end = Clock::now() + kDeadline;
    int unread = 0;
    Drain(100);  // what was typed reaches the terminal's input queue meanwhile
    while (ioctl(slave_, FIONREAD, &unread) == 0 && unread > 0 && Clock::now() < end) Drain(10);
    return unread == 0;
  }

  // Output seen so far, from the given offset on, contains text.
  bool WaitForOutput(std::string_view text, std::size_t from = 0,
                     Clock::duration deadline = kDeadline) {
    const auto end = Clock::now() + deadline;
    while (Clock::now() < end) {
      if (output_.find(text, from) != std::string::npos) return true;
      Drain(20);
    }
    return output_.find(text, from) != std::string::npos;
  }

  // From now on the terminal takes no more output: nothing is read from it.
  void StopReading() { reading_ = false; }
  void StartReading() { reading_ = true; }

  // Writes to the terminal from a descriptor of this side until it takes no
  // more, so that the game's next write finds no room. The kernel moves what
  // was written on to this side's own buffer a moment later, making room
  // again, so it writes until a pause makes none.
  void FillTerminal() {
    char path[256];
    ASSERT_EQ(ttyname_r(slave_, path, sizeof path), 0);
    const int fd = open(path, O_WRONLY | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    const std::string filler(4096, 'x');
    for (bool wrote = true; wrote; poll(nullptr, 0, 50)) {
      wrote = false;
      while (write(fd, filler.data(), filler.size()) > 0) wrote = true;
      EXPECT_EQ(errno, EAGAIN);
    }
    close(fd);
  }

  // The main thread of the process (the game, or the shell's job) sleeps,
  // in a wait or a blocked call, within the deadline; not stopped ('T').
  bool WaitUntilAsleep(std::optional<pid_t> pid = std::nullopt) {
    const auto end = Clock::now() + kDeadline;
    while (Clock::now() < end) {
      if (State(pid.value_or(pid_)) == 'S') return true;
      Drain(5);
    }
    return false;
  }

  // The process is stopped ('T') within the deadline.
  bool WaitUntilStopped(pid_t pid) {
    const auto end = Clock::now() + kDeadline;
    while (Clock::now() < end) {
      if (State(pid) == 'T') return true;
      Drain(1);
    }
    return false;
  }

  // The process has ended (a zombie, or reaped) within the deadline.
  bool WaitUntilGone(pid_t pid) {
    const auto end = Clock::now() + kDeadline;
    while (Clock::now() < end) {
      const char state = State(pid);
      if (state == 'Z' || state == '?') return true;
      Drain(5);
    }
    return false;
  }

  // The shell's one child, the job it runs, once there is one.
  std::optional<pid_t> ShellJob() {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/task/%d/children", static_cast<int>(pid_),
                  static_cast<int>(pid_));
    const auto end = Clock::now() + kDeadline;
    while (Clock::now() < end) {
      FILE* file = std::fopen(path, "r");
      int child = 0;
      const bool found = file != nullptr && std::fscanf(file, "%d", &child) == 1;
      if (file != nullptr) std::fclose(file);
      if (found) return child;
      Drain(5);
    }
    return std::nullopt;
  }

  // The wait status, once the process has ended within the deadline.
  std::optional<int> WaitForExit() {
    const auto start = Clock::now();
    while (!status_ && Clock::now() - start < kDeadline) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = status;
      } else {
        Drain(10);
      }
    }
    Drain(0);
    exitMs_ = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    return status_;
  }

  const std::string& Output() const { return output_; }
  std::string PipedOutput() const { return ReadAll(pipedOutput_); }
  std::string Errors() const { return ReadAll(errors_); }
  double ExitMs() const { return exitMs_; }
  const termios& Before() const { return before_; }
  termios Now() const {
    termios now{};
    tcgetattr(slave_, &now);
    return now;
  }

 private:
  static std::vector<std::string> Environment(const char* term, const char* lang) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string_view text(*entry);
      if (text.starts_with("TERM=") || text.starts_with("LANG=") || text.starts_with("LC_")) {
        continue;
      }
      environment.emplace_back(text);
    }
    if (lang != nullptr) environment.emplace_back(std::string("LANG=") + lang);
    environment.emplace_back("PS1=ready$ ");
    if (term != nullptr) environment.emplace_back(std::string("TERM=") + term);
    return environment;
  }

  // A process's state letter from /proc (R running, S sleeping, T stopped).
  static char State(pid_t pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    FILE* file = std::fopen(path, "r");
    if (file == nullptr) return '?';
    char text[512] = {};
    const std::size_t got = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    // "pid (comm) S ...": the state follows the last ')'.
    const std::string_view stat(text, got);
    const std::size_t close = stat.rfind(')');
    return close != std::string_view::npos && close + 2 < stat.size() ? stat[close + 2] : '?';
  }

  void Drain(int timeoutMs) {
    if (master_ < 0 || !reading_) {
      if (timeoutMs > 0) poll(nullptr, 0, timeoutMs);
      return;
    }
    pollfd readable{master_, POLLIN, 0};
    while (poll(&readable, 1, timeoutMs) > 0) {
      char buffer[4096];
      const ssize_t got = read(master_, buffer, sizeof buffer);
      if (got <= 0) {
        if (timeoutMs > 0) poll(nullptr, 0, timeoutMs);
        return;
      }
      output_.append(buffer, static_cast<std::size_t>(got));
      timeoutMs = 0;
    }
  }

  static std::string ReadAll(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0) {
      text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
  }

  int master_ = -1;
  int slave_ = -1;
  int errors_ = -1;
  int pipedOutput_ = -1;
  pid_t pid_ = -1;
  termios before_{};
  std::string output_;
  std::optional<int> status_;
  double exitMs_ = 0;
  bool reading_ = true;
};

// Brings the game the shell stopped back with fg, sees it draw redrawn, ends
// it with Ctrl+C and leaves the shell, which saw it end with 255.
void ResumeAndBreakInTheShell(GameProcess& shell, std::string_view redrawn) {
  std::size_t mark = shell.Output().size();
  shell.Type("fg\r");
  EXPECT_TRUE(shell.WaitForOutput(redrawn, mark)) << "redrawn after fg";
  mark = shell.Output().size();
  shell.Type("\x03");
  ASSERT_TRUE(shell.WaitForOutput(kPrompt, mark));
  shell.Type("echo status-$?; exit\r");
  EXPECT_TRUE(shell.WaitForOutput("status-255", mark));
}

struct WayOut {
  const char* name;
  std::function<void(GameProcess&)> act;
  int exitCode;
  const char* screenText;  // on the terminal before the restore, or nullptr
};

TEST(TerminalBinaryTest, EveryWayOutRestoresTheTerminal) {
  const WayOut waysOut[] = {
      {"Ctrl+C", [](GameProcess& game) { game.Type("\x03"); }, 255, "^C"},
      {"SIGINT", [](GameProcess& game) { game.Signal(SIGINT); }, 255, "^C"},
      {"Ctrl+C after keys", [](GameProcess& game) { game.Type("x2\x03"); }, 255, "^C"},
      {"SIGTERM", [](GameProcess& game) { game.Signal(SIGTERM); }, 1, nullptr},
      {"SIGHUP", [](GameProcess& game) { game.Signal(SIGHUP); }, 1, nullptr},
  };
  for (const WayOut& wayOut : waysOut) {
    SCOPED_TRACE(wayOut.name);
    GameProcess game({});
    ASSERT_TRUE(game.WaitForOutput(kOpeningText)) << game.Output();
    const termios playing = game.Now();
    EXPECT_EQ(playing.c_lflag & (ICANON | ECHO | ISIG), 0u) << "raw input while playing";
    const std::size_t before = game.Output().size();
    wayOut.act(game);
    const std::optional<int> status = game.WaitForExit();
    ASSERT_TRUE(status) << "still running after 5 s";
    std::printf("%s: ended after %.1f ms\n", wayOut.name, game.ExitMs());
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), wayOut.exitCode);
    const std::string after = game.Output().substr(before);
    if (wayOut.screenText != nullptr) {
      EXPECT_NE(after.find(wayOut.screenText), std::string::npos);
    }
    EXPECT_TRUE(after.ends_with(kRestore)) << after;
    EXPECT_TRUE(SameSettings(game.Before(), game.Now()));
    const std::string errors = game.Errors();
    if (wayOut.exitCode == 1) {
      EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    }
  }
}

// Every signal whose default action ends the process restores the terminal
// in its handler, and the process still ends by that signal, so that the
// parent sees why. (SIGSEGV, SIGBUS and SIGFPE are left out: under the
// sanitizers their reporter ends the process with a code of its own.)
TEST(TerminalBinaryTest, SignalsThatEndTheProcessRestoreTheTerminalFirst) {
  const int signals[] = {SIGPIPE, SIGQUIT, SIGUSR1,  SIGUSR2,      SIGALRM, SIGXCPU, SIGXFSZ,
                         SIGTRAP, SIGSYS,  SIGIO,    SIGVTALRM,    SIGPROF, SIGPWR,  SIGSTKFLT,
                         SIGABRT, SIGILL,  SIGRTMIN, SIGRTMIN + 1, SIGRTMAX};
  for (const int signal : signals) {
    SCOPED_TRACE(strsignal(signal));
    GameProcess game({});
    ASSERT_TRUE(game.WaitForOutput(kOpeningText));
    game.Signal(signal);
    const std::optional<int> status = game.WaitForExit();
    ASSERT_TRUE(status);
    ASSERT_TRUE(WIFSIGNALED(*status)) << "exit code " << WEXITSTATUS(*status);
    EXPECT_EQ(WTERMSIG(*status), signal);
    EXPECT_TRUE(game.Output().ends_with(kRestore));
    EXPECT_TRUE(SameSettings(game.Before(), game.Now()));
  }
}

// A signal ignored when the game starts stays ignored: the game goes on.
TEST(TerminalBinaryTest, AnInheritedIgnoreStaysIgnored) {
  for (const int signal : {SIGPIPE, SIGUSR1, SIGQUIT, SIGRTMAX}) {
    SCOPED_TRACE(strsignal(signal));
    Options options;
    options.ignoredSignal = signal;
    GameProcess game(options);
    ASSERT_TRUE(game.WaitForOutput(kOpeningText));
    game.Signal(signal);
    game.Type("x");
    EXPECT_TRUE(game.WaitForOutput("PLAYERS")) << "the game ended";
    game.Type("\x03");
    const std::optional<int> status = game.WaitForExit();
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status));
  }
}

// A terminal that takes no output from the start: the first frame waits for
// room, and a signal only ever sent, whose handler would otherwise wait for
// that frame, still ends the game at once, the settings put back.
TEST(TerminalBinaryTest, ASentSignalEndsTheGameWhileTheFirstFrameWaits) {
  for (const int signal : {SIGUSR1, SIGRTMAX}) {
    SCOPED_TRACE(strsignal(signal));
    Options options;
    options.outputFullAtStart = true;
    GameProcess game(options);
    game.StopReading();
    ASSERT_TRUE(game.WaitUntilAsleep());
    ASSERT_FALSE(SameSettings(game.Before(), game.Now())) << "asleep before raw mode";
    game.Signal(signal);
    const std::optional<int> status = game.WaitForExit();
    ASSERT_TRUE(status) << "still running after 5 s";
    ASSERT_TRUE(WIFSIGNALED(*status)) << "exit code " << WEXITSTATUS(*status);
    EXPECT_EQ(WTERMSIG(*status), signal);
    EXPECT_TRUE(SameSettings(game.Before(), game.Now()));
  }
}

// A terminal that stopped reading, with the game's redraw blocked on it: an
// ending signal still ends the game, and so does Ctrl+C typed meanwhile; the
// restore on the way out gives up on the output instead of waiting for it,
// but still puts the settings back. The message on stderr, the same terminal,
// must not hold the exit up either.
TEST(TerminalBinaryTest, EndingSignalsActWhileOutputIsBlocked) {
  const struct {
    const char* name;
    int signal;         // sent, unless 0
    const char* typed;  // else typed
    int exitCode;
  } cases[] = {{"SIGTERM", SIGTERM, nullptr, 1},
               {"SIGINT", SIGINT, nullptr, 255},
               {"SIGHUP", SIGHUP, nullptr, 1},
               {"Ctrl+C typed", 0, "\x03", 255}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Options options;
    options.errorsOnTerminal = true;
    GameProcess game(options);
    ASSERT_TRUE(game.WaitForOutput(kOpeningText));
    game.StopReading();
    game.FillTerminal();
    game.Resize(81, 25);  // a full redraw, which cannot go out
    ASSERT_TRUE(game.WaitUntilAsleep());
    if (c.signal != 0) {
      game.Signal(c.signal);
    } else {
      game.Type(c.typed);
    }
    const std::optional<int> status = game.WaitForExit();
    ASSERT_TRUE(status) << "still running after 5 s";
    std::printf("%s with output blocked: ended after %.1f ms\n", c.name, game.ExitMs());
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), c.exitCode);
    EXPECT_TRUE(SameSettings(game.Before(), game.Now()));
  }
}

// With SIGHUP ignored only the end of input tells; it must not spin on it.
TEST(TerminalBinaryTest, ClosingTheTerminalEndsTheGameWithCodeOne) {
  for (const bool hangupIgnored : {false, true}) {
    SCOPED_TRACE(hangupIgnored ? "SIGHUP ignored" : "SIGHUP handled");
    Options options;
    if (hangupIgnored) options.ignoredSignal = SIGHUP;
    GameProcess game(options);
    ASSERT_TRUE(game.WaitForOutput(kOpeningText));
    game.CloseTerminal();
    const std::optional<int> status = game.WaitForExit();
    ASSERT_TRUE(status) << "still running after 5 s";
    std::printf("closed terminal (%s): ended after %.1f ms\n",
                hangupIgnored ? "SIGHUP ignored" : "SIGHUP handled", game.ExitMs());
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 1);
    const std::string errors = game.Errors();
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  }
}

TEST(TerminalBinaryTest, KeysTypedBeforeStartAreKept) {
  Options options;
  options.typedAhead = "x";
  GameProcess game(options);
  EXPECT_TRUE(game.WaitForOutput("PLAYERS")) << game.Output();
}

// With LANG unset, or a locale that is not UTF-8, the game asks the terminal
// whether it is UTF-8 and then reads the name and shows it in what the
// terminal answered; the answer never counts as the key that leaves the
// opening screen. A UTF-8 keyboard's letters are read as letters whatever
// the terminal shows. With a UTF-8 locale nothing is asked; a Latin-1 locale
// named without its codeset is asked too, and an 8-bit terminal then gets
// Latin-1.
TEST(TerminalBinaryTest, WithoutAUtf8LocaleTheTerminalIsAsked) {
  const struct {
    const char* name;
    const char* lang;
    const char* answer;  // nullptr: none
    const char* typedName;
    const char* shownName;
  } cases[] = {
      {"UTF-8 terminal", nullptr, "\x1b[1;2R", "J\xc3\xbcrg", "J\xc3\xbcrg"},
      {"8-bit terminal", nullptr, "\x1b[1;3R", "J\xfcrg", "Juerg"},
      {"no answer", nullptr, nullptr, "J\xfcrg", "Juerg"},
      {"UTF-8 locale", "C.UTF-8", nullptr, "J\xc3\xbcrg", "J\xc3\xbcrg"},
      {"UTF-8 keyboard, Latin-1 locale and terminal", "de_DE.ISO-8859-1", "\x1b[1;3R",
       "B\xc3\xa4r Gr\xc3\xb6\xc3\x9f"
       "e gr\xc3\xbcn",
       "B\xe4r Gr\xf6\xdf"
       "e gr\xfcn"},
      {"Latin-1 locale without codeset", "de_DE", "\x1b[1;3R", "J\xfcrg", "J\xfcrg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Options options;
    options.lang = c.lang;
    GameProcess game(options);
    if (c.answer != nullptr) {
      EXPECT_TRUE(game.WaitForOutput("\x1b[6n", 0, std::chrono::seconds(1))) << game.Output();
      game.Type(c.answer);
    }
    ASSERT_TRUE(game.WaitForOutput(kOpeningText)) << game.Output();
    const bool utf8Locale = c.lang != nullptr && std::string_view(c.lang).ends_with("UTF-8");
    EXPECT_EQ(game.Output().find("\x1b[6n") != std::string::npos, !utf8Locale);
    EXPECT_FALSE(game.WaitForOutput("PLAYERS", 0, std::chrono::milliseconds(300)))
        << "the answer was taken as a key";
    game.Type(" ");
    ASSERT_TRUE(game.WaitForOutput("PLAYERS"));
    game.Type("1");
    ASSERT_TRUE(game.WaitForOutput("TYPE THE NAME"));
    game.Type(std::string(c.typedName) + "\r");
    ASSERT_TRUE(game.WaitForOutput("SOUND"));
    game.Type("N");
    EXPECT_TRUE(game.WaitForOutput(std::string("PLAYER 1 : ") + c.shownName)) << game.Output();
  }
}

// A resize and a resume both redraw the whole screen from the model; a
// window too small shows a notice until it fits again.
TEST(TerminalBinaryTest, ResizeAndResumeRedrawTheWholeScreen) {
  GameProcess game({});
  ASSERT_TRUE(game.WaitForOutput(kOpeningText));
  std::size_t mark = game.Output().size();
  game.Resize(60, 20);
  EXPECT_TRUE(game.WaitForOutput("80 x 24", mark));
  mark = game.Output().size();
  game.Resize(80, 24);
  EXPECT_TRUE(game.WaitForOutput(kOpeningText, mark));
  mark = game.Output().size();
  game.Signal(SIGCONT);
  EXPECT_TRUE(game.WaitForOutput(kOpeningText, mark));
  mark = game.Output().size();
  game.Signal(SIGTSTP);  // an orphaned group is not stopped, but the terminal is restored
  EXPECT_TRUE(game.WaitForOutput(kOpeningText, mark));
  EXPECT_NE(game.Output().find(kRestore, mark), std::string::npos);
  game.Type("\x03");
  const std::optional<int> status = game.WaitForExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(WEXITSTATUS(*status), 255);
}

// Keys typed at the opening screen while the window is too small are
// dropped: once it fits again the game still waits there.
TEST(TerminalBinaryTest, KeysTypedBehindTheSmallWindowNoticeAreDropped) {
  GameProcess game({});
  ASSERT_TRUE(game.WaitForOutput(kOpeningText));
  std::size_t mark = game.Output().size();
  game.Resize(60, 20);
  ASSERT_TRUE(game.WaitForOutput("80 x 24", mark));
  game.Type(" 1Ann\r");
  ASSERT_TRUE(game.WaitUntilTypedIsRead());
  mark = game.Output().size();
  game.Resize(80, 25);
  EXPECT_TRUE(game.WaitForOutput(kOpeningText, mark)) << game.Output().substr(mark);
  mark = game.Output().size();
  game.Type(" ");
  EXPECT_TRUE(game.WaitForOutput("HOW MANY PLAYERS", mark));
  game.Type("\x03");
  const std::optional<int> status = game.WaitForExit();
  ASSERT_TRUE(status);
  EXPECT_EQ(WEXITSTATUS(*status), 255);
}

// Ctrl+Z from an interactive shell stops the whole job, a wrapper between
// the shell and the game included, so the shell gets the terminal back; fg
// redraws the screen and the game goes on.
TEST(TerminalBinaryTest, CtrlZStopsAWrappedGameAndTheShellGoesOn) {
  Options options;
  options.interactiveShell = true;
  GameProcess game(options);
  ASSERT_TRUE(game.WaitForOutput(kPrompt)) << game.Output();
  game.Type(std::string("sh -c '") + WORTFINK_BINARY + "; exit $?'\r");
  ASSERT_TRUE(game.WaitForOutput(kOpeningText)) << game.Output();
  std::size_t mark = game.Output().size();
  game.Type("\x1a");
  ASSERT_TRUE(game.WaitForOutput(kPrompt, mark)) << "the shell's prompt: " << game.Output();
  EXPECT_NE(game.Output().find(kRestore, mark), std::string::npos);
  mark = game.Output().size();
  game.Type("echo status-$?; fg\r");
  EXPECT_TRUE(game.WaitForOutput("status-148", mark));
  EXPECT_TRUE(game.WaitForOutput(kOpeningText, mark)) << "redrawn after fg";
  mark = game.Output().size();
  game.Type("\x03");
  ASSERT_TRUE(game.WaitForOutput(kPrompt, mark));
  game.Type("echo status-$?; exit\r");
  EXPECT_TRUE(game.WaitForOutput("status-255", mark));
  ASSERT_TRUE(game.WaitForExit());
  EXPECT_TRUE(SameSettings(game.Before(), game.Now()));
}

// Behind the small-window notice Ctrl+Z still stops the game, while the
// key typed before it is dropped: after fg the opening screen is back.
TEST(TerminalBinaryTest, CtrlZStopsTheGameBehindTheSmallWindowNotice) {
  Options options;
  options.interactiveShell = true;
  GameProcess game(options);
  ASSERT_TRUE(game.WaitForOutput(kPrompt)) << game.Output();
  game.Type(std::string(WORTFINK_BINARY) + "\r");
  ASSERT_TRUE(game.WaitForOutput(kOpeningText)) << game.Output();
  std::size_t mark = game.Output().size();
  game.Resize(60, 20);
  ASSERT_TRUE(game.WaitForOutput("80 x 24", mark));
  mark = game.Output().size();
  game.Type("x\x1a");
  ASSERT_TRUE(game.WaitForOutput(kPrompt, mark)) << "the shell's prompt: " << game.Output();
  game.Resize(80, 25);
  mark = game.Output().size();
  game.Type("fg\r");
  EXPECT_TRUE(game.WaitForOutput(kOpeningText, mark)) << game.Output().substr(mark);
  EXPECT_EQ(game.Output().find("HOW MANY PLAYERS", mark), std::string::npos);
  mark = game.Output().size();
  game.Type("\x03");
  ASSERT_TRUE(game.WaitForOutput(kPrompt, mark));
  game.Type("exit\r");
  ASSERT_TRUE(game.WaitForExit());
}

// A game stopped with Ctrl+Z in an interactive shell: a signal that ends it
// is served as soon as it runs again (the shell's kill adds a SIGCONT to
// SIGTERM and SIGHUP, not to SIGINT), before it touches the terminal.
// Continued in the background it waits, drawing nothing and not stopped
// again, until fg brings it back.
TEST(TerminalBinaryTest, AStoppedGameEndsOnKillAndWaitsInTheBackground) {
  const struct {
    const char* name;
    bool inBackground;  // bg first, and the game seen waiting there
    const char* command;
    const char* report;  // the shell's report on the job once it has gone
    bool stopOnOutput;   // stty tostop: background output stops the job
  } cases[] = {
      {"kill", false, "kill %1", "Exit 1", false},
      {"kill -HUP", false, "kill -HUP %1", "Exit 1", false},
      {"kill -INT, bg", false, "kill -INT %1; bg", "Exit 255", false},
      {"kill, tostop", false, "kill %1", "Exit 1", true},
      {"bg, kill", true, "kill %1", "Exit 1", false},
      {"bg, fg", true, "fg", nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Options options;
    options.interactiveShell = true;
    GameProcess shell(options);
    ASSERT_TRUE(shell.WaitForOutput(kPrompt)) << shell.Output();
    shell.Type(std::string(c.stopOnOutput ? "stty tostop; " : "") + WORTFINK_BINARY + "\r");
    ASSERT_TRUE(shell.WaitForOutput(kOpeningText)) << shell.Output();
    const std::optional<pid_t> game = shell.ShellJob();
    ASSERT_TRUE(game);
    std::size_t mark = shell.Output().size();
    shell.Type("\x1a");
    ASSERT_TRUE(shell.WaitForOutput(kPrompt, mark)) << shell.Output();
    mark = shell.Output().size();
    if (c.inBackground) {
      shell.Type("bg\r");
      EXPECT_TRUE(shell.WaitUntilAsleep(*game)) << "stopped again in the background";
    }
    shell.Type(std::string(c.command) + "\r");
    if (c.report != nullptr) {
      ASSERT_TRUE(shell.WaitUntilGone(*game)) << shell.Output().substr(mark);
      shell.Type("jobs\r");
      EXPECT_TRUE(shell.WaitForOutput(c.report, mark)) << shell.Output().substr(mark);
      const std::string after = shell.Output().substr(mark);
      EXPECT_EQ(after.find("Stopped ("), std::string::npos) << after;  // by SIGTTOU
      EXPECT_EQ(after.find(kOpeningText), std::string::npos) << "drawn after the stop";
      continue;
    }
    EXPECT_TRUE(shell.WaitForOutput(kOpeningText, mark)) << "redrawn after fg";
    EXPECT_EQ(shell.Output().find("Stopped (", mark), std::string::npos);
    mark = shell.Output().size();
    shell.Type("\x03");
    ASSERT_TRUE(shell.WaitForOutput(kPrompt, mark));
    shell.Type("echo status-$?; exit\r");
    EXPECT_TRUE(shell.WaitForOutput("status-255", mark));
  }
}

// Started in the background, the game waits there for fg before it enters
// raw mode or draws.
TEST(TerminalBinaryTest, AGameStartedInTheBackgroundWaitsForTheForeground) {
  Options options;
  options.interactiveShell = true;
  GameProcess shell(options);
  ASSERT_TRUE(shell.WaitForOutput(kPrompt)) << shell.Output();
  std::size_t mark = shell.Output().size();
  shell.Type(std::string(WORTFINK_BINARY) + " &\r");
  ASSERT_TRUE(shell.WaitForOutput(kPrompt, mark));
  const std::optional<pid_t> game = shell.ShellJob();
  ASSERT_TRUE(game);
  EXPECT_TRUE(shell.WaitUntilAsleep(*game)) << "stopped in the background";
  EXPECT_EQ(shell.Output().find(kOpeningText, mark), std::string::npos)
      << "drawn in the background";
  ResumeAndBreakInTheShell(shell, kOpeningText);
}

TEST(TerminalBinaryTest, RefusesToStartWithoutAUsableTerminal) {
  const struct {
    const char* name;
    Options options;
  } cases[] = {
      {"not a terminal",
       {.onTerminal = false, .term = "xterm", .typedAhead = "", .ignoredSignal = 0}},
      {"TERM unset", {.onTerminal = true, .term = nullptr, .typedAhead = "", .ignoredSignal = 0}},
      {"TERM dumb", {.onTerminal = true, .term = "dumb", .typedAhead = "", .ignoredSignal = 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameProcess game(c.options);
    const std::optional<int> status = game.WaitForExit();
    ASSERT_TRUE(status);
    ASSERT_TRUE(WIFEXITED(*status));
    EXPECT_EQ(WEXITSTATUS(*status), 1);
    const std::string errors = game.Errors();
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_TRUE(errors.ends_with("\n"));
    EXPECT_EQ(game.Output(), "");
    EXPECT_EQ(game.PipedOutput(), "");
    EXPECT_TRUE(SameSettings(game.Before(), game.Now()));
  }
}

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// From the opening screen to player 1's first board, with sound on, so that
// right answers play their phrase.
void PlayToTheBoard(GameProcess& game, std::size_t mark) {
  ASSERT_TRUE(game.WaitForOutput(kOpeningText, mark)) << game.Output();
  game.Type(" ");
  ASSERT_TRUE(game.WaitForOutput("HOW MANY PLAYERS", mark));
  game.Type("1");
  ASSERT_TRUE(game.WaitForOutput("TYPE THE NAME", mark));
  game.Type("Ann\r");
  ASSERT_TRUE(game.WaitForOutput("SOUND", mark));
  game.Type("Y");
  ASSERT_TRUE(game.WaitForOutput("PLAYER 1 : Ann", mark));
}

// A paste of 20 kB of board picks and answers, then Ctrl+C: the game reads
// all of it at once and ends, instead of playing the turns typed ahead with
// their phrases first.
std::string APasteOfTurns() {
  std::string paste;
  while (paste.size() < 20000) paste += "1A ";
  return paste;
}

TEST(TerminalBinaryTest, CtrlCBehindAPasteEndsTheGameAtOnce) {
  GameProcess game({});
  PlayToTheBoard(game, 0);
  const std::string paste = APasteOfTurns();
  ASSERT_TRUE(game.TypeFlood(paste)) << "the game stopped reading";
  const std::size_t mark = game.Output().size();
  const auto typed = Clock::now();
  game.Type("\x03");
  ASSERT_TRUE(game.WaitForOutput("^C", mark));
  const double brokeMs = MsSince(typed);
  const std::optional<int> status = game.WaitForExit();
  ASSERT_TRUE(status) << "still running after 5 s";
  std::printf("Ctrl+C behind a paste of %zu bytes: ^C shown after %.1f ms, exit %.1f ms later\n",
              paste.size(), brokeMs, game.ExitMs());
  EXPECT_LT(brokeMs, 2000.0);
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 255);
  EXPECT_NE(game.Output().find("^C", mark), std::string::npos);
  EXPECT_TRUE(SameSettings(game.Before(), game.Now()));
}

// Ctrl+Z behind the same paste stops the game at once; after fg it plays on
// with the keys typed ahead, and Ctrl+C still ends it.
TEST(TerminalBinaryTest, CtrlZBehindAPasteStopsTheGameAtOnce) {
  Options options;
  options.interactiveShell = true;
  GameProcess shell(options);
  ASSERT_TRUE(shell.WaitForOutput(kPrompt)) << shell.Output();
  std::size_t mark = shell.Output().size();
  shell.Type(std::string(WORTFINK_BINARY) + "\r");
  PlayToTheBoard(shell, mark);
  ASSERT_TRUE(shell.TypeFlood(APasteOfTurns())) << "the game stopped reading";
  mark = shell.Output().size();
  const auto typed = Clock::now();
  shell.Type("\x1a");
  ASSERT_TRUE(shell.WaitForOutput(kPrompt, mark)) << "the shell's prompt";
  const double stoppedMs = MsSince(typed);
  std::printf("Ctrl+Z behind a paste: the shell's prompt after %.1f ms\n", stoppedMs);
  EXPECT_LT(stoppedMs, 2000.0);
  mark = shell.Output().size();
  shell.Type("echo status-$?\r");
  EXPECT_TRUE(shell.WaitForOutput("status-148", mark));
  ResumeAndBreakInTheShell(shell, "PLAYER 1 : Ann");
}

// LANG unset, and the game stopped or ended before a slow terminal answered
// its charset question: the answer is read off before the shell gets the
// terminal, so that none of it lands in the shell's input.
TEST(TerminalBinaryTest, AStopOrEndBeforeTheProbesAnswerKeepsItFromTheShell) {
  const struct {
    const char* name;
    int afterQuestionMs;  // when the stop or end comes
    const char* typed;    // typed, else signal sent
    int signal;
    int answerAfterMs;  // the answer's delay after it
    int status;         // as the shell reports it; 148 is a stop
  } cases[] = {
      {"Ctrl+Z after the probe gave up", 200, "\x1a", 0, 100, 148},
      {"SIGTSTP during the probe", 50, nullptr, SIGTSTP, 100, 148},
      {"Ctrl+C during the probe", 50, "\x03", 0, 200, 255},
      {"SIGTERM during the probe", 50, nullptr, SIGTERM, 200, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Options options;
    options.interactiveShell = true;
    options.lang = nullptr;
    GameProcess shell(options);
    ASSERT_TRUE(shell.WaitForOutput(kPrompt)) << shell.Output();
    std::size_t mark = shell.Output().size();
    shell.Type(std::string(WORTFINK_BINARY) + "\r");
    ASSERT_TRUE(shell.WaitForOutput("\x1b[6n", mark));
    const auto asked = Clock::now();
    const std::optional<pid_t> game = shell.ShellJob();
    ASSERT_TRUE(game);
    std::this_thread::sleep_until(asked + std::chrono::milliseconds(c.afterQuestionMs));
    mark = shell.Output().size();
    if (c.typed != nullptr) {
      shell.Type(c.typed);
    } else {
      kill(*game, c.signal);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(c.answerAfterMs));  // a slow terminal
    shell.Type("\x1b[1;2R");
    const bool stops = c.status == 148;
    ASSERT_TRUE(stops ? shell.WaitUntilStopped(*game) : shell.WaitUntilGone(*game));
    ASSERT_TRUE(shell.WaitForOutput(kPrompt, mark)) << shell.Output().substr(mark);
    shell.Type(stops ? "echo status-$?\r" : "echo status-$?; exit\r");
    EXPECT_TRUE(shell.WaitForOutput("status-" + std::to_string(c.status), mark))
        << shell.Output().substr(mark);
    EXPECT_EQ(shell.Output().find("1;2R", mark), std::string::npos) << shell.Output().substr(mark);
    if (stops) ResumeAndBreakInTheShell(shell, kOpeningText);
  }
}

// SIGTSTP while the game's next screen is blocked on a terminal that stopped
// reading: the frame is dropped and the game stops as quickly as an ending
// signal ends it; after fg the whole screen is drawn.
TEST(TerminalBinaryTest, SigtstpStopsTheGameWhileOutputIsBlocked) {
  Options options;
  options.interactiveShell = true;
  GameProcess shell(options);
  ASSERT_TRUE(shell.WaitForOutput(kPrompt)) << shell.Output();
  shell.Type(std::string(WORTFINK_BINARY) + "\r");
  ASSERT_TRUE(shell.WaitForOutput(kOpeningText)) << shell.Output();
  const std::optional<pid_t> game = shell.ShellJob();
  ASSERT_TRUE(game);
  shell.StopReading();
  shell.FillTerminal();
  shell.Type(" ");  // the next screen, which cannot go out
  ASSERT_TRUE(shell.WaitUntilTypedIsRead());
  ASSERT_TRUE(shell.WaitUntilAsleep(*game));
  const auto sent = Clock::now();
  kill(*game, SIGTSTP);
  ASSERT_TRUE(shell.WaitUntilStopped(*game)) << "not stopped while its output was blocked";
  const double stoppedMs = MsSince(sent);
  std::printf("SIGTSTP with output blocked: stopped after %.1f ms\n", stoppedMs);
  EXPECT_LT(stoppedMs, 2000.0);
  shell.StartReading();
  const std::size_t mark = shell.Output().size();
  ASSERT_TRUE(shell.WaitForOutput(kPrompt, mark)) << shell.Output().substr(mark);
  ResumeAndBreakInTheShell(shell, "HOW MANY PLAYERS");
}

// Started with standard error closed, the game has /dev/null there, not one
// of its own descriptors that the exit message would go to.
TEST(TerminalBinaryTest, AClosedStandardErrorBecomesDevNull) {
  Options options;
  options.errorsClosed = true;
  GameProcess game(options);
  ASSERT_TRUE(game.WaitForOutput(kOpeningText)) << game.Output();
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/fd/2", static_cast<int>(game.Pid()));
  char target[256] = {};
  ASSERT_GT(readlink(path, target, sizeof target - 1), 0);
  EXPECT_STREQ(target, "/dev/null");
  const std::size_t mark = game.Output().size();
  game.Signal(SIGTERM);
  const std::optional<int> status = game.WaitForExit();
  ASSERT_TRUE(status);
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), 1);
  EXPECT_EQ(game.Output().find("terminated", mark), std::string::npos);
}

}  // namespace
