#include "modules/Families.h"

#include "app/MainForm.h"
// Family headers, one line each, in family-code order.
#include "modules/xb24/Xb24Page.h"
#include "modules/esp8266/Esp8266Page.h"
#include "modules/spwf/SpwfPage.h"
#include "modules/ninaw/NinaWPage.h"
#include "modules/bw16/Bw16Driver.h"
#include "modules/bw16/Bw16Page.h"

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
  Register<xb24::Xb24Driver, xb24::Xb24Page>(form, wifi::kXB24);
  Register<esp8266::Esp8266Driver, esp8266::Esp8266Page>(form, wifi::kESP8266);
  Register<spwf::SpwfDriver, spwf::SpwfPage>(form, wifi::kSPWF);
  Register<modules::ninaw::NinaWDriver, modules::ninaw::NinaWPage>(form, wifi::kNINA_W);
  Register<bw16::Bw16Driver, bw16::Bw16Page>(form, wifi::kBW16);
}

Families::~Families() = default;

}  // namespace modules
