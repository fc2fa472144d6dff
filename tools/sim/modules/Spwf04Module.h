#pragma once

// An ST SPWF04 module, after the forms of ST's UM2114 user manual: every line of a reply
// begins "AT-S.": "AT-S.Var:name=value" for a variable read with "AT+S.GCFG=" or
// "AT+S.STS=", then "AT-S.OK"; "AT-S.ERROR:<code>:<text>" for a refused command.
// "AT+S.SCFG=name,value" sets a variable, "AT+S.WCFG" saves, "AT+S.FCFG" restores the
// factory values, "AT+S.RESET" restarts with what was saved. "AT+S.WIFI=1"/"=0" switch the
// radio and answer "AT-S.ERROR:17:..."/"AT-S.ERROR:18:..." when it is on/off already.
// "+WIND:<n>:<text>" indications come by themselves. The escape "at+s." returns from
// data mode with "+WIND:59:Back to Command Mode" and is taken in silently in command mode.
// The SSID query "AT+S.SSIDTXT" is answered "AT-S.Network:<ssid>" (not shown in the
// manual; the configurator takes the SSID after "twork:").

#include "sim/modules/SpwfModule.h"

namespace sim {

class Spwf04Module : public SpwfModule {
 public:
  // `boot_banner`: the power-on indications reach the line (a module wired directly).
  explicit Spwf04Module(bool boot_banner = false, Clock::time_point boot = Clock::now());

  static constexpr std::string_view kMacAddress = "00:80:E1:B8:01:2F";

 private:
  void InitCommands();
  std::string SwitchRadio(bool on);

  bool radio_on_ = true;
};

}  // namespace sim
