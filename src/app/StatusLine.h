#pragma once

#include <cstddef>

namespace app {

class MainForm;

// The status line: a code from 0 to 14 becomes a text, a colour and the cursor over the
// Wi-Fi group.
class StatusLine {
 public:
  explicit StatusLine(MainForm& form) : form_(form) {}
  void ShowOperationStatus(int code);
  // The operation ended because its port was lost; a write also tells how many of its
  // lines went out.
  void ShowPortLost(int com_number, int operation, std::size_t lines_sent);
  // The module answered "busy" to the end of the operation's budget.
  void ShowModuleBusy();

 private:
  MainForm& form_;
};

}  // namespace app
