#include "monitor/SaveCommand.h"

#include <utility>

#include "ui/FileSave.h"

namespace monitor {

SaveCommand::SaveCommand(const std::string& name, TextSource text)
    : Button(name, "Сохранить…", "Сохранить обмен в текстовый файл (UTF-8)"),
      Status(name + "Status"),
      text_(std::move(text)) {
  Button.on_click = [this] {
    if (!chooser_) return;
    if (const auto path = chooser_()) SaveTo(*path);
  };
}

bool SaveCommand::SaveTo(const std::string& path) {
  std::string error;
  // The exchange may name networks and hosts: the file is the operator's alone.
  if (ui::SaveFileAtomically(path, text_(), /*private_to_owner=*/true, &error)) {
    Status.set_hint({});
    Status.set_text("Сохранено: " + path);
    return true;
  }
  Status.set_hint(error);
  Status.set_text("Не удалось сохранить: " + error);
  return false;
}

}  // namespace monitor
