#pragma once

// The "BW16 Ai-Thinker" page: shows what a read returned and turns the operator's edits
// into the write table. Runs on the UI thread.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modules/bw16/Bw16Controls.h"
#include "wifi/ModuleDriver.h"

namespace app {
class MainForm;
}

namespace modules::bw16 {

class Bw16Driver;

class Bw16Page : public wifi::ModulePage {
 public:
  Bw16Page(app::MainForm& form, Bw16Driver& driver);

  // Layout() is in Bw16PageLayout.cpp.
#include "modules/PageHooks.inc"

  Bw16Controls controls;

 private:
  // Every control the operator edits: disabled by LockPage, enabled by UnlockPage.
  std::vector<ui::Control*> Editors();
  void ResetMarks();
  // Every list back to its empty first entry.
  void UnselectLists();
  void ShowStation();
  void ShowChannelOfJoinedNetwork();
  void ShowLists();

  // CollectPage's parts; each fills its write row.
  std::string CollectNetworkType();
  void CollectAccessPoint();
  void CollectStationAddressing();
  void CollectJoin();
  // An edit's text as a write argument: an empty field takes the fallback (written back,
  // red, into the shown slot); a field that cannot be sent turns red with a beep.
  std::optional<std::string> Argument(ui::Edit& field, std::string_view fallback,
                                      std::size_t shown_slot);
  // A pass phrase: an empty field takes the preset default pass phrase.
  std::optional<std::string> PassPhraseArgument(ui::Edit& field, std::size_t shown_slot);
  void MarkDefaulted(ui::Control& field, std::size_t shown_slot, std::string_view wire_value);

  app::MainForm& form_;
  Bw16Driver& driver_;
  // The maker's pass phrase was missing when the page was preset: its field stays red.
  bool preset_pass_phrase_missing_ = false;
};

}  // namespace modules::bw16
