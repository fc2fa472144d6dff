#pragma once

// What the window shows after an operation, and how the command line prints it.

#include <ostream>
#include <string>
#include <vector>

#include "profile/PageFields.h"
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
// The two port lists joined by COM number.
void PrintPorts(std::ostream& out, const serial::PortListsState& lists, bool json);

}  // namespace cli
