// The probe's one round trip: write, then read with a deadline.

#include "console/terminal/charset_probe.h"

#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "console/clock.h"

namespace console {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The number of up to four digits at bytes[at], and where it ends.
struct Number {
  int value = 0;
  std::size_t end = 0;
};
std::optional<Number> DigitsAt(const std::string& bytes, std::size_t at) {
  Number number{0, at};
  while (number.end < bytes.size() && IsDigit(bytes[number.end]) && number.end - at < 4) {
    number.value = number.value * 10 + (bytes[number.end] - '0');
    ++number.end;
  }
  if (number.end == at) return std::nullopt;
  return number;
}

// The length of a report starting at bytes[at], and its column.
std::optional<Number> ReportAt(const std::string& bytes, std::size_t at) {
  if (bytes.compare(at, 2, "\x1b[") != 0) return std::nullopt;
  const std::optional<Number> row = DigitsAt(bytes, at + 2);
  if (!row || row->end >= bytes.size() || bytes[row->end] != ';') return std::nullopt;
  const std::optional<Number> column = DigitsAt(bytes, row->end + 1);
  if (!column || column->end >= bytes.size() || bytes[column->end] != 'R') return std::nullopt;
  return Number{column->value, column->end + 1};
}

}  // namespace

std::optional<int> ExtractCursorReport(std::string& bytes) {
  for (std::size_t at = bytes.find('\x1b'); at != std::string::npos;
       at = bytes.find('\x1b', at + 1)) {
    if (const std::optional<Number> report = ReportAt(bytes, at)) {
      bytes.erase(at, report->end - at);
      return report->value;
    }
  }
  return std::nullopt;
}

// The probe writes a two-byte letter at column 1; a terminal that shows UTF-8
// puts the cursor on column 2.
Charset CharsetFromProbe(Charset fromEnvironment, std::optional<int> reportedColumn) {
  return reportedColumn == 2 ? Charset::kUtf8 : fromEnvironment;
}

ProbedCharset ProbeCharset(TerminalSession& session, int inputFd, int wakeFd,
                           Charset fromEnvironment, int timeoutMs) {
  ProbedCharset probed{fromEnvironment, true, {}};
  if (fromEnvironment == Charset::kUtf8) return probed;
  if (session.Now() != TerminalSession::Standing::kForeground) return probed;
  if (session.WriteBriefly(kCharsetProbe) != WriteResult::kWritten) return probed;
  const std::int64_t deadline = MonotonicNs() + std::int64_t{timeoutMs} * kNsPerMs;
  std::optional<int> column;
  while (!column) {
    const std::int64_t remaining = deadline - MonotonicNs();
    if (remaining <= 0) break;
    pollfd watched[2] = {{wakeFd, POLLIN, 0}, {inputFd, POLLIN, 0}};
    const timespec timeout{static_cast<time_t>(remaining / kNsPerSecond),
                           static_cast<long>(remaining % kNsPerSecond)};
    const int ready = ppoll(watched, 2, &timeout, nullptr);
    if (ready < 0 && errno == EINTR) continue;
    // A signal is the console's to serve, at once: the probe gives up.
    if (ready < 0 || watched[0].revents != 0) break;
    if (ready == 0 || watched[1].revents == 0) continue;
    char bytes[64];
    const ssize_t got = read(inputFd, bytes, sizeof bytes);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) break;  // the console's first read reports the loss
    probed.typedAhead.append(bytes, static_cast<std::size_t>(got));
    column = ExtractCursorReport(probed.typedAhead);
  }
  session.WriteBriefly(kCharsetProbeErase);
  probed.charset = CharsetFromProbe(fromEnvironment, column);
  probed.answered = column.has_value();
  return probed;
}

}  // namespace console
