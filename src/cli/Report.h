#pragma once

// What the window shows after an operation, and how the command line prints it.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "profile/PageFields.h"
#include "profile/WriteCheck.h"
#include "serial/PortLists.h"

namespace app {
class MainForm;
}

namespace cli {

struct Shown {
  std::string module;  // WiFiModuleType
  std::string status;  // WiFiMessage, without the padding blanks
  bool failed = true;  // the status line is red
  std::string family;  // the module page's name; empty when no module was found
  std::vector<PageField> fields;
};

// The controls as they are now; the page's fields when a family was found.
Shown Observe(app::MainForm& form);

// "Name: value" lines, or one JSON object.
void PrintRead(std::ostream& out, const Shown& shown, bool json);
// The status line, then the fields the page marked red ("Marked red: Name"): values it
// replaced by their defaults, or refused.
void PrintStatus(std::ostream& out, const Shown& shown, const std::vector<std::string>& marked_red);
// What a write did besides the module's status: the backup taken before it (empty:
// none), and the check after it when one was asked for and the module was read back.
struct WriteOutcome {
  std::string backup;
  std::optional<profile::WriteCheck> check;
  // Network keys the module could not hold, and why (write --network --allow-partial).
  std::vector<std::pair<std::string, std::string>> left_out;
};
// The backup ("Backup: FILE"), the status as PrintStatus, then the check: a "Differs:"
// line for each difference, or "Verified: N fields". Or all of it as one JSON object.
void PrintWrite(std::ostream& out, const Shown& shown, const std::vector<std::string>& marked_red,
                const WriteOutcome& outcome, bool json);
// The two port lists joined by COM number.
void PrintPorts(std::ostream& out, const serial::PortListsState& lists, bool json);

}  // namespace cli
