#include "modules/Families.h"

#include "app/MainForm.h"
// Family headers, one line each, in family-code order.
// family-include: XB24
// family-include: ESP8266
// family-include: SPWF
// family-include: NINA-W
// family-include: BW16

namespace modules {

// Each family's page gets the window (its controls, the host, the presets) and its own
// driver, whose value stores the page shows and fills.
template <typename Driver, typename Page>
void Families::Register(app::MainForm& form, int module_type) {
  auto driver = std::make_unique<Driver>();
  auto page = std::make_unique<Page>(form, *driver);
  form.drivers.SetDriver(module_type, driver.get());
  form.drivers.SetPage(module_type, page.get());
  drivers_.push_back(std::move(driver));
  pages_.push_back(std::move(page));
}

Families::Families([[maybe_unused]] app::MainForm& form) {
  // family-register: XB24
  // family-register: ESP8266
  // family-register: SPWF
  // family-register: NINA-W
  // family-register: BW16
}

Families::~Families() = default;

}  // namespace modules
