// The figures taken on a real pseudo-terminal, the game side by side with the
// C reference program: start-up time, peak memory, bytes per screen and the
// time from a key to the next complete screen. Prints one Markdown table.
//
// Usage: terminal_bench GAME REFERENCE [RUNS]
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/pty_run.h"

namespace {

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Worst(const std::vector<double>& values) {
  return *std::max_element(values.begin(), values.end());
}

struct StartUp {
  double ms;
  double maxRssKiB;
  std::size_t bytes;
};

// One run to the opening screen, ended by a key (the reference) or by
// Ctrl+C (the game, whose opening screen would go on to the next prompt).
StartUp RunToOpeningScreen(const std::string& path, const std::string& endKey,
                           const std::vector<std::string>& environment = {}) {
  bench::PtyRun run(path, 80, 25, environment);
  const bench::Screen screen = run.ReadScreen();
  run.Send(endKey);
  rusage usage{};
  run.Wait(&usage);
  return {static_cast<double>(screen.lastByteNs - run.StartedNs()) / 1e6,
          static_cast<double>(usage.ru_maxrss), screen.bytes.size()};
}

// Where the locale does not say UTF-8 the game first asks the terminal
// whether it shows UTF-8; this one answers at once, as a local UTF-8
// terminal does. LANG=de_DE names no codeset, so the C library is asked
// about it too (on a machine where that locale is not installed, as on a
// fresh Debian).
double StartUpAskingTheTerminal(const std::string& game, const std::string& lang) {
  bench::PtyRun run(game, 80, 25, {lang});
  const bench::Screen question = run.ReadScreen();
  if (question.bytes.find("\x1b[6n") == std::string::npos) {
    throw std::runtime_error("the game did not ask the terminal with " + lang);
  }
  run.Send("\x1b[1;2R");
  const bench::Screen screen = run.ReadScreen();
  run.Send("\x03");
  run.Wait();
  return static_cast<double>(screen.lastByteNs - run.StartedNs()) / 1e6;
}

// The opening screen's bytes depend on whether the terminal erases in the
// background colour: where it does not, every cell is sent.
struct TerminalKind {
  const char* figure;
  std::vector<std::string> environment;
  bool hasGoal;
};

const TerminalKind kTerminalKinds[] = {
    {"bytes for the opening screen, TERM=xterm-256color (bce)", {}, true},
    {"bytes for the opening screen, in tmux (TERM=tmux-256color, TMUX set)",
     {"TERM=tmux-256color", "TMUX=/tmp/tmux-bench/default,1,0"},
     true},
    {"bytes for the opening screen, in GNU screen (TERM=screen, no bce: every cell)",
     {"TERM=screen", "STY=1.bench"},
     false},
};

struct Step {
  const char* what;
  std::string keys;
};

// A one-player game with sound off: every key and the screen it leads to.
std::vector<Step> ScriptedGame() {
  std::vector<Step> steps = {
      {"opening screen -> count prompt", " "}, {"invalid key at the count prompt", "x"},
      {"count prompt -> name prompt", "1"},    {"one typed name character", "A"},
      {"name Enter -> sound prompt", "\r"},    {"sound prompt -> board", "n"},
  };
  for (int turn = 1; turn <= 10; ++turn) {
    steps.push_back({"board -> question", "1"});
    steps.push_back({"answer -> verdict", "a"});
    steps.push_back({turn < 10 ? "continue -> next board" : "continue -> final standings", " "});
  }
  steps.push_back({"final standings -> play-again prompt", " "});
  return steps;
}

void Row(const char* figure, const std::string& game, const std::string& reference,
         const std::string& ratio, const char* goal) {
  std::printf("| %s | %s | %s | %s | %s |\n", figure, game.c_str(), reference.c_str(),
              ratio.c_str(), goal);
}

// Fixed decimals: 0 for KiB, 2 for ratios, 3 for milliseconds.
std::string Format(int decimals, double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s GAME REFERENCE [RUNS]\n", argv[0]);
    return 2;
  }
  const std::string game = argv[1];
  const std::string reference = argv[2];
  const int runs = argc > 3 ? std::atoi(argv[3]) : 25;

  try {
    // Alternating runs, so that a slow spell of the machine hits both.
    std::vector<double> gameMs, referenceMs, gameRss, referenceRss, askingMs, noCodesetMs;
    std::size_t gameBytes = 0, referenceBytes = 0;
    RunToOpeningScreen(game, "\x03");  // warms the page cache for both
    RunToOpeningScreen(reference, " ");
    for (int i = 0; i < runs; ++i) {
      const StartUp r = RunToOpeningScreen(reference, " ");
      const StartUp g = RunToOpeningScreen(game, "\x03");
      referenceMs.push_back(r.ms);
      gameMs.push_back(g.ms);
      referenceRss.push_back(r.maxRssKiB);
      gameRss.push_back(g.maxRssKiB);
      referenceBytes = r.bytes;
      gameBytes = g.bytes;
      askingMs.push_back(StartUpAskingTheTerminal(game, "LANG="));
      noCodesetMs.push_back(StartUpAskingTheTerminal(game, "LANG=de_DE"));
    }

    // Three scripted games: bytes of each step from the first, latencies from all.
    std::vector<double> latencyMs;
    std::vector<std::pair<const char*, std::size_t>> stepBytes;
    for (int play = 0; play < 3; ++play) {
      bench::PtyRun run(game);
      run.ReadScreen();
      for (const Step& step : ScriptedGame()) {
        const std::int64_t sent = run.Send(step.keys);
        const bench::Screen screen = run.ReadScreen();
        latencyMs.push_back(static_cast<double>(screen.lastByteNs - sent) / 1e6);
        if (play == 0) stepBytes.emplace_back(step.what, screen.bytes.size());
      }
      run.Send("n");
      run.Wait();
    }

    std::printf("| figure | wortfink | reference | ratio | goal |\n");
    std::printf("|---|---|---|---|---|\n");
    const double startRatio = Median(gameMs) / Median(referenceMs);
    Row(("start-up to opening screen, median of " + std::to_string(runs) + " (ms)").c_str(),
        Format(3, Median(gameMs)), Format(3, Median(referenceMs)), Format(2, startRatio) + "x",
        startRatio <= 1.1 ? "<= 1.1x: met" : "<= 1.1x: MISSED");
    const double askingRatio = Median(askingMs) / Median(referenceMs);
    Row("start-up with LANG unset, the terminal asked and answering at once (ms)",
        Format(3, Median(askingMs)), Format(3, Median(referenceMs)), Format(2, askingRatio) + "x",
        "");
    const double noCodesetRatio = Median(noCodesetMs) / Median(referenceMs);
    Row("the same with LANG=de_DE, no codeset: the C library asked too (ms)",
        Format(3, Median(noCodesetMs)), Format(3, Median(referenceMs)),
        Format(2, noCodesetRatio) + "x", "");
    const double rssRatio = Median(gameRss) / Median(referenceRss);
    Row("peak RSS at the opening screen (KiB)", Format(0, Median(gameRss)),
        Format(0, Median(referenceRss)), Format(2, rssRatio) + "x",
        rssRatio <= 1.2 ? "<= 1.2x: met" : "<= 1.2x: MISSED");
    for (const TerminalKind& kind : kTerminalKinds) {
      const std::size_t bytes = kind.environment.empty()
                                    ? gameBytes
                                    : RunToOpeningScreen(game, "\x03", kind.environment).bytes;
      const double ratio = static_cast<double>(bytes) / static_cast<double>(referenceBytes);
      Row(kind.figure, std::to_string(bytes), std::to_string(referenceBytes),
          Format(2, ratio) + "x",
          !kind.hasGoal  ? ""
          : ratio <= 1.1 ? "<= 1.1x: met"
                         : "<= 1.1x: MISSED");
    }
    const double latency = Median(latencyMs);
    Row(("key to next screen complete, median of " + std::to_string(latencyMs.size()) + " (ms)")
            .c_str(),
        Format(3, latency), "", "", latency <= 0.5 ? "<= 0.5 ms: met" : "<= 0.5 ms: MISSED");
    Row("key to next screen complete, worst (ms)", Format(3, Worst(latencyMs)), "", "", "");
    std::printf("\n| step of a scripted turn | bytes sent |\n|---|---|\n");
    for (std::size_t i = 0; i < stepBytes.size() && i < 9; ++i) {
      std::printf("| %s | %zu |\n", stepBytes[i].first, stepBytes[i].second);
    }
    std::printf("| final standings -> play-again prompt | %zu |\n", stepBytes.back().second);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "terminal_bench: %s\n", error.what());
    return 1;
  }
  return 0;
}
