#pragma once

// The main window's model with one module family's page and driver as the window
// registered them, on fake port lists and a port outside them: no device is touched.
// A page test derives its own rig from it and adds the page's own steps.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "FakePortSource.h"
#include "app/MainForm.h"
#include "app/Settings.h"
#include "ui/HeadlessHost.h"
#include "wifi/ModuleTypes.h"

namespace testing_support {

// Presets with only the maker's network pass phrase (none: the preset file lacks it).
inline app::Presets MakerPresets(std::optional<std::string> pass_phrase) {
  app::Presets presets;
  presets.MakerNetworkPassPhrase = std::move(pass_phrase);
  return presets;
}

template <typename Page, typename Driver>
struct FamilyPageRig {
  FamilyPageRig(wifi::ModuleType family, app::Presets presets,
                app::TProgramSettings window_settings = {})
      : settings(std::move(window_settings)) {
    settings.ComPortNumber = kNoSuchPort;
    form = std::make_unique<app::MainForm>(host, settings, std::make_unique<FakePortSource>(ports),
                                           std::move(presets));
    page = dynamic_cast<Page*>(form->drivers.Page(family));
    driver = dynamic_cast<Driver*>(form->drivers.Driver(family));
    host.reset_beeps();  // only the page's own beeps count
  }

  static constexpr std::int32_t kNoSuchPort = 200;  // outside the port map

  ui::HeadlessHost host;
  app::TProgramSettings settings;
  std::shared_ptr<FakePortSource::Data> ports = std::make_shared<FakePortSource::Data>();
  std::unique_ptr<app::MainForm> form;
  Page* page = nullptr;
  Driver* driver = nullptr;
};

}  // namespace testing_support
