#pragma once

namespace wifi {

class WiFiThreadType;

// Restarts a module stuck in a long command: "AT+CWAUTOCONN=1", then "AT+RST". Sent
// whatever the family, from the UI thread when a reply wait had to be aborted. True when
// the last line was sent.
bool SendRestartSequence(WiFiThreadType& worker);

}  // namespace wifi
