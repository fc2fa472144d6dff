#pragma once

// "--port all": the command on every port "--port auto" would consider, at once. Each
// port has a session of its own on a thread of its own — its own port, worker, model,
// pages and event loop — and nothing of one session reaches another: they share only
// the stop request (Ctrl-C stops them all) and the lock that keeps their output lines
// whole. A port lost mid-way ends its own session only.

#include <functional>
#include <ostream>
#include <vector>

#include "cli/Arguments.h"
#include "cli/PortChoice.h"
#include "cli/Session.h"

namespace cli {

// One port's command, as a single-port run does it.
using PortCommand = std::function<int(const Options&, PortChoice&, Session&, std::ostream& out, std::ostream& err)>;

// The COM numbers of the USB bridges auto-detection chooses among (the maker's and
// CP210x bridges, published virtual ports included), in the port list's order.
std::vector<int> BridgePorts();

// One line per port as each finishes: port, terminal serial number (or the module's MAC
// address when direct), family, outcome. With --json, once all have finished, an array
// of the single-port objects, each with its "port". The exit status is 0 when every port
// succeeded, else the highest of theirs.
// `monitor`: where --monitor lines go, each starting with its port.
int RunOnAllPorts(const Options& options, std::ostream& out, std::ostream& err, std::ostream& monitor,
                  std::function<bool()> interrupted, const PortCommand& command);

}  // namespace cli
