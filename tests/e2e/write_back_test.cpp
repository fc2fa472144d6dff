// Values exactly as the module holds them, for every family: a module read and its page
// written back unchanged keeps its stored configuration byte for byte (pass phrases aside:
// no module reads them back, so the page cannot hold them; and the few settings every
// write sets for the terminal's use, whatever the page shows). The SPWF answers its SSID with
// a blank after the colon here, a form the blank must not become part of.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "sim/modules/Bw16Module.h"
#include "sim/modules/Esp8266Module.h"
#include "sim/modules/NinaWModule.h"
#include "sim/modules/Spwf01Module.h"
#include "sim/modules/Spwf04Module.h"
#include "sim/modules/Xb24Module.h"
#include "support/FaultFixture.h"

namespace {


// A module made for the test and what it keeps stored, as one comparable text.
struct Made {
  std::unique_ptr<sim::ModuleEmulator> module;
  std::function<std::string()> stored;
};

struct FamilyCase {
  const char* name;
  int speedup;
  std::function<Made()> make;
};

void PrintTo(const FamilyCase& c, std::ostream* out) { *out << c.name; }

std::string Text(const sim::SpwfModule::Variables& variables, const std::string& ssid) {
  std::ostringstream out;
  for (const auto& [name, value] : variables) {
    if (name != "wifi_wpa_psk_text") out << name << '=' << value << '\n';
  }
  out << "ssid=" << ssid << '\n';
  return out.str();
}

template <typename Module>
Made Spwf() {
  auto module = std::make_unique<Module>(true);
  module->set_blank_after_colon(true);
  auto* m = module.get();
  return {std::move(module), [m] { return Text(m->SavedConfiguration(), m->SavedSsid()); }};
}

Made Esp8266() {
  auto config = sim::Esp8266Module::FactoryConfig();
  config.mode = 3;
  config.join_ssid = "zelpo-k";
  config.soft_ap.ssid = "KR-210";
  auto module = std::make_unique<sim::Esp8266Module>(config, sim::Esp8266Module::Durations{});
  auto* m = module.get();
  return {std::move(module), [m] {
            auto c = m->stored();
            c.join_pass_phrase.clear();
            c.soft_ap.pass_phrase.clear();
            std::ostringstream out;
            out << c.mode << ' ' << c.join_ssid << ' ' << c.auto_connect << ' ' << c.soft_ap.ssid
                << ' ' << c.soft_ap.channel << ' ' << c.soft_ap.encryption << ' '
                << c.soft_ap.max_connections << ' ' << c.soft_ap.ssid_hidden << ' ' << c.dhcp << ' '
                << c.station.ip << ' ' << c.station.gateway << ' ' << c.station.netmask << ' '
                << c.soft_ap_address.ip << ' ' << c.soft_ap_address.gateway << ' '
                << c.soft_ap_address.netmask;
            return out.str();
          }};
}

Made NinaW() {
  auto config = sim::NinaWConfiguration::InTerminal();
  config.station.ssid = "zelpo-k";
  config.host_name = "Crane-7";
  config.access_point.ssid = "Crane-7";
  auto module = std::make_unique<sim::NinaWModule>(sim::ModuleEmulator::Clock::now(), config);
  auto* m = module.get();
  return {std::move(module), [m] {
            const auto c = m->stored();
            const auto& s = c.station;
            const auto& a = c.access_point;
            std::ostringstream out;
            for (const std::string* field :
                 {&s.active, &s.ssid, &s.authentication, &s.ipv4_mode, &s.address, &s.mask,
                  &s.gateway, &a.active, &a.ssid, &a.channel, &a.encryption, &a.authentication,
                  &a.address, &a.mask, &a.gateway, &a.dhcp_server, &c.host_name, &c.tcp_links,
                  &c.start_mode, &c.server_type, &c.server_port, &c.server_option}) {
              out << *field << '|';
            }
            return out.str();
          }};
}

Made Xb24() {
  auto module = std::make_unique<sim::Xb24Module>();
  auto* m = module.get();
  return {std::move(module), [m] {
            std::ostringstream out;
            // Left out: what every write sets for the terminal whatever the page shows (the
            // node identifier, the station role "ATCE 2", the server time-out).
            for (const char* name : {"CH", "BR", "DL", "MY", "MK", "GW", "DE", "C0", "DD", "ID",
                                     "AH", "IP", "MA", "EE", "TM"}) {
              out << name << '=' << m->Saved(name) << '\n';
            }
            return out.str();
          }};
}

Made Bw16() {
  sim::Bw16Config config;
  config.join_ssid = "zelpo-k";
  config.join_pass_phrase = "velotrandem4k";
  auto module = std::make_unique<sim::Bw16Module>(config);
  auto* m = module.get();
  return {std::move(module), [m] {
            const auto c = m->config();
            std::ostringstream out;
            // Left out: the BLE mode every write sets ("AT+BLEMODE=9").
            out << c.wifi_mode << ' ' << c.auto_connect << ' ' << c.country
                << ' ' << c.station_dhcp << ' ' << c.station_address << ' ' << c.station_mask << ' '
                << c.station_gateway << ' ' << c.join_ssid << ' ' << c.ap_ssid << ' '
                << c.ap_channel << ' ' << c.ap_fifth_field << ' ' << c.ap_hidden << ' ' << c.ap_mac
                << ' ' << c.station_mac;
            return out.str();
          }};
}

class WriteBackTest : public test::FaultTest, public ::testing::WithParamInterface<FamilyCase> {
 protected:
  void SetUp() override {
    test::FaultTest::SetUp();
    ui::timing::set_speedup(GetParam().speedup);
  }
};

TEST_P(WriteBackTest, AnUnchangedPageWrittenBackChangesNothingStored) {
  Made made = GetParam().make();
  const auto stored = made.stored;
  const std::string before = stored();
  StartTerminal(std::move(made.module), true);
  ASSERT_NO_FATAL_FAILURE(OpenForm());
  ASSERT_EQ(Operate(form->controls.ReadButton), kRead);
  ASSERT_EQ(Operate(form->controls.WriteButton), kWritten);
  EXPECT_EQ(stored(), before);
}

INSTANTIATE_TEST_SUITE_P(Families, WriteBackTest,
                         ::testing::Values(FamilyCase{"Spwf01", 8, Spwf<sim::Spwf01Module>},
                                           FamilyCase{"Spwf04", 8, Spwf<sim::Spwf04Module>},
                                           FamilyCase{"Esp8266", 8, Esp8266},
                                           FamilyCase{"NinaW", 4, NinaW},
                                           FamilyCase{"Xb24", 4, Xb24},
                                           FamilyCase{"Bw16", 4, Bw16}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
