// The invalid-key loop every single-key prompt shares.
#include "screens/key_prompt.h"

#include "screens/screen_parts.h"

namespace screens {
namespace {

// One key with the cursor at a place, upper-cased where the prompt asks for
// letters.
char ReadKeyAt(console::Console& console, const KeyChoice& choice, int column, int row) {
  console.MoveCursor(column, row);
  console.WaitingFor(console::Awaited::Keys(choice.accepted));
  const char key = console.ReadKeystroke();
  return choice.upperCased ? console::Console::UpperCaseChar(key) : key;
}

bool IsAccepted(const KeyChoice& choice, char key) {
  return choice.accepted.find(key) != std::string_view::npos;
}

// The key written back after the lead, the verdict after it, and the retry
// line where there is one.
void ReportInvalidKey(console::Console& console, const InvalidKeyReport& report, char key) {
  console.MoveCursor(report.clearFromColumn, report.row);
  console.ClearToLineEnd();
  console.MoveCursor(report.selectionColumn, report.row);
  console.WriteText(report.selectionLead);
  console.WriteCharacter(key);
  console.NewLine();
  WriteLineAt(console, report.verdictColumn, report.row, report.verdict);
  if (!report.retry.empty())
    WriteLineAt(console, report.retryColumn, report.retryRow, report.retry);
}

}  // namespace

// The loop every single-key prompt shares.
char ReadAcceptedKey(console::Console& console, const KeyChoice& choice, int column, int row) {
  char key = ReadKeyAt(console, choice, column, row);
  while (!IsAccepted(choice, key)) {
    ReportInvalidKey(console, choice.invalid, key);
    key = ReadKeyAt(console, choice, choice.invalid.nextKeyColumn, choice.invalid.nextKeyRow);
  }
  return key;
}

}  // namespace screens
