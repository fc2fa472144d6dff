#pragma once

namespace app {

class MainForm;

// The work tab's operation buttons and the module notebook: read, write, reset, the
// maker's network, the page switch and the popup menu.
class OperationButtons {
 public:
  explicit OperationButtons(MainForm& form);

  void ReadButtonClick();
  void WriteButtonClick();
  void ReSetWiFiButtonClick();
  void SetZelpo_K_ButtonClick();
  void WIFI_ModulesTabChange();
  void WIFI_Modules_ConfigVariablesViewClick();
  void COMM_PortMonitorClick();

 private:
  // What every operation does first: remember the poll, lock the controls.
  void BeginOperation(int operation);
  // Direct: the operation starts now; otherwise the next poll asks for the pass-through.
  void Admit(int pass_through_request);
  void LockControls();

  MainForm& form_;
};

}  // namespace app
