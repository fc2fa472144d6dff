#pragma once

namespace app {

class MainForm;

// The status line: a code from 0 to 14 becomes a text, a colour and the cursor over the
// Wi-Fi group.
class StatusLine {
 public:
  explicit StatusLine(MainForm& form) : form_(form) {}
  void ShowOperationStatus(int code);

 private:
  MainForm& form_;
};

}  // namespace app
