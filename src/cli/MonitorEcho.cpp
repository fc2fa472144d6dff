#include "cli/MonitorEcho.h"

#include <cstdio>
#include <string>

#include "ui/Text.h"

namespace cli {

namespace {

// The line's Windows-1251 bytes as UTF-8, control bytes spelled out as C escapes.
std::string Visible(const std::string& text) {
  std::string out;
  for (const char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if (ch == '\r') {
      out += "\\r";
    } else if (ch == '\n') {
      out += "\\n";
    } else if (byte < 0x20 || byte == 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    } else {
      out += ch;
    }
  }
  return ui::text::cp1251_to_utf8(out);
}

}  // namespace

MonitorEcho::MonitorEcho(monitor::SerialMonitor& monitor, std::ostream& out, bool time_stamps)
    : monitor_(monitor), out_(out), time_stamps_(time_stamps) {
  // What was logged before the echo began is not echoed.
  const auto before = monitor_.Journal(0);
  if (!before.empty()) next_ = before.back().number + 1;
  stored_ = monitor_.stored.connect([this] { Print(false); });
}

MonitorEcho::~MonitorEcho() { Print(true); }

void MonitorEcho::Print(bool all) {
  bool printed = false;
  const auto lines = monitor_.Journal(next_);
  if (!all && !lines.empty()) seen_until_ = lines.back().number + 1;
  for (const auto& line : lines) {
    // A line still open may get more bytes: it waits, unless this is the end.
    if (all ? line.number >= seen_until_ : line.open) break;
    if (time_stamps_) out_ << monitor::FormatTime(line.time) << ' ';
    out_ << (line.direction == monitor::Direction::Sent ? "> " : "< ") << Visible(line.bytes)
         << '\n';
    next_ = line.number + 1;
    printed = true;
  }
  if (printed) out_.flush();
}

}  // namespace cli
