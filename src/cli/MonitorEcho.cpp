#include "cli/MonitorEcho.h"

#include <cstdio>
#include <string>

namespace cli {

namespace {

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
  return out;
}

}  // namespace

MonitorEcho::MonitorEcho(monitor::SerialMonitor& monitor, std::ostream& out)
    : log_(monitor.COMM_PortMonitorRichEdit), out_(out) {
  printed_ = log_.entries().size();
  appended_ = monitor.COMM_PortMonitorRichEdit.appended.connect([this] { Print(); });
  cleared_ = monitor.COMM_PortMonitorRichEdit.cleared.connect([this] { printed_ = 0; });
}

MonitorEcho::~MonitorEcho() { EndLine(); }

void MonitorEcho::EndLine() {
  if (line_.empty()) return;
  out_ << (line_colour_ == monitor::kSentColour ? "> " : "< ") << Visible(line_) << '\n';
  out_.flush();
  line_.clear();
}

void MonitorEcho::Print() {
  const auto& entries = log_.entries();
  for (; printed_ < entries.size(); ++printed_) {
    const auto& entry = entries[printed_];
    if (entry.colour != line_colour_) EndLine();
    line_colour_ = entry.colour;
    for (const char ch : entry.text) {
      line_ += ch;
      if (ch == '\n') EndLine();
    }
  }
}

}  // namespace cli
