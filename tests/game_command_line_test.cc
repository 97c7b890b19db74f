// The terminal game's command line: the options as parsed, and the real
// binary's answers to them, which need no terminal. A list with a problem
// ends the program before it looks for a terminal, with nothing on standard
// output, so the terminal is never touched.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "game/command_line.h"

extern char** environ;

namespace {

using Action = game::CommandLine::Action;

game::CommandLine Parse(std::vector<const char*> arguments) {
  return game::ParseCommandLine(arguments);
}

TEST(CommandLineTest, OptionsAndTheirFiles) {
  struct Case {
    std::vector<const char*> arguments;
    Action action;
    std::vector<std::string> files;
    std::string error;
  };
  const Case kCases[] = {
      {{}, Action::kPlay, {}, ""},
      {{"--words", "a.tsv", "--words=b.csv"}, Action::kPlay, {"a.tsv", "b.csv"}, ""},
      {{"--check", "a.tsv", "b.csv"}, Action::kCheck, {"a.tsv", "b.csv"}, ""},
      {{"--help"}, Action::kHelp, {}, ""},
      {{"-h"}, Action::kHelp, {}, ""},
      {{"--version"}, Action::kVersion, {}, ""},
      {{"--words"}, Action::kUsageError, {}, "--words needs a file"},
      {{"--check"}, Action::kUsageError, {}, "--check needs a file"},
      {{"--colour"}, Action::kUsageError, {}, "unknown option --colour"},
      {{"list.tsv"}, Action::kUsageError, {}, "unexpected argument list.tsv"},
      {{"--help", "x"}, Action::kUsageError, {}, "--help takes no other arguments"},
      {{"--words", "a", "--check", "b"},
       Action::kUsageError,
       {},
       "--words and --check do not go together"},
      {{"--check", "a", "--words", "b"},
       Action::kUsageError,
       {},
       "--check takes files only, not --words"},
  };
  for (const Case& c : kCases) {
    const game::CommandLine command = Parse(c.arguments);
    SCOPED_TRACE(c.error);
    EXPECT_EQ(command.action, c.action);
    EXPECT_EQ(command.error, c.error);
    if (c.action != Action::kUsageError) {
      EXPECT_EQ(command.files, c.files);
    }
  }
}

struct Finished {
  int code = -1;
  std::string out;
  std::string err;
};

std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t got = 0;
  while ((got = read(fd, buffer, sizeof buffer)) > 0)
    text.append(buffer, static_cast<std::size_t>(got));
  return text;
}

// The binary with standard input from /dev/null and both outputs to files:
// no terminal anywhere.
Finished RunProgram(const std::vector<std::string>& arguments) {
  char outPath[] = "/tmp/wortfink-cli-out-XXXXXX";
  char errPath[] = "/tmp/wortfink-cli-err-XXXXXX";
  const int out = mkstemp(outPath);
  const int err = mkstemp(errPath);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out, 1);
  posix_spawn_file_actions_adddup2(&actions, err, 2);
  std::vector<char*> argv{const_cast<char*>(WORTFINK_BINARY)};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  Finished run;
  if (posix_spawn(&pid, WORTFINK_BINARY, &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  lseek(out, 0, SEEK_SET);
  lseek(err, 0, SEEK_SET);
  run.out = ReadAll(out);
  run.err = ReadAll(err);
  close(out);
  close(err);
  unlink(outPath);
  unlink(errPath);
  return run;
}

const std::string kExample =
    std::string(WORTFINK_SOURCE_DIR) + "/docs/examples/im-klassenzimmer.tsv";
const std::string kLists = std::string(WORTFINK_SOURCE_DIR) + "/tests/word_lists/";

TEST(CommandLineBinaryTest, HelpVersionAndUsageErrors) {
  const Finished help = RunProgram({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_EQ(help.out.rfind("usage: wortfink [--words FILE]...\n", 0), 0u) << help.out;
  EXPECT_EQ(help.err, "");

  const Finished version = RunProgram({"--version"});
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out, "wortfink " WORTFINK_VERSION "\n");

  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"--bogus"}, {"--words"}, {"--check"}, {"x.tsv"}}) {
    const Finished wrong = RunProgram(arguments);
    EXPECT_EQ(wrong.code, 2) << arguments[0];
    EXPECT_EQ(wrong.out, "");
    EXPECT_EQ(std::count(wrong.err.begin(), wrong.err.end(), '\n'), 1) << wrong.err;
    EXPECT_NE(wrong.err.find("usage: wortfink"), std::string::npos) << wrong.err;
  }
}

TEST(CommandLineBinaryTest, CheckPrintsTheCategoriesOrEveryProblem) {
  const Finished good = RunProgram({"--check", kExample, kLists + "libreoffice.csv"});
  EXPECT_EQ(good.code, 0) << good.err;
  EXPECT_EQ(good.out,
            "IN THE CLASSROOM / im Klassenzimmer: 10 words\n"
            "SCHOOL THINGS / die Schulsachen: 12 words\n"
            "SCHOOL SUBJECTS / die Schulf\xC3\xA4"
            "cher: 10 words\n"
            "PEOPLE AT SCHOOL / in der Schule: 9 words\n"
            "IN TOWN / in der Stadt: 4 words\n");

  const std::string folder = std::string(WORTFINK_SOURCE_DIR) + "/docs";
  const Finished bad = RunProgram({"--check", folder, "/nonexistent/list.tsv", kExample});
  EXPECT_EQ(bad.code, 1);
  EXPECT_EQ(bad.out, folder + ": is a folder, not a word list\n" +
                         "/nonexistent/list.tsv: cannot be read: No such file or directory\n");
}

// The binary's KVTML reader, expat loaded as the file is read, beside a
// delimited file.
TEST(CommandLineBinaryTest, CheckReadsKvtml) {
  const Finished run = RunProgram({"--check", kLists + "school.kvtml", kLists + "town.tsv"});
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.out,
            "Classroom / Classroom: 3 words\n"
            "Things / Things: 4 words\n"
            "Doing / Doing: 4 words\n"
            "town / town: 4 words\n");
}

// A pipe is refused without waiting for a writer.
TEST(CommandLineBinaryTest, APipeIsNotWaitedOn) {
  const std::string fifo = "/tmp/wortfink-cli-fifo-" + std::to_string(getpid());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const Finished run = RunProgram({"--check", fifo});
  unlink(fifo.c_str());
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.out, fifo + ": is not a regular file\n");
}

// --words: a problem is reported before the terminal is looked for; a good
// list goes on to the terminal check, which fails here with its own line.
TEST(CommandLineBinaryTest, WordsProblemsComeBeforeTheTerminal) {
  const Finished bad =
      RunProgram({"--words", kExample, "--words", kLists + "../word_lists_missing.tsv"});
  EXPECT_EQ(bad.code, 1);
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(bad.err,
            kLists + "../word_lists_missing.tsv: cannot be read: No such file or directory\n");

  const Finished good = RunProgram({"--words", kExample});
  EXPECT_EQ(good.code, 1);
  EXPECT_EQ(good.out, "");
  EXPECT_NE(good.err.find("terminal"), std::string::npos) << good.err;
}

}  // namespace
