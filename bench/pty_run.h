// A program run on an 80 x 25 pseudo-terminal for the benchmarks: start it,
// send keys, and read its output until it waits for the next key with
// nothing left unread. Times are CLOCK_MONOTONIC nanoseconds.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

std::int64_t NowNs();

struct Screen {
  std::string bytes;            // everything the program wrote for it
  std::int64_t lastByteNs = 0;  // when the last of those bytes was read
};

class PtyRun {
 public:
  // Starts path on a new 80 x 25 pseudo-terminal with TERM=xterm-256color
  // and a UTF-8 locale set, outside any tmux or GNU screen; environment
  // ("NAME=value") is set after that. startedNs is taken just before the
  // fork.
  explicit PtyRun(const std::string& path, int columns = 80, int rows = 25,
                  const std::vector<std::string>& environment = {});
  ~PtyRun();
  PtyRun(const PtyRun&) = delete;
  PtyRun& operator=(const PtyRun&) = delete;

  std::int64_t StartedNs() const { return startedNs_; }
  pid_t Pid() const { return pid_; }

  // Sends bytes as typed keys; returns the time just before the write.
  std::int64_t Send(const std::string& keys);
  // Output until the program is blocked reading its terminal and nothing is
  // left to read; at least one byte unless allowEmpty. Throws after 10 s.
  Screen ReadScreen(bool allowEmpty = false);
  // Reads whatever comes until the program ends, then reaps it.
  int Wait(rusage* usage = nullptr);

 private:
  bool WaitingForKey() const;

  pid_t pid_ = -1;
  int master_ = -1;
  std::int64_t startedNs_ = 0;
  bool reaped_ = false;
};

}  // namespace bench
