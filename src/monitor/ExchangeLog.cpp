/*
 * Builds the two memos of the exchange log from the last module dialogue and turns them back into
 * a text to save. Fill clears both memos, puts a heading and a dash rule at the top of each, then
 * cuts the received and sent text into lines with SplitExchangeLines and converts each from
 * Windows-1251 to UTF-8. SaveText reads the memos back, headings included, so the file holds
 * exactly what is shown.
 */
#include "monitor/ExchangeLog.h"

#include "ui/Text.h"

namespace monitor {

namespace {

constexpr const char* kNoModule = "Тип модуля Wi-Fi не определён";
const std::string kDashes(31, '-');

// Every separator ends a line, so a trailing separator leaves a final empty line: "A\rB\r" gives
// "A", "B", "".
std::vector<std::string> CutAt(std::string_view text, std::string_view separators) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (separators.find(text[i]) != std::string_view::npos) {
      lines.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  lines.emplace_back(text.substr(start));
  return lines;
}

}  // namespace

std::vector<std::string> SplitExchangeLines(std::string_view text) {
  const bool has_cr = text.find('\r') != std::string_view::npos;
  const bool has_lf = text.find('\n') != std::string_view::npos;
  // Here a trailing break adds no empty line: "A\r\nB\r\n" gives "A", "B".
  if (text.find("\r\n") != std::string_view::npos) {
    // One text whose line breaks make the lines: a lone CR or LF breaks a line too.
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '\r' && text[i] != '\n') continue;
      lines.emplace_back(text.substr(start, i - start));
      // The LF of a pair is stepped over, so it does not end an empty line of its own.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
  }
  // With both characters but never the pair, each ends a line: "A\n\rB" gives "A", "", "B".
  if (has_cr && has_lf) return CutAt(text, "\r\n");
  if (has_cr) return CutAt(text, "\r");
  if (has_lf) return CutAt(text, "\n");
  return {std::string(text)};
}

void ExchangeLog::Clear() {
  WIFI_ModulesFromMemo.clear();
  WIFI_ModulesToMemo.clear();
}

void ExchangeLog::Fill(const std::string& module_name, std::string_view received,
                       std::string_view sent) {
  Clear();
  // An empty name means no module was identified; both memos then start with kNoModule.
  const bool found = !module_name.empty();
  std::vector<std::string> from{found ? "Пришло от модуля Wi-Fi: " + module_name : kNoModule,
                                kDashes};
  std::vector<std::string> to{found ? "Отправлено на модуль Wi-Fi: " + module_name : kNoModule,
                              kDashes};
  if (!received.empty()) {
    for (auto& line : SplitExchangeLines(received)) from.push_back(ui::text::cp1251_to_utf8(line));
  }
  if (!sent.empty()) {
    for (auto& line : SplitExchangeLines(sent)) to.push_back(ui::text::cp1251_to_utf8(line));
  }
  WIFI_ModulesFromMemo.set_lines(std::move(from));
  WIFI_ModulesToMemo.set_lines(std::move(to));
}

std::string ExchangeLog::SaveText() const {
  std::string text;
  // Received lines come first, then the sent ones, each block with its heading and dash rule.
  for (const auto& line : WIFI_ModulesFromMemo.lines()) text += "< " + line + '\n';
  for (const auto& line : WIFI_ModulesToMemo.lines()) text += "> " + line + '\n';
  return text;
}

}  // namespace monitor
