// The final melody through the real terminal console's waits: every ToneOn
// stamped on the monotonic clock, against the start times the phrase table
// gives. Runs on a pseudo-terminal of its own. Prints one Markdown table.
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "bench/pty_run.h"
#include "console/speaker.h"
#include "console/terminal/terminal.h"
#include "jingle/jingle.h"

namespace {

class StampingSpeaker final : public console::Speaker {
 public:
  void ToneOn(int, console::ToneTime) override { starts.push_back(bench::NowNs()); }
  void ToneOff(console::ToneTime) override {}
  std::vector<std::int64_t> starts;
};

}  // namespace

int main() {
  int master = -1, slave = -1;
  winsize size{};
  size.ws_col = 80;
  size.ws_row = 25;
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return 1;

  // Where each note should start, in ms after the first.
  std::vector<double> expected;
  for (const auto& note : jingle::MelodyTimeline('Y', 8).notes) {
    expected.push_back(static_cast<double>(note.startMs));
  }

  StampingSpeaker speaker;
  {
    console::TerminalConsole console(slave, slave, speaker, console::Charset::kUtf8);
    jingle::SoundState soundState = 'Y';
    for (int phrase = 0; phrase < 8; ++phrase) jingle::PlayJinglePhrase(console, soundState);
  }
  if (speaker.starts.size() != expected.size()) {
    std::fprintf(stderr, "melody_bench: %zu notes played, %zu expected\n", speaker.starts.size(),
                 expected.size());
    return 1;
  }
  double worst = 0;
  std::vector<double> errors;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const double actual = static_cast<double>(speaker.starts[i] - speaker.starts[0]) / 1e6;
    errors.push_back(std::fabs(actual - expected[i]));
    worst = std::max(worst, errors.back());
  }
  std::sort(errors.begin(), errors.end());
  std::printf("| figure | value | goal |\n|---|---|---|\n");
  std::printf("| notes of the final melody | %zu | 63 |\n", expected.size());
  std::printf("| note start error, median (ms) | %.3f | |\n", errors[errors.size() / 2]);
  std::printf("| note start error, worst of all notes (ms) | %.3f | <= 1 ms: %s |\n", worst,
              worst <= 1.0 ? "met" : "MISSED");
  close(master);
  return 0;
}
