#pragma once

// The module exchange log: the last module dialogue side by side, filled in one go when
// the operator opens it.

#include <string>
#include <string_view>
#include <vector>

#include "monitor/SaveCommand.h"
#include "ui/Controls.h"

namespace monitor {

class ExchangeLog {
 public:
  ui::Memo WIFI_ModulesFromMemo{"WIFI_ModulesFromMemo", "", "Пришло от модуля Wi-Fi"};
  ui::Memo WIFI_ModulesToMemo{"WIFI_ModulesToMemo", "", "Отправлено на модуль Wi-Fi"};

  // The window: shown while the operator looks at it; the toolkit follows `visible`.
  ui::Control Window{"TWIFI_Modules_ConfigVariablesValuesForm",
                     "\"Зелпо-К\" Wi-Fi конфигуратор, обмен с модулем Wi-Fi",
                     "Информационный обмен с модулем Wi-Fi"};

  // "Сохранить…": the two memos as shown, "< " before each line received, "> " before each
  // line sent.
  SaveCommand ExchangeLogSave{"ExchangeLogSave", [this] { return SaveText(); }};

  ExchangeLog() { Window.set_visible(false); }

  std::string SaveText() const;

  void Clear();
  // Headings for the module shown (empty name: no module identified), then the text
  // received from the module and the lines sent to it, split into lines.
  void Fill(const std::string& module_name, std::string_view received, std::string_view sent);
};

// Splits a text into the lines a memo shows. A text with CR LF keeps its CR LF lines; a
// text with only CR or only LF is cut at that character; a text with both CR and LF but
// never the pair is cut at each of them; a text with neither stays whole.
std::vector<std::string> SplitExchangeLines(std::string_view text);

}  // namespace monitor
