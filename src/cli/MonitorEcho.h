#pragma once

// The serial exchange monitor's traffic, as it is stored, to a stream: "> " for what was
// sent and "< " for what came back, one line per line of the dialogue (the pieces a reply
// arrives in are joined up to its line end), line ends and other control bytes spelled
// out, and with time stamps each line starts with the time of its first byte. The monitor
// masks pass phrases before they get here.

#include <cstdint>
#include <ostream>

#include "monitor/SerialMonitor.h"
#include "ui/Signal.h"

namespace cli {

class MonitorEcho {
 public:
  MonitorEcho(monitor::SerialMonitor& monitor, std::ostream& out, bool time_stamps = false);
  ~MonitorEcho();  // prints what is left of an unfinished line

  // Prints the lines finished by now, whether or not the UI thread has seen them yet: a
  // wait that ends shows the exchange up to its end before anything is said about it.
  void CatchUp() { Print(false); }

 private:
  // Prints the lines that are finished; with `all`, the unfinished one as well, but
  // nothing that was stored after the last look (a write the worker made while the
  // session closed).
  void Print(bool all);

  monitor::SerialMonitor& monitor_;
  std::ostream& out_;
  bool time_stamps_;
  std::uint64_t next_ = 0;  // the number of the first line not printed
  std::uint64_t seen_until_ = 0;  // lines before this number were there at the last look
  ui::Signal<>::Connection stored_;
};

}  // namespace cli
