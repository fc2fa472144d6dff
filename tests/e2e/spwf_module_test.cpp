// The SPWF module emulators on their own: the reply forms of each generation, command and
// data modes, the stored configuration.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sim/modules/Spwf01Module.h"
#include "sim/modules/Spwf04Module.h"

namespace {

using Clock = sim::ModuleEmulator::Clock;

// One scripted step: the text handed to the module and the exact reply Receive must return in that
// same call. An empty answer means nothing comes back at once.
struct Exchange {
  std::string sent;
  std::string answer;
};

// Latency is set to zero first, so each Receive returns its reply at once instead of leaving it
// for Poll. The sent text is added to any failure message, so a mismatch names its step.
void Play(sim::SpwfModule& module, const std::vector<Exchange>& exchanges) {
  module.set_reply_latency(std::chrono::microseconds(0));
  for (const auto& e : exchanges) {
    EXPECT_EQ(module.Receive(e.sent, Clock::now()), e.answer) << e.sent;
  }
}

// SPWF01 forms: bare ERROR lines for unknown names, out-of-range values and unknown commands. A
// lone escape in command mode gets no answer. The escape after data brings the module back with an
// indication. AT&F replaces what AT&W saved.
TEST(Spwf01Emulator, AnswersInItsFormsAndKeepsWhatIsSaved) {
  sim::Spwf01Module module;
  Play(module, {
      {"AT+S.GCFG=wifi_mode\r", "#  wifi_mode = 1\r\n\r\nOK\r\n"},
      {"AT+S.GCFG=no_such\r", "\r\nERROR: Invalid argument\r\n"},
      {"AT+S.SCFG=wifi_channelnum,15\r", "\r\nERROR: Invalid argument\r\n"},
      {"AT+S.SCFG=wifi_wpa_psk_text,a,b\r", "\r\nOK\r\n"},
      {"AT+S.SSIDTXT=Net\r", "\r\nOK\r\n"},
      {"AT+S.SSIDTXT\r", "#  Network:Net\r\n\r\nOK\r\n"},
      {"AT+S.WCFG\r", "\r\nERROR: Command not found\r\n"},
      {"at+s.", ""},  // the escape in command mode: no answer
      {"AT&W\r", "\r\nOK\r\n"},
      {"AT+S.\r", "\r\nOK\r\n"},  // to data mode
      {"AT+S.GCFG=wifi_mode\r", ""},  // data now
      {"xyat+s.", "+WIND:59:Back to Command Mode\r\n"},
      {"AT+S.STS=ip_ipaddr\r", "#  ip_ipaddr = 192.168.1.117\r\n\r\nOK\r\n"},
  });
  // The value after the name keeps its own comma: "a,b" is stored whole.
  EXPECT_EQ(module.SavedConfiguration().at("wifi_wpa_psk_text"), "a,b");
  EXPECT_EQ(module.SavedSsid(), "Net");
  // After AT&F both the pass phrase and the SSID read back as their factory values, not "a,b" and
  // "Net".
  Play(module, {{"AT&F\r", "\r\nOK\r\n"}, {"AT+S.GCFG=wifi_wpa_psk_text\r",
                                           "#  wifi_wpa_psk_text = anylonglivedkey\r\n\r\nOK\r\n"}});
  EXPECT_EQ(module.SavedSsid(), "ST_SPWF01");
}

// SPWF04 forms carry numbered errors, and AT&W is unknown here. WCFG saves what was set before it,
// so after SCFG wifi_mode 3, WCFG, then SCFG wifi_mode 2, the restart brings back 3.
TEST(Spwf04Emulator, AnswersInItsFormsAndRestartsWithWhatWasSaved) {
  sim::Spwf04Module module;
  Play(module, {
      {"AT+S.GCFG=wifi_mode\r", "AT-S.Var:wifi_mode=1\r\nAT-S.OK\r\n"},
      {"AT+S.WIFI=1\r", "AT-S.ERROR:17:Radio already on\r\n"},
      {"AT+S.WIFI=0\r", "AT-S.OK\r\n"},
      {"AT+S.WIFI=0\r", "AT-S.ERROR:18:Radio already off\r\n"},
      {"AT+S.SCFG=ip_use_dhcpc,0\r", "AT-S.OK\r\n"},
      {"AT+S.SCFG=ip_ipaddr,10.0.0.300\r", "AT-S.ERROR:2:Invalid parameter\r\n"},
      {"AT+S.SCFG=wifi_mode,3\r", "AT-S.OK\r\n"},
      {"AT+S.WCFG\r", "AT-S.OK\r\n"},
      {"AT+S.SCFG=wifi_mode,2\r", "AT-S.OK\r\n"},
      {"AT&W\r", "AT-S.ERROR:1:Command not found\r\n"},
      {"AT+S.SSIDTXT\r", "AT-S.Network:ST_SPWF04\r\nAT-S.OK\r\n"},
      {"AT+S.STS=ip_ipaddr\r", "AT-S.Var:ip_ipaddr=192.168.0.50\r\nAT-S.OK\r\n"},
  });
  // Only the start of the restart reply is pinned. rfind with position 0 is a prefix test, equal
  // to 0 only when the text begins with the indication.
  const std::string restart = module.Receive("AT+S.RESET\r", Clock::now());
  EXPECT_EQ(restart.rfind("+WIND:2:Reset\r\n", 0), 0u);
  Play(module, {{"AT+S.GCFG=wifi_mode\r", "AT-S.Var:wifi_mode=3\r\nAT-S.OK\r\n"}});
}

// With the default latency, Receive returns nothing and the reply waits for Poll. NextDue gives
// the time it becomes due, here at most 10 ms after the command.
TEST(SpwfEmulator, AnswersLateAndFallsSilentWhenTold) {
  sim::Spwf04Module module;
  const auto now = Clock::now();
  EXPECT_EQ(module.Receive("AT\r", now), "");  // answered after its latency
  EXPECT_LE(module.NextDue(), now + std::chrono::milliseconds(10));
  EXPECT_EQ(module.Poll(now + std::chrono::seconds(1)), "AT-S.OK\r\n");
  module.set_reply_latency(std::chrono::microseconds(0));
  module.set_wind_noise(true);
  // With noise on, an indication lands between the variable line and the final OK of one reply.
  EXPECT_EQ(module.Receive("AT+S.GCFG=wifi_mode\r", now),
            "AT-S.Var:wifi_mode=1\r\n+WIND:33:WiFi Network Lost\r\nAT-S.OK\r\n");
  // One more command is answered after this call, then the module stays silent.
  module.FallSilentAfter(1);
  EXPECT_EQ(module.Receive("AT\r", now), "AT-S.OK\r\n");
  EXPECT_EQ(module.Receive("AT\r", now), "");
}

}  // namespace
