/*
 * Turns a family code into two names: the one shown for the module and the one of its tab page.
 * They differ for SPWF, and for codes outside 1 to 5, which give an empty display name but the
 * "XB24" page.
 */
#include "wifi/ModuleTypes.h"

namespace wifi {

std::string ModuleDisplayName(int module_type, bool spwf04) {
  switch (module_type) {
    case kXB24: return "XB24";
    case kESP8266: return "ESP8266";
    // The SPWF display name depends on the flag; the page name does not.
    case kSPWF: return spwf04 ? "SPWF04" : "SPWF01";
    case kNINA_W: return "NINA-W";
    case kBW16: return "BW16 Ai-Thinker";
    default: return {};
  }
}

std::string ModulePageName(int module_type) {
  switch (module_type) {
    case kESP8266: return "ESP8266";
    case kSPWF: return "SPWF0X";
    case kNINA_W: return "NINA-W";
    case kBW16: return "BW16 Ai-Thinker";
    default: return "XB24";
  }
}

}  // namespace wifi
