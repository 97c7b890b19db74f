// Asking the terminal whether it shows UTF-8, for when the environment does
// not say so: many terminals reached with LANG unset (ssh without locale
// forwarding, containers, cron) are UTF-8 all the same.
#pragma once

#include <optional>
#include <string>

#include "console/glyphs.h"
#include "console/terminal/terminal_session.h"

namespace console {

// Written at the start of a row: "ä" in UTF-8 (two bytes) and a request for
// the cursor position. A UTF-8 terminal shows one letter and reports column
// 2; a terminal of single-byte characters shows two and reports column 3.
inline constexpr std::string_view kCharsetProbe = "\r\xC3\xA4\x1B[6n";
// Covers what the probe left on the row.
inline constexpr std::string_view kCharsetProbeErase = "\r  \r";
// Long enough for any local terminal and most remote ones; a terminal that
// does not answer costs this much once, at start-up.
inline constexpr int kCharsetProbeTimeoutMs = 150;
// A slower answer still counts until this long after the question. Until
// then a partial answer is held as the answer, never taken for keys, and a
// stop first reads the answer off (waiting at most kStopAnswerWaitMs for
// it), so that it does not land in the shell's input.
inline constexpr int kCharsetAnswerLateMs = 3000;
inline constexpr int kStopAnswerWaitMs = 500;

// Takes the first complete cursor position report (ESC [ row ; column R) out
// of bytes read raw and returns its column; nothing, and bytes unchanged,
// when there is none.
std::optional<int> ExtractCursorReport(std::string& bytes);

// UTF-8 when the probe's letter took one column; otherwise, or without an
// answer, the charset the environment names.
Charset CharsetFromProbe(Charset fromEnvironment, std::optional<int> reportedColumn);

struct ProbedCharset {
  Charset charset = Charset::kUtf8;
  bool answered = true;    // false: the probe went out and no answer came in time
  std::string typedAhead;  // bytes read that were not the answer: keys typed ahead
};

// Where the environment says UTF-8, that and nothing else. Otherwise, in the
// foreground, writes the probe and reads inputFd (raw already) until the
// answer, a signal recorded on wakeFd, or the timeout, whichever comes first.
ProbedCharset ProbeCharset(TerminalSession& session, int inputFd, int wakeFd,
                           Charset fromEnvironment, int timeoutMs = kCharsetProbeTimeoutMs);

}  // namespace console
