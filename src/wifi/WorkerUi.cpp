/*
 * Passes the worker's two UI actions on to the main window's module-name label and its module tab
 * set.
 */
#include "wifi/WorkerUi.h"

#include "ui/Controls.h"

namespace wifi {

void ControlsWorkerUi::ShowModuleName(const std::string& name, ui::Colour colour) {
  module_type_.set_text(name);
  module_type_.set_colour(colour);
}

void ControlsWorkerUi::SelectModulePage(const std::string& page_name) {
  modules_tab_.select(page_name);
}

}  // namespace wifi
