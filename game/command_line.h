// The terminal game's command line, and the word-list files it names read
// from disk.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "words/word_list.h"

namespace game {

struct CommandLine {
  enum class Action { kPlay, kCheck, kHelp, kVersion, kUsageError };
  Action action = Action::kPlay;
  std::vector<std::string> files;  // --words files, or the files to check
  std::string error;               // with kUsageError: what was wrong
};

// The arguments after the program's name.
CommandLine ParseCommandLine(std::span<const char* const> arguments);

// The one line that says how to call the game.
std::string_view UsageLine();
// What --help prints.
std::string_view HelpText();

// Each file's bytes, read as its format says. A directory, a file that is
// not a regular file, one that cannot be read or is over 1 MB is one
// problem, found without reading it (a pipe is never waited on).
std::vector<words::ListFile> ReadWordFiles(std::span<const std::string> paths);

}  // namespace game
