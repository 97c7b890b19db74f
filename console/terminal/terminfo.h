// What the terminal does when it erases: fills the cells with the current
// background colour (terminfo's "bce"), or with its own default background.
// Read from the compiled terminfo entry that TERM names, directly from the
// file: one small read at start-up, no terminal library.
#pragma once

#include <optional>
#include <string_view>

#include "console/renderer.h"

namespace console {

// The variables that tell which terminal the game runs on; null when unset.
struct TerminalEnvironment {
  const char* term = nullptr;
  const char* terminfo = nullptr;      // TERMINFO: a directory searched first
  const char* terminfoDirs = nullptr;  // TERMINFO_DIRS: directories, ':' between them
  const char* home = nullptr;          // HOME, for ~/.terminfo
  const char* tmux = nullptr;          // TMUX: set inside tmux
  const char* sty = nullptr;           // STY: set inside GNU screen
};

TerminalEnvironment TerminalEnvironmentOfProcess();

// The background erase flag of a compiled terminfo entry (either the 16-bit
// or the 32-bit format); nothing when the bytes are no such entry.
std::optional<bool> TerminfoBackgroundErase(std::string_view entry);

// How erases fill on this terminal. The terminfo entry decides, with one
// exception: tmux erases in the background colour although its entries do
// not say so, which it is known by when GNU screen is not inside it. A
// terminal without an entry is painted: correct everywhere, at the cost of
// bytes.
EraseColour EraseColourOf(const TerminalEnvironment& environment);

// How erases fill as far as the terminal's name tells, without its entry: as
// EraseColourOf for tmux, with the terminal's own background in GNU screen,
// and in the background colour everywhere else, as nearly every terminal
// does. What the first frame assumes, so that it need not wait for the entry.
EraseColour LikelyEraseColour(const TerminalEnvironment& environment);

}  // namespace console
