#pragma once

// The main window's side of a Wi-Fi operation: the budget counted down every tick, the
// seconds shown, the worker moved out of its timed waits, the stage texts, and the finish
// that shows the result and gives the controls back.

#include <functional>
#include <optional>
#include <string>

#include "app/StatusLine.h"

namespace app {

class MainForm;

class OperationFlow {
 public:
  explicit OperationFlow(MainForm& form) : form_(form) {}

  void TickOperation();
  void ShowSeconds();
  void AdvanceStageWait();
  void ShowStageText();
  void FinishOperation();
  // Ends the operation under way, whose port went away, and tells what it had done;
  // nothing when no operation runs or its result is already in.
  std::optional<CutShortOperation> CutShortForLostPort();

  // Whether the last write to an XB24 was refused because the module has no access-point
  // mode; answered by the XB24 family once it is registered.
  std::function<bool()> Xb24AccessPointRefused;

 private:
  struct Stage {
    std::string text;
    bool ok = true;
  };
  Stage StageOf(int state) const;
  bool OperationFlagsOk(int operation) const;
  void FinishRead(bool ok);
  void FinishWrite(bool ok);
  void FinishReset(bool ok);
  void ShowFailure(int status);
  // The working port went away while the operation still ran (unplugged, hung up).
  bool PortLostMidOperation() const;

  MainForm& form_;
};

}  // namespace app
