/*
 * Describes the page as three untitled groups of rows, each row pairing a label control with the
 * control it names. The three version rows have no label control and carry their caption text as a
 * third element instead. The controls placed here are those the page fills, so a control added to
 * Show or Collect also needs a row here to be visible.
 */
#include "modules/bw16/Bw16Page.h"

namespace modules::bw16 {

// Three columns: the module, the network it joins, the access point it opens. The
// encryption row shows the indicator: the list it stands for stays hidden.
ui::PageLayout Bw16Page::Layout() {
  auto& c = controls;
  return {
      .groups = {
          {.title = "",
           .rows = {{nullptr, &c.Ai_Thinker_BW16_AT_Version, "Версия AT:"},
                    {nullptr, &c.Ai_Thinker_BW16_SDK_Version, "Версия SDK:"},
                    {nullptr, &c.Ai_Thinker_BW16_FIRM_Version, "Версия FirmWare:"},
                    {&c.Ai_Thinker_BW16_MacAddressLabel, &c.Ai_Thinker_BW16_MacAddress},
                    {&c.Ai_Thinker_BW16_NetWorkTypeLabel, &c.Ai_Thinker_BW16_NetWorkType}}},
          {.title = "",
           .rows = {{&c.Ai_Thinker_BW16_STA_SSIDLabel, &c.Ai_Thinker_BW16_STA_SSID},
                    {&c.Ai_Thinker_BW16_STA_SecurityKeyLabel, &c.Ai_Thinker_BW16_STA_SecurityKey},
                    {&c.Ai_Thinker_BW16_STA_FreqChannelLabel, &c.Ai_Thinker_BW16_STA_FreqChannel},
                    {&c.Ai_Thinker_BW16_STA_AddressingLabel, &c.Ai_Thinker_BW16_STA_Addressing},
                    {&c.Ai_Thinker_BW16_STA_NetWorkAddressLabel,
                     &c.Ai_Thinker_BW16_STA_NetWorkAddress},
                    {&c.Ai_Thinker_BW16_STA_NetWorkMaskLabel, &c.Ai_Thinker_BW16_STA_NetWorkMask},
                    {&c.Ai_Thinker_BW16_STA_GatewayLabel, &c.Ai_Thinker_BW16_STA_Gateway}}},
          {.title = "",
           .rows = {{&c.Ai_Thinker_BW16_AP_SSIDLabel, &c.Ai_Thinker_BW16_AP_SSID},
                    {&c.LabelAi_Thinker_BW16_AP_SecurityKey, &c.Ai_Thinker_BW16_AP_SecurityKey},
                    {&c.LabelAi_Thinker_BW16_AP_FreqChannel, &c.Ai_Thinker_BW16_AP_FreqChannel},
                    {&c.Ai_Thinker_BW16_AP_AddressingLabel, &c.Ai_Thinker_BW16_AP_Addressing},
                    {&c.Ai_Thinker_BW16_AP_NetWorkAddressLabel,
                     &c.Ai_Thinker_BW16_AP_NetWorkAddress},
                    {&c.Ai_Thinker_BW16_AP_EncryptionLabel,
                     &c.Ai_Thinker_BW16_AP_Encryption_Indicator}}},
      }};
}

}  // namespace modules::bw16
