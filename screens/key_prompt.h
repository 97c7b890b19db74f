// The one rule for a key a prompt does not accept, shared by every single-key
// prompt of the game: the key is written back after "SELECTION ", a verdict
// follows, and the prompt waits again, as often as it takes.
#pragma once

#include <string_view>

#include "console/console.h"

namespace screens {

// Where a prompt reports a key it does not accept; the texts and columns
// differ from prompt to prompt on purpose.
struct InvalidKeyReport {
  int row;                         // the prompt row, cleared and written on
  int clearFromColumn;             // the row is cleared from here to its end first
  std::string_view selectionLead;  // "SELECTION ", the key follows it
  int selectionColumn;
  std::string_view verdict;  // from verdictColumn on the same row
  int verdictColumn;
  std::string_view retry = {};  // a line that asks again; empty: the verdict does
  int retryColumn = 0;
  int retryRow = 0;
  int nextKeyColumn;  // where the cursor waits for the next key
  int nextKeyRow;
};

// The keys that answer a prompt and how it answers the others.
struct KeyChoice {
  std::string_view accepted;
  bool upperCased;  // letters count in either case and come back upper-cased
  InvalidKeyReport invalid;
};

// Reads keys, the first with the cursor at column, row, until one is
// accepted, reporting each other key; returns the accepted one.
char ReadAcceptedKey(console::Console& console, const KeyChoice& choice, int column, int row);

}  // namespace screens
