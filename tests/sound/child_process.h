// Child processes for the sound tests: each runs with its own environment
// (ALSA reads its configuration once per process), output to files, a
// deadline on every wait, and is killed by its own pid only.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace console::sound_check {

class ChildProcess {
 public:
  // Starts argv[0] (a path, or a name looked up in PATH) with the current environment plus
  // extraEnv, stdin from /dev/null, stdout and stderr to the given files.
  ChildProcess(const std::vector<std::string>& argv,
               const std::map<std::string, std::string>& extraEnv,
               const std::filesystem::path& stdoutPath, const std::filesystem::path& stderrPath);
  // A child still running is killed and reaped.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  // The exit code (128 + signal for a killed child), or nothing if it is
  // still running at the deadline.
  std::optional<int> WaitFor(std::chrono::milliseconds timeout);
  // Sends the signal, waits up to timeout, then kills.
  int Stop(int signal, std::chrono::milliseconds timeout);

 private:
  pid_t pid_ = -1;
  std::optional<int> exitCode_;
};

// A fresh directory under the system's temporary directory, removed with
// everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

std::string ReadTextFile(const std::filesystem::path& path);
void WriteTextFile(const std::filesystem::path& path, const std::string& text);

}  // namespace console::sound_check
