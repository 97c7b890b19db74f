// Options first-come: any number of --words FILE, or --check and its files,
// or --help or --version alone. Files are read whole, at most 1 MB each.
#include "game/command_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace game {
namespace {

constexpr std::string_view kUsage =
    "usage: wortfink [--words FILE]... | --check FILE... | --help | --version";

constexpr std::string_view kHelp =
    "usage: wortfink [--words FILE]...\n"
    "       wortfink --check FILE...\n"
    "       wortfink --help | --version\n"
    "\n"
    "A German vocabulary quiz for one to four players in a terminal.\n"
    "\n"
    "  --words FILE   play with the words of FILE instead of the built-in ones;\n"
    "                 given again, the files' categories follow each other\n"
    "  --check FILE   read the files as --words would and play nothing: one line\n"
    "                 per category, or every problem (exit status 1)\n"
    "  --help         this text\n"
    "  --version      the game's version\n"
    "\n"
    "A word list is delimited text (.tsv, .csv, .txt): German and English on\n"
    "each line, separated by a tab, a semicolon or a comma; a line\n"
    "\"# category: ENGLISH TITLE / deutscher Titel\" starts a category.\n"
    "Or it is KVTML 2 (.kvtml): each lesson is a category.\n"
    "The manual page wortfink(6) says more.\n";

CommandLine UsageError(std::string error) {
  CommandLine command;
  command.action = CommandLine::Action::kUsageError;
  command.error = std::move(error);
  return command;
}

words::ListFile FileProblem(const std::string& path, std::string text) {
  words::ListFile file{path, {}, {}};
  file.problems.push_back({path, 0, "", std::move(text)});
  return file;
}

words::ListFile ReadWordFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return FileProblem(path, std::string("cannot be read: ") + std::strerror(errno));
  struct stat status {};
  std::string problem;
  if (fstat(fd, &status) != 0) {
    problem = std::string("cannot be read: ") + std::strerror(errno);
  } else if (S_ISDIR(status.st_mode)) {
    problem = "is a folder, not a word list";
  } else if (!S_ISREG(status.st_mode)) {
    problem = "is not a regular file";
  } else if (static_cast<std::size_t>(status.st_size) > words::kMaxListFileBytes) {
    problem = "is larger than 1 MB (" + std::to_string(status.st_size) + " bytes)";
  }
  std::string bytes;
  // One byte over the limit is enough to tell a file that grew meanwhile.
  char buffer[65536];
  while (problem.empty() && bytes.size() <= words::kMaxListFileBytes) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) problem = std::string("cannot be read: ") + std::strerror(errno);
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  close(fd);
  if (!problem.empty()) return FileProblem(path, problem);
  return words::ReadListFile(path, bytes);
}

}  // namespace

CommandLine ParseCommandLine(std::span<const char* const> arguments) {
  CommandLine command;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    const bool alone = arguments.size() == 1;
    if (argument == "--help" || argument == "-h" || argument == "--version") {
      if (!alone) return UsageError(std::string(argument) + " takes no other arguments");
      command.action =
          argument == "--version" ? CommandLine::Action::kVersion : CommandLine::Action::kHelp;
    } else if (argument == "--words") {
      if (command.action == CommandLine::Action::kCheck) {
        return UsageError("--words and --check do not go together");
      }
      if (i + 1 == arguments.size()) return UsageError("--words needs a file");
      command.files.emplace_back(arguments[++i]);
    } else if (argument.starts_with("--words=")) {
      if (command.action == CommandLine::Action::kCheck) {
        return UsageError("--words and --check do not go together");
      }
      command.files.emplace_back(argument.substr(8));
    } else if (argument == "--check") {
      if (!command.files.empty()) return UsageError("--words and --check do not go together");
      if (i + 1 == arguments.size()) return UsageError("--check needs a file");
      command.action = CommandLine::Action::kCheck;
      for (++i; i < arguments.size(); ++i) {
        if (std::string_view(arguments[i]).starts_with("--")) {
          return UsageError("--check takes files only, not " + std::string(arguments[i]));
        }
        command.files.emplace_back(arguments[i]);
      }
    } else {
      return UsageError(argument.starts_with("-") ? "unknown option " + std::string(argument)
                                                  : "unexpected argument " + std::string(argument));
    }
  }
  return command;
}

std::string_view UsageLine() {
  return kUsage;
}

std::string_view HelpText() {
  return kHelp;
}

std::vector<words::ListFile> ReadWordFiles(std::span<const std::string> paths) {
  std::vector<words::ListFile> files;
  for (const std::string& path : paths) files.push_back(ReadWordFile(path));
  return files;
}

}  // namespace game
