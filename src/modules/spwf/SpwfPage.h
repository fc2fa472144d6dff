#pragma once

// The SPWF parameter page ("SPWF0X"): what a read found, what a write sends, and the
// maker's network.

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "modules/spwf/SpwfDriver.h"
#include "modules/spwf/SpwfPageControls.h"
#include "ui/Controls.h"
#include "wifi/ModuleDriver.h"

namespace app {
class MainForm;
}

namespace modules::spwf {

class SpwfPage : public wifi::ModulePage {
 public:
  SpwfPage(app::MainForm& form, SpwfDriver& driver);

#include "modules/PageHooks.inc"

  // The controls by name; the kind must match the description.
  ui::Edit& edit(SpwfControl control);
  ui::ComboBox& list(SpwfControl control);
  ui::Label& value(SpwfControl control);
  // The caption label of a control (null when it has none).
  ui::Label* label(SpwfControl control) { return labels_.at(control).get(); }

 private:
  void FillList(SpwfControl control, std::span<const ListItem> items);
  // The list item whose code equals the text (item 0 when none does).
  void SelectByCode(SpwfControl control, std::span<const ListItem> items, const std::string& code);
  // The item for a read number: 0..n-1 select items 1..n, anything else item 0.
  void SelectByNumber(SpwfControl control, const std::string& text);
  void ShowText(SpwfControl control, std::size_t read_index);
  // The field's text for a command line (Windows-1251), or nothing when the field is
  // refused: red, a beep, and its entry is not sent.
  std::optional<std::string> LineText(SpwfControl control);
  void SetEditorsEnabled(bool enabled);

  app::MainForm& form_;
  SpwfDriver& driver_;
  std::array<std::unique_ptr<ui::Control>, kControlCount> controls_;
  std::array<std::unique_ptr<ui::Label>, kControlCount> labels_;
};

}  // namespace modules::spwf
