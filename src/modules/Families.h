#pragma once

// Every module family the program knows: its driver and its page, created once and
// registered in the main window's driver table by family code.

#include <memory>
#include <vector>

#include "wifi/ModuleDriver.h"

namespace app {
class MainForm;
}

namespace modules {

class Families {
 public:
  explicit Families(app::MainForm& form);
  ~Families();

 private:
  template <typename Driver, typename Page>
  void Register(app::MainForm& form, int module_type);

  std::vector<std::unique_ptr<wifi::ModuleDriver>> drivers_;
  std::vector<std::unique_ptr<wifi::ModulePage>> pages_;
};

}  // namespace modules
