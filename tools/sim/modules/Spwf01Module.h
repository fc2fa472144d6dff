#pragma once

// An ST SPWF01 module (local echo off, its factory setting), after the forms of ST's
// UM1695 AT command manual: variables are read with "AT+S.GCFG=name" and status variables
// with "AT+S.STS=name", answered "#  name = value" then "\r\nOK\r\n"; "AT+S.SCFG=name,value"
// sets one; "AT&W" saves the configuration, "AT&F" restores the factory values, and
// "AT+CFUN=0" or "=1" restarts the module, which then runs what was saved. Errors are
// "\r\nERROR: <text>\r\n"; "+WIND:<n>:<text>" indications come by themselves. "AT+S."
// switches to data mode; the escape "at+s." (no line end) switches back with
// "+WIND:59:Back to Command Mode" and gets no answer at all in command mode. The SPWF04
// commands "AT+S.WCFG", "AT+S.FCFG", "AT+S.RESET" and "AT+S.WIFI" are unknown here.
// The SSID query "AT+S.SSIDTXT" is answered "#  Network:<ssid>" (the manual does not show
// this reply; the configurator takes the SSID after "twork:").

#include "sim/modules/SpwfModule.h"

namespace sim {

class Spwf01Module : public SpwfModule {
 public:
  // `boot_banner`: the power-on indications reach the line (a module wired directly).
  explicit Spwf01Module(bool boot_banner = false, Clock::time_point boot = Clock::now());

  static constexpr std::string_view kMacAddress = "00:80:E1:B7:C8:9A";

 private:
  void InitCommands();
};

}  // namespace sim
