#pragma once

// The "ESP8266" page of the module notebook: what a read found, and what a write will
// send. It keeps nothing of its own: it shows the driver's read-value store and fills
// its write-value store.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modules/esp8266/Esp8266Controls.h"
#include "modules/esp8266/Esp8266Driver.h"
#include "wifi/ModuleDriver.h"

namespace app {
class MainForm;
}

namespace modules::esp8266 {

class Esp8266Page : public wifi::ModulePage, public Esp8266Controls {
 public:
  Esp8266Page(app::MainForm& form, Esp8266Driver& driver);

  void InitPage() override;
  void ClearPage() override;
  void ShowPage() override;
  void LockPage() override;
  void UnlockPage() override;
  void PresetPage() override;   // Esp8266PageWrite.cpp
  void CollectPage() override;  // Esp8266PageWrite.cpp
  ui::PageLayout Layout() override;

 private:
  // The fifteen editors the page locks and unlocks.
  std::vector<ui::Control*> Editors();
  // The edits whose text goes into a command line between quotes.
  std::vector<ui::Edit*> QuotedEdits();

  // An edit's text as a quoted argument (`when_empty` stands in for an empty edit); a
  // text the line cannot carry is refused: the edit turns red and the program beeps.
  std::optional<std::string> Argument(ui::Edit& edit, std::string_view when_empty);
  void CollectSoftAp(WriteArgument& argument);
  void CollectSoftApAddress(WriteArgument& argument);
  void CollectStationAddress(WriteArgument& argument);
  void CollectJoin(WriteArgument& argument);
  // A pass phrase from the presets file into an edit; red when the file has none.
  void FillPassPhrase(ui::Edit& edit, const std::optional<std::string>& preset);

  app::MainForm& form_;
  Esp8266Driver& driver_;
};

}  // namespace modules::esp8266
