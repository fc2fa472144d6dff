/*
 * Turns operation codes and port or module events into the text and colour of the status labels
 * and the busy cursor over the Wi-Fi parameters group. Every path except code 14 clears the busy
 * cursor first, and only codes 4 to 6 set it again.
 */
#include "app/StatusLine.h"

#include <array>
#include <string>

#include "app/MainForm.h"
#include "wifi/ModuleTypes.h"

namespace app {

namespace {

// One row of the Wi-Fi table; busy says whether the cursor over the group shows work under way.
struct StatusEntry {
  const char* text;
  ui::Colour colour;
  bool busy;
};

// Codes 4 to 13: the Wi-Fi status line, after the module's page is brought forward.
constexpr std::array<StatusEntry, 10> kWiFiStatus = {{
    {"  Чтение параметров Wi-Fi", ui::colour::Yellow, true},
    {"  Запись параметров Wi-Fi", ui::colour::Yellow, true},
    {"  Сброс параметров Wi-Fi", ui::colour::Yellow, true},
    {"  Параметры Wi-Fi прочитаны", ui::colour::Yellow, false},
    {"  Параметры Wi-Fi записаны", ui::colour::Yellow, false},
    {"  Параметры Wi-Fi сброшены", ui::colour::Yellow, false},
    {"  Ошибка чтения параметров Wi-Fi", ui::colour::Red, false},
    {"  Ошибка записи параметров Wi-Fi", ui::colour::Red, false},
    {"  Ошибка сброса параметров Wi-Fi", ui::colour::Red, false},
    {"  Тип сети \"Access Point\" (точка доступа) невозможен", ui::colour::Red, false},
}};

void Show(ui::Label& label, std::string text, ui::Colour colour) {
  label.set_text(std::move(text));
  label.set_colour(colour);
}

}  // namespace

void StatusLine::ShowOperationStatus(int code) {
  auto& c = form_.controls;
  // Code 14 leaves every label and the cursor as they are.
  if (code == 14) return;
  c.WiFi_ParamsGroupBox.set_busy_cursor(false);
  switch (code) {
    case 0:
      Show(c.SerialNumber, "Не поддерживается", ui::colour::Red);
      return;
    case 1:
      Show(c.SerialNumber, std::to_string(form_.poll.TerminalSerialNumber), ui::colour::White);
      return;
    case 2:
      Show(c.WiFiMessage, "Операции с WIFI не поддерживаются", ui::colour::Red);
      return;
    default:
      break;
  }
  // Code 3 and anything above 13 land here and get the red fallback text.
  if (code < 4 || code > 13) {
    Show(c.WiFiMessage, "ЧТО ЧТО?", ui::colour::Red);
    return;
  }
  // The table starts at code 4, so code 9 takes entry 5, the yellow "reset done" text with no busy
  // cursor. The module's page is brought forward before the text is shown.
  const auto& entry = kWiFiStatus[static_cast<std::size_t>(code - 4)];
  c.WIFI_ModulesTab.select(wifi::ModulePageName(form_.engine.ModuleType.load()));
  Show(c.WiFiMessage, entry.text, entry.colour);
  c.WiFi_ParamsGroupBox.set_busy_cursor(entry.busy);
}

void StatusLine::ShowPortLost(const CutShortOperation& cut) {
  auto& c = form_.controls;
  c.WiFi_ParamsGroupBox.set_busy_cursor(false);
  std::string text = "  Порт COM" + std::to_string(cut.com_number) + " потерян";
  if (cut.operation == wifi::kWrite) {
    text += ": запись прервана, отправлено строк: " + std::to_string(cut.lines_sent);
  } else {
    text += ": операция прервана";
  }
  Show(c.WiFiMessage, std::move(text), ui::colour::Red);
}

void StatusLine::ShowModuleBusy() {
  auto& c = form_.controls;
  c.WiFi_ParamsGroupBox.set_busy_cursor(false);
  Show(c.WiFiMessage, "  Модуль Wi-Fi занят: повторите операцию позже", ui::colour::Red);
}

}  // namespace app
