/*
 * Sends the two restart lines, each logged to the exchange text first, with pauses of 150 and 300.
 * Only the second send decides the result.
 */
#include "wifi/RestartSequence.h"

#include "wifi/WiFiThread.h"

namespace wifi {

bool SendRestartSequence(WiFiThreadType& worker) {
  constexpr const char* kAutoConnect = "AT+CWAUTOCONN=1\r\n";
  constexpr const char* kRestart = "AT+RST\r\n";
  worker.AppendExchangeText(kAutoConnect);
  worker.SendCommandLineTimed(kAutoConnect, 150, false, false);
  worker.AppendExchangeText(kRestart);
  return worker.SendCommandLineTimed(kRestart, 300, false, false);
}

}  // namespace wifi
