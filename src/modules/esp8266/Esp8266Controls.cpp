/*
 * Builds caption texts for the ESP8266 page's controls.
 */
#include "modules/esp8266/Esp8266Controls.h"

namespace modules::esp8266 {

std::string ChannelCaption(int channel) {
  // Channel 1 gives 2412 МГц, and channel 13 gives 2472.
  return "№" + std::to_string(channel) + ": " + std::to_string(2407 + 5 * channel) + " МГц";
}

ui::Label MakeCaption(const ControlDescription& s) {
  const std::string_view hint = s.label_hint.empty() ? s.hint : s.label_hint;
  return ui::Label(std::string(s.label), std::string(s.caption), std::string(hint));
}

}  // namespace modules::esp8266
