// Safe writes in the window's model against a simulated ESP8266 on a pseudo-terminal: the
// popup menu's "Проверить запись" marks what the module did not keep, profiles load only
// into their own family and a damaged file changes nothing, and a backup that cannot be
// written keeps the write from starting.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/MainForm.h"
#include "app/Settings.h"
#include "modules/esp8266/Esp8266Page.h"
#include "profile/PageFields.h"
#include "profile/Profile.h"
#include "sim/modules/Esp8266Module.h"
#include "support/Esp8266InService.h"
#include "support/ScopedDataHome.h"
#include "support/WindowFixture.h"
#include "wifi/ModuleTypes.h"

namespace {

using namespace std::chrono_literals;
using Config = sim::Esp8266Module::Config;
namespace fs = std::filesystem;

constexpr int kPort = 157;
constexpr auto kPatience = 60s;  // a bound for hung tests, never reached when all is well

// Name, value and colour of every field: what the operator sees of the page.
std::vector<std::string> Seen(wifi::ModulePage& page) {
  std::vector<std::string> seen;
  for (const cli::PageField& field : cli::PageFields(page)) {
    // Each entry reads as name, "=", shown text, "/", the colour's integer value, then " (locked)"
    // for a non-editable field. Two snapshots compare equal only when no field's value, colour or
    // lock state changed, which is how the tests prove a refused load touched nothing.
    seen.push_back(field.name + "=" + field.text + "/" + std::to_string(static_cast<int>(field.control->colour())) +
                   (field.editable ? "" : " (locked)"));
  }
  return seen;
}

// The window fixture with a simulated ESP8266 behind the terminal line. Start must run first,
// since it fills module and page, which every test dereferences afterwards.
class SafeWritesWindow : public test::WindowTest {
 protected:
  SafeWritesWindow() : WindowTest({10, kPatience, 115200, 1, kPort}) {}

  // A non-empty lost_line makes the emulator accept that command but keep nothing from it, so a
  // later check of the write finds that field different. Callers wrap Start in
  // ASSERT_NO_FATAL_FAILURE because an assertion failing here only leaves this helper.
  void Start(Config config, const std::string& lost_line = {}) {
    auto emulator = std::make_unique<sim::Esp8266Module>(std::move(config), sim::Esp8266Module::Durations{});
    if (!lost_line.empty()) {
      ASSERT_TRUE(emulator->StoreNothing(lost_line));
    }
    // The raw pointer is taken before the move, since the unique_ptr is empty after it.
    module = emulator.get();
    StartSimulator(std::move(emulator), TerminalConfigFor(true));
    ASSERT_NO_FATAL_FAILURE(ShowWindow());
    ASSERT_NO_FATAL_FAILURE(FindPage(wifi::kESP8266, page));
  }

  std::vector<std::string> Backups() const {
    std::vector<std::string> files;
    // directory_iterator throws on a missing folder. Before any write the folder may not exist
    // yet, so the list is simply empty.
    if (!fs::exists(data_home.backups())) return files;
    for (const auto& entry : fs::directory_iterator(data_home.backups())) files.push_back(entry.path().string());
    return files;
  }

  test::ScopedDataHome data_home;  // before the form: it takes its backups folder at start
  sim::Esp8266Module* module = nullptr;
  modules::esp8266::Esp8266Page* page = nullptr;
};

TEST_F(SafeWritesWindow, CheckingAWriteMarksTheFieldTheModuleDidNotKeep) {
  // The module drops the access-point name line, so of the two fields written only ESP8266_AP_SSID
  // is lost.
  ASSERT_NO_FATAL_FAILURE(Start(test::Esp8266InService(), "AT+CWSAP_DEF="));
  auto& c = form->controls;
  ASSERT_EQ(Operate(c.ReadButton), "  Параметры Wi-Fi прочитаны");
  EXPECT_FALSE(c.WIFI_VerifyWrite.enabled()) << "nothing written yet";
  ASSERT_EQ(cli::SetField(*page, "ESP8266", "ESP8266_AP_SSID", "Весы-7"), "");
  ASSERT_EQ(cli::SetField(*page, "ESP8266", "ESP8266_STA_SSID", "Цех-1"), "");
  ASSERT_EQ(Operate(c.WriteButton), "  Параметры Wi-Fi записаны");
  // One write leaves exactly one backup, and the form reports that same file as its last.
  ASSERT_EQ(Backups().size(), 1u);
  EXPECT_EQ(form->safe_writes.last_backup(), Backups()[0]);

  // One difference: the station name was kept, the access-point name was not.
  ASSERT_EQ(Operate(c.WIFI_VerifyWrite), "  Запись параметров Wi-Fi не подтверждена, отличий: 1");
  EXPECT_EQ(c.WiFiMessage.colour(), ui::colour::Red);
  EXPECT_EQ(cli::RedFields(*page), std::vector<std::string>{"ESP8266_AP_SSID"});
  EXPECT_EQ(page->ESP8266_AP_SSID.text(), "KR-210") << "the page shows what the module holds";
  EXPECT_EQ(page->ESP8266_STA_SSID.text(), "Цех-1");
  EXPECT_TRUE(c.WIFI_VerifyWrite.enabled()) << "it may be checked again";
}

TEST_F(SafeWritesWindow, CheckingAWriteTheModuleKeptConfirmsIt) {
  ASSERT_NO_FATAL_FAILURE(Start(test::Esp8266InService()));
  auto& c = form->controls;
  ASSERT_EQ(Operate(c.ReadButton), "  Параметры Wi-Fi прочитаны");
  ASSERT_EQ(cli::SetField(*page, "ESP8266", "ESP8266_AP_SSID", "Весы-7"), "");
  ASSERT_EQ(Operate(c.WriteButton), "  Параметры Wi-Fi записаны");
  ASSERT_EQ(Operate(c.WIFI_VerifyWrite), "  Запись параметров Wi-Fi подтверждена");
  EXPECT_TRUE(cli::RedFields(*page).empty());
  ASSERT_TRUE(form->safe_writes.last_check());
  // Only fields changed since the read are compared. Here that is one field, not the whole page.
  EXPECT_EQ(form->safe_writes.last_check()->compared, 1u) << "the one field changed from what was read";
}

TEST_F(SafeWritesWindow, ProfilesLoadOnlyIntoTheirOwnFamilyAndADamagedFileChangesNothing) {
  ASSERT_NO_FATAL_FAILURE(Start(test::Esp8266InService()));
  auto& c = form->controls;
  // Saving and loading stay disabled until a read has filled the page.
  EXPECT_FALSE(c.WIFI_SaveProfile.enabled());
  EXPECT_FALSE(c.WIFI_LoadProfile.enabled());
  ASSERT_EQ(Operate(c.ReadButton), "  Параметры Wi-Fi прочитаны");
  ASSERT_TRUE(c.WIFI_SaveProfile.enabled());
  ASSERT_TRUE(c.WIFI_LoadProfile.enabled());

  // Saved through the dialog, which opens in the backups folder; no pass phrase kept.
  const std::string saved = runtime_dir.path() + "/saved.json";
  host.queue_file_name(saved);
  c.WIFI_SaveProfile.click();
  ASSERT_EQ(host.file_questions().size(), 1u);
  EXPECT_EQ(host.file_questions()[0].folder, data_home.backups());
  EXPECT_TRUE(fs::is_directory(data_home.backups()));
  EXPECT_TRUE(host.messages().empty());
  std::string error;
  auto profile = cli::LoadProfile(saved, &error);
  ASSERT_TRUE(profile) << error;
  EXPECT_EQ(profile->family, "ESP8266");
  std::ifstream in(saved);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str().find("terminal-key"), std::string::npos);

  // Every refused load below must leave this snapshot unchanged.
  const auto before = Seen(*page);
  // Returns the text of the message box raised by the click, or an empty string if none came.
  // Empty therefore means the file was accepted without complaint.
  auto load = [&](const std::string& path) {
    host.queue_file_name(path);
    const std::size_t messages = host.messages().size();
    c.WIFI_LoadProfile.click();
    return host.messages().size() > messages ? host.messages().back().text : std::string();
  };
  auto write_file = [&](const std::string& name, const std::string& content) {
    const std::string path = runtime_dir.path() + "/" + name;
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // load reads it.
    std::ofstream(path) << content;
    return path;
  };

  // Another family's profile, with a field this page has too: refused, page untouched.
  cli::Profile other = *profile;
  other.family = "XB24";
  // The other family shares this field name. Changing its value shows that the refusal applies
  // nothing at all, not even the fields the page has too.
  for (auto& [name, value] : other.fields) {
    if (name == "ESP8266_AP_SSID") value = "Чужой";
  }
  const std::string refused = load(write_file("xb24.json", cli::ProfileText(other)));
  EXPECT_NE(refused.find("XB24"), std::string::npos) << refused;
  EXPECT_NE(refused.find("страница не изменена"), std::string::npos) << refused;
  EXPECT_EQ(Seen(*page), before);

  // Damaged and foreign files: a message each, the page untouched.
  for (const auto& [name, content] : std::vector<std::pair<std::string, std::string>>{
           {"cut.json", text.str().substr(0, text.str().size() / 2)},
           {"foreign.json", "{\"name\": \"not a profile\"}"},
           {"binary.json", std::string("\x00\xFF\x10", 3)}}) {
    // The binary case is built with an explicit length of 3. A plain char pointer would stop at
    // its leading zero byte and give an empty file.
    const std::string message = load(write_file(name, content));
    EXPECT_NE(message.find("не является профилем"), std::string::npos) << name << ": " << message;
    EXPECT_EQ(Seen(*page), before) << name;
  }
  // A field of the family the page refuses: all or nothing.
  cli::Profile half = *profile;
  for (auto& [name, value] : half.fields) {
    if (name == "ESP8266_AP_SSID") value = "Новое";
  }
  // An encryption value the page does not accept: the whole profile must be refused, including the
  // valid AP_SSID change.
  half.fields.emplace_back("ESP8266_AP_Encryption", "ROT13");
  EXPECT_NE(load(write_file("half.json", cli::ProfileText(half))), "");
  EXPECT_EQ(Seen(*page), before);

  // Its own family's profile fills the page; the operator then writes it.
  cli::Profile good = *profile;
  for (auto& [name, value] : good.fields) {
    if (name == "ESP8266_AP_SSID") value = "Весы-9";
  }
  // An empty result means no message, so the profile loaded.
  EXPECT_EQ(load(write_file("good.json", cli::ProfileText(good))), "");
  EXPECT_EQ(page->ESP8266_AP_SSID.text(), "Весы-9");
  // The page changed but the module did not. Backups appear only when a write starts, so there is
  // none either.
  EXPECT_EQ(module->stored(), test::Esp8266InService()) << "loading writes nothing";
  EXPECT_TRUE(Backups().empty()) << "no write, no backup";
}

TEST_F(SafeWritesWindow, ABackupThatCannotBeWrittenKeepsTheWriteFromStarting) {
  ASSERT_NO_FATAL_FAILURE(Start(test::Esp8266InService()));
  auto& c = form->controls;
  ASSERT_EQ(Operate(c.ReadButton), "  Параметры Wi-Fi прочитаны");
  // A plain file at this name in the data home makes the backup fail, and the write must then stop
  // before any line goes out.
  std::ofstream(data_home.path() + "/zelpo-k-wifi") << "in the way";
  ASSERT_EQ(cli::SetField(*page, "ESP8266", "ESP8266_AP_SSID", "Весы-7"), "");
  // The monitor's entry count before the press. If it is unchanged after the wait below, no line
  // was sent.
  const std::size_t sent = form->monitor.COMM_PortMonitorRichEdit.entries().size();
  c.WriteButton.click();
  EXPECT_EQ(form->engine.CurrentOperation.load(), wifi::kNoOperation);
  EXPECT_EQ(c.WiFiMessage.text(), "  Резервная копия не записана: запись отменена");
  EXPECT_EQ(c.WiFiMessage.colour(), ui::colour::Red);
  ASSERT_EQ(host.messages().size(), 1u);
  EXPECT_NE(host.messages()[0].text.find(data_home.backups()), std::string::npos) << host.messages()[0].text;
  // Scaled time for any delayed step of the cancelled write to have fired if it had been started.
  host.run_for(ui::timing::scaled_ms(2000));
  EXPECT_EQ(form->monitor.COMM_PortMonitorRichEdit.entries().size(), sent) << "nothing went out";
  EXPECT_EQ(module->stored(), test::Esp8266InService());
  EXPECT_TRUE(c.WriteButton.enabled()) << "the operator may try again";
  EXPECT_EQ(page->ESP8266_AP_SSID.text(), "Весы-7") << "the page keeps the operator's values";
}

}  // namespace
