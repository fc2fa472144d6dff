#pragma once

#include <cstddef>

namespace app {

class MainForm;

// An operation cut short because its port went away: the port, the operation, and how many
// of its lines had gone out.
struct CutShortOperation {
  int com_number = 0;
  int operation = 0;
  std::size_t lines_sent = 0;
};

// The status line: a code from 0 to 14 becomes a text, a colour and the cursor over the
// Wi-Fi group.
class StatusLine {
 public:
  explicit StatusLine(MainForm& form) : form_(form) {}
  void ShowOperationStatus(int code);
  // The operation ended because its port was lost; a write also tells how many of its
  // lines went out.
  void ShowPortLost(const CutShortOperation& cut);
  // The module answered "busy" to the end of the operation's budget.
  void ShowModuleBusy();

 private:
  MainForm& form_;
};

}  // namespace app
