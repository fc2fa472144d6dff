#pragma once

// The serial exchange monitor's traffic, as it is appended, to a stream: "> " for what
// was sent and "< " for what came back, one line per line of the dialogue (the pieces a
// reply arrives in are joined up to its line end), line ends and other control bytes
// spelled out. The monitor masks pass phrases before they get here.

#include <cstddef>
#include <ostream>
#include <string>

#include "monitor/SerialMonitor.h"
#include "ui/Signal.h"

namespace cli {

class MonitorEcho {
 public:
  MonitorEcho(monitor::SerialMonitor& monitor, std::ostream& out);
  ~MonitorEcho();  // prints what is left of an unfinished line

 private:
  void Print();
  void EndLine();

  const ui::TextLog& log_;
  std::ostream& out_;
  std::size_t printed_ = 0;
  std::string line_;  // the unfinished line
  ui::Colour line_colour_ = 0;
  ui::Signal<>::Connection appended_;
  ui::Signal<>::Connection cleared_;
};

}  // namespace cli
