// An XB24 configured end to end: the main window model on a real port, a simulated XB24
// on the other end of a pseudo-terminal (directly, or behind a simulated terminal's
// pass-through), read, written, read back, reset and given the maker's network.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <string>

#include "modules/xb24/Xb24Page.h"
#include "sim/modules/Xb24Module.h"
#include "support/WindowFixture.h"
#include "ui/Text.h"

namespace {

using namespace std::chrono_literals;
using modules::xb24::Xb24Page;

constexpr std::uint32_t kSerial = 123456;  // 1E240
constexpr auto kPatience = 40s;  // a bound for hung tests, never reached when all is well
// The "+++" answer comes 0.2 s nominal before the detection looks for it: at this speed
// that leaves 67 ms for a busy machine to deliver it.
constexpr int kSpeedup = 3;

constexpr const char* kAccessPointRefused = "  Тип сети \"Access Point\" (точка доступа) невозможен";

std::string Wire(const std::string& utf8) { return ui::text::utf8_to_cp1251(utf8).value(); }

class Xb24DialogueTest : public test::WindowTest {
 protected:
  Xb24DialogueTest() : WindowTest({kSpeedup, kPatience, 19200, 4}) {}

  void Start(bool direct, bool access_point_supported = true) {
    auto xb24 = std::make_unique<sim::Xb24Module>();
    xb24->set_access_point_supported(access_point_supported);
    module = xb24.get();
    auto config = TerminalConfigFor(direct);
    config.serial_number = kSerial;
    // An XB24 write gets no budget beyond the 10 s of the pass-through: a terminal that
    // hands the line over for exactly as long may still own it when the window's first
    // poll after the write goes out. Ours gives it back a little earlier.
    config.pass_through = 9000ms;
    StartSimulator(std::move(xb24), config);
    app::Presets presets;
    presets.MakerNetworkPassPhrase = "velotrandem4k";
    ASSERT_NO_FATAL_FAILURE(StartWindow(presets));
    ASSERT_NO_FATAL_FAILURE(FindPage(wifi::kXB24, page));
    if (!direct) {
      ASSERT_EQ(form->controls.SerialNumber.text(), std::to_string(kSerial));
    }
  }

  // What the last operation found, sent and received: shown when an operation ends
  // otherwise than expected.
  std::string Dialogue() {
    auto& replies = form->engine.replies;
    std::scoped_lock lock(replies.ExchangeLock);
    std::string text = "module type " + std::to_string(form->engine.ModuleType.load()) + "\nsent: ";
    text.append(form->worker().ExchangeText.data(), form->worker().ExchangeTextLength);
    text += "\nreceived: ";
    text.append(reinterpret_cast<const char*>(replies.ReplyBuffer.data()), replies.ReplyCount);
    for (char& ch : text) {
      if (ch == '\r') ch = '|';
    }
    return text;
  }

  sim::Xb24Module* module = nullptr;  // owned by the terminal
  Xb24Page* page = nullptr;
};

TEST_F(Xb24DialogueTest, ReadWriteReadBackAndReset) {
  ASSERT_NO_FATAL_FAILURE(Start(true));
  auto& c = form->controls;
  Xb24Page& p = *page;

  ASSERT_EQ(Operate(c.ReadButton), kRead) << Dialogue();
  EXPECT_EQ(p.MacAddress.text(), "00-13-A2-40-B7-C8");
  EXPECT_EQ(p.DestinationPort.text(), "9750");
  EXPECT_EQ(p.NetWorkType.selected_text(), "Infrastructure");
  EXPECT_EQ(p.IpAddressing.selected_text(), "DHCP");
  EXPECT_EQ(p.WiFiFirmware.text(), "202D");
  EXPECT_EQ(p.SSID.text(), "");
  EXPECT_TRUE(p.SSID.enabled());

  p.NetWorkType.user_select(modules::xb24::kCreatorItem);
  p.FreqChannel.user_select(6);
  p.IpAddressing.user_select(modules::xb24::kStaticItem);
  p.Encryption.user_select(modules::xb24::kWpa2Item);
  p.IpNetWorkAddress.user_edit("192.168.10.5");
  p.IpAddressMask.user_edit("255.255.255.0");
  p.IpGatewayAddress.user_edit("192.168.10.1");
  p.SSID.user_edit("Склад 2");
  p.SecurityKey.user_edit("pass word");
  p.NodeIdentifier.user_edit("Весы 1");
  p.DestinationPort.user_edit("5000");
  p.SerialServicePort.user_edit("70000");
  ASSERT_EQ(Operate(c.WriteButton), kWritten) << Dialogue();
  EXPECT_EQ(p.SerialServicePort.text(), "9750");
  const std::pair<const char*, std::string> saved[] = {
      {"ID", Wire("Склад 2")}, {"PK", "pass word"}, {"NI", Wire("Весы 1")}, {"AH", "1"},
      {"CE", "2"},             {"CH", "6"},         {"BR", "1"},            {"MA", "1"},
      {"MY", "192.168.10.5"},  {"GW", "192.168.10.1"}, {"DE", "1388"},      {"C0", "2616"},
      {"EE", "2"},             {"TS", "32"},
  };
  for (const auto& [name, value] : saved) {
    EXPECT_EQ(module->Saved(name), value) << name;
    EXPECT_EQ(module->Applied(name), value) << name;
  }

  p.ClearPage();
  ASSERT_EQ(Operate(c.ReadButton), kRead) << Dialogue();
  EXPECT_EQ(p.SSID.text(), "Склад 2");
  EXPECT_EQ(p.SecurityKey.text(), "");  // the module never shows it
  EXPECT_EQ(p.NodeIdentifier.text(), "Весы 1");
  EXPECT_EQ(p.NetWorkType.selected_text(), "Creator");
  EXPECT_EQ(p.FreqChannel.selected_text(), "№6: 2437 МГц");
  EXPECT_TRUE(p.FreqChannel.enabled());
  EXPECT_EQ(p.IpAddressing.selected_text(), "Static");
  EXPECT_EQ(p.IpNetWorkAddress.text(), "192.168.10.5");
  EXPECT_EQ(p.DestinationPort.text(), "5000");
  EXPECT_EQ(p.Encryption.selected_text(), "WPA2");

  host.queue_answer(true);
  ASSERT_EQ(Operate(c.ReSetWiFiButton), kReset) << Dialogue();
  EXPECT_EQ(module->Saved("ID"), "");
  EXPECT_EQ(module->Saved("AH"), "2");
  EXPECT_EQ(module->Saved("DE"), "2616");
}

TEST_F(Xb24DialogueTest, MakersNetworkThenAnAccessPointRefusedThenARefusedLine) {
  ASSERT_NO_FATAL_FAILURE(Start(false, false));
  auto& c = form->controls;
  // "ATCE" answering "ERROR" does not spoil the read.
  ASSERT_EQ(Operate(c.ReadButton), kRead) << Dialogue();
  EXPECT_EQ(page->NetWorkType.selected_text(), "Infrastructure");

  ASSERT_TRUE(c.SetZelpo_K_Button.enabled());
  c.SetZelpo_K_Button.click();
  EXPECT_EQ(page->SSID.text(), "zelpo-k");
  EXPECT_EQ(page->SecurityKey.text(), "velotrandem4k");
  ASSERT_EQ(Operate(c.WriteButton), kWritten) << Dialogue();
  const std::pair<const char*, const char*> saved[] = {
      {"ID", "zelpo-k"}, {"PK", "velotrandem4k"}, {"NI", "KR-210.30WIFI"}, {"AH", "2"},
      {"IP", "1"},       {"MA", "0"},             {"EE", "2"},            {"DD", "1E240"},
      {"MY", "0.0.0.0"},  // DHCP: the own address is not sent
  };
  for (const auto& [name, value] : saved) EXPECT_EQ(module->Saved(name), value) << name;

  page->NetWorkType.user_select(modules::xb24::kAccessPointItem);
  ASSERT_EQ(Operate(c.WriteButton), kAccessPointRefused) << Dialogue();
  EXPECT_EQ(c.WiFiMessage.colour(), ui::colour::Red);
  EXPECT_EQ(module->Saved("MY"), "192.168.1.1");

  // An own address the module cannot take fails the write.
  page->NetWorkType.user_select(modules::xb24::kInfrastructureItem);
  page->IpNetWorkAddress.user_edit("10.0.0");
  ASSERT_EQ(Operate(c.WriteButton), kWriteError) << Dialogue();
  EXPECT_EQ(c.WiFiMessage.colour(), ui::colour::Red);
  EXPECT_EQ(page->SSID.text(), "");
  EXPECT_FALSE(page->SSID.enabled());
  EXPECT_EQ(terminal->pass_throughs(), 4);
}

}  // namespace
