#pragma once

// "Сохранить…" of the monitor windows: asks the window for a file name, writes the text as
// it stands at that moment (UTF-8, whole or not at all, readable by its owner only), and
// tells the outcome in a label of the window.

#include <functional>
#include <optional>
#include <string>

#include "ui/Controls.h"

namespace monitor {

class SaveCommand {
 public:
  // The file name the operator chose; nothing when they cancelled.
  using PathChooser = std::function<std::optional<std::string>()>;
  using TextSource = std::function<std::string()>;

  // `name`: the button's control name; the label is `name` + "Status".
  SaveCommand(const std::string& name, TextSource text);

  // The toolkit's file dialog; without one the button does nothing.
  void SetPathChooser(PathChooser chooser) { chooser_ = std::move(chooser); }
  // Writes the text to `path`; true when it is there whole.
  bool SaveTo(const std::string& path);

  ui::Button Button;
  ui::Label Status;

 private:
  TextSource text_;
  PathChooser chooser_;
};

}  // namespace monitor
