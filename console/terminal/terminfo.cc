// The compiled terminfo format: a header of six little-endian 16-bit
// numbers (magic, size of the names, count of the booleans, ...), the
// names, then one byte per boolean in the standard order, where bce is the
// 29th. Only that far is read.

#include "console/terminal/terminfo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/terminal/descriptor_status.h"

namespace console {
namespace {

constexpr int kLegacyMagic = 0432;     // numbers of 16 bits
constexpr int kExtendedMagic = 01036;  // numbers of 32 bits
constexpr std::size_t kHeaderBytes = 12;
constexpr int kBackgroundEraseIndex = 28;
// Enough for the header, the names of any real entry and the booleans.
constexpr std::size_t kReadBytes = 4096;
constexpr std::size_t kLongestName = 255;

// Where the terminal libraries look when TERMINFO_DIRS names none.
constexpr std::array<std::string_view, 3> kSystemDirectories = {"/etc/terminfo", "/lib/terminfo",
                                                                "/usr/share/terminfo"};

// GNU screen's entry, and how its variants' names begin
// ("screen.xterm-256color", "screen-256color").
constexpr std::string_view kScreenName = "screen";
constexpr std::array<std::string_view, 2> kScreenVariants = {"screen.", "screen-"};

bool IsSet(const char* value) {
  return value != nullptr && *value != '\0';
}

// tmux erases in the background colour although its entries do not say so;
// GNU screen run inside it sets STY.
bool InTmux(const TerminalEnvironment& environment) {
  return IsSet(environment.tmux) && !IsSet(environment.sty);
}

// A terminfo number: two bytes, low byte first, signed.
int ShortAt(std::string_view bytes, std::size_t offset) {
  const auto low = static_cast<std::uint8_t>(bytes[offset]);
  const auto high = static_cast<std::uint8_t>(bytes[offset + 1]);
  return static_cast<std::int16_t>(low | (high << 8));
}

// A name that stays inside the directory it is looked up in.
bool IsPlainName(std::string_view term) {
  return !term.empty() && term.size() <= kLongestName && term.front() != '.' &&
         term.find('/') == std::string_view::npos;
}

bool IsRegularFile(int fd) {
  struct stat status {};
  return DescriptorStatus(fd, status) && S_ISREG(status.st_mode);
}

// The first kReadBytes of a regular file, enough for the header and the
// booleans. Opened without blocking and checked before it is read, so that a
// FIFO, a device or a directory under that name is passed over, never waited
// on.
std::optional<std::string> ReadStart(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  const bool regular = IsRegularFile(fd);
  std::string bytes(kReadBytes, '\0');
  const ssize_t got = regular ? read(fd, bytes.data(), bytes.size()) : -1;
  close(fd);
  if (got < 0) return std::nullopt;
  bytes.resize(static_cast<std::size_t>(got));
  return bytes;
}

// The directories the terminal libraries search, in their order: TERMINFO,
// ~/.terminfo, each of TERMINFO_DIRS (an empty one standing for the
// system's), the system's.
std::vector<std::string> SearchedDirectories(const TerminalEnvironment& environment) {
  std::vector<std::string> directories;
  const auto addSystem = [&] {
    directories.insert(directories.end(), kSystemDirectories.begin(), kSystemDirectories.end());
  };
  if (IsSet(environment.terminfo)) directories.emplace_back(environment.terminfo);
  if (IsSet(environment.home)) directories.push_back(std::string(environment.home) + "/.terminfo");
  if (!IsSet(environment.terminfoDirs)) {
    addSystem();
    return directories;
  }
  std::string_view dirs = environment.terminfoDirs;
  for (;;) {
    const std::size_t colon = dirs.find(':');
    const std::string_view directory = dirs.substr(0, colon);
    if (directory.empty()) {
      addSystem();
    } else {
      directories.emplace_back(directory);
    }
    if (colon == std::string_view::npos) return directories;
    dirs.remove_prefix(colon + 1);
  }
}

// An entry is filed under its name's first letter or, on systems whose file
// names ignore case, under that letter's code in hexadecimal. A system files
// all its entries one way, so each way is tried in every directory before
// the other: the letters, as Linux has them, are found without a miss in
// each directory on the way.
std::optional<std::string> FindEntry(const TerminalEnvironment& environment) {
  const std::string_view term = IsSet(environment.term) ? environment.term : "";
  if (!IsPlainName(term)) return std::nullopt;
  static constexpr char kHex[] = "0123456789abcdef";
  const auto first = static_cast<std::uint8_t>(term.front());
  const char hex[] = {kHex[first >> 4], kHex[first & 15]};
  const std::vector<std::string> directories = SearchedDirectories(environment);
  for (const std::string_view filedUnder : {term.substr(0, 1), std::string_view(hex, 2)}) {
    for (const std::string& directory : directories) {
      std::string path = directory;
      path.append("/").append(filedUnder).append("/").append(term);
      if (auto entry = ReadStart(path)) return entry;
    }
  }
  return std::nullopt;
}

}  // namespace

TerminalEnvironment TerminalEnvironmentOfProcess() {
  return {std::getenv("TERM"), std::getenv("TERMINFO"), std::getenv("TERMINFO_DIRS"),
          std::getenv("HOME"), std::getenv("TMUX"),     std::getenv("STY")};
}

std::optional<bool> TerminfoBackgroundErase(std::string_view entry) {
  if (entry.size() < kHeaderBytes) return std::nullopt;
  const int magic = ShortAt(entry, 0);
  const int namesBytes = ShortAt(entry, 2);
  const int booleans = ShortAt(entry, 4);
  if ((magic != kLegacyMagic && magic != kExtendedMagic) || namesBytes < 0 || booleans < 0) {
    return std::nullopt;
  }
  if (booleans <= kBackgroundEraseIndex) return false;
  const std::size_t at =
      kHeaderBytes + static_cast<std::size_t>(namesBytes + kBackgroundEraseIndex);
  if (at >= entry.size()) return std::nullopt;
  return entry[at] == 1;
}

EraseColour EraseColourOf(const TerminalEnvironment& environment) {
  if (InTmux(environment)) return EraseColour::kCurrentBackground;
  const std::optional<std::string> entry = FindEntry(environment);
  const bool backgroundErase = entry && TerminfoBackgroundErase(*entry).value_or(false);
  return backgroundErase ? EraseColour::kCurrentBackground : EraseColour::kTerminalDefault;
}

EraseColour LikelyEraseColour(const TerminalEnvironment& environment) {
  if (InTmux(environment)) return EraseColour::kCurrentBackground;
  const std::string_view term = IsSet(environment.term) ? environment.term : "";
  const bool screen =
      term == kScreenName ||
      std::any_of(kScreenVariants.begin(), kScreenVariants.end(),
                  [&](std::string_view variant) { return term.starts_with(variant); });
  return screen ? EraseColour::kTerminalDefault : EraseColour::kCurrentBackground;
}

}  // namespace console
