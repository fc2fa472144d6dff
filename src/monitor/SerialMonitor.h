#pragma once

// The serial exchange monitor's model: the Wi-Fi side of the traffic, line by line, green
// for what the worker sends, red for what the module answers. The last kMonitorLineLimit
// lines are kept with their time and bytes; the view shows them as text (control bytes
// spelled out) or in hexadecimal, with or without time stamps, and can be paused, cleared
// and saved.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "monitor/MonitorLines.h"
#include "monitor/SaveCommand.h"
#include "monitor/SecretMasking.h"
#include "ui/Controls.h"

namespace ui {
class Host;
}

namespace monitor {

inline constexpr ui::Colour kSentColour = 0x8000;
inline constexpr ui::Colour kReceivedColour = 0xFF;

class SerialMonitor {
 public:
  explicit SerialMonitor(ui::Host& host);
  ~SerialMonitor();

  // Safe from any thread; lines reach the view on the UI thread in the order of the
  // calls. `bytes` are the line's own bytes (Windows-1251), taken up to a zero byte.
  void AppendMonitorText(std::string_view bytes, ui::Colour colour, int direction = 1);
  // Empties the monitor; safe from any thread, ordered with the appends.
  void Clear();

  // How lines are masked (the detected family's pass phrases); safe from any thread.
  void SetMasker(Masker masker);
  // Shows a received line that is still unfinished (at the end of an operation).
  void FlushReceived();

  // Where the lines' times come from (tests fix it); safe from any thread.
  void SetClock(std::function<WallClock::time_point()> clock);

  // The lines kept since the last clearing, oldest first, from line number `from` on.
  std::vector<MonitorLine> Lines(std::uint64_t from = 0) const;
  // The same, clearings or not: for a journal of the whole exchange (the command line's
  // echo), which must not lose the lines a clearing took from the view.
  std::vector<MonitorLine> Journal(std::uint64_t from) const;
  // What "Сохранить…" writes: one line per line, its time, "> " or "< ", and its text
  // or hexadecimal bytes as the view shows them.
  std::string SaveText() const;

  // Raised on the UI thread after new lines or bytes were stored.
  ui::Signal<> stored;

  // The window: shown while the operator looks at it; the toolkit follows `visible`.
  ui::Control Window{"TCOMM_PortMonitorForm",
                     "\"Зелпо-К\" Wi-Fi конфигуратор — монитор COMM-порта",
                     "Обмен по COMM-порту"};
  ui::TextLog COMM_PortMonitorRichEdit{"COMM_PortMonitorRichEdit"};
  ui::Memo COMM_PortMonitorMemo_01{"COMM_PortMonitorMemo_01"};
  // The tool row.
  ui::CheckBox MonitorTimeStamps{"MonitorTimeStamps", "Время",
                                 "Время каждой строки (ЧЧ:ММ:СС.мс)"};
  ui::CheckBox MonitorHex{"MonitorHex", "HEX", "Байты каждой строки в шестнадцатеричном виде"};
  ui::CheckBox MonitorPause{"MonitorPause", "Пауза",
                            "Новые строки копятся и появятся, когда пауза снята"};
  ui::Button MonitorClear{"MonitorClear", "Очистить", "Очистить монитор"};
  SaveCommand MonitorSave{"MonitorSave", [this] { return SaveText(); }};

 private:
  // Stores bytes as lines; the caller holds mutex_. True when a refresh is to be posted.
  bool Store(Direction direction, std::string_view bytes, WallClock::time_point time);
  void PostRefresh();
  // Brings the view up to the store (UI thread).
  void Refresh();
  void Redraw();
  LineFormat ViewFormat() const;

  ui::Host& host_;
  mutable std::mutex mutex_;
  LineStore store_;
  std::uint64_t clears_ = 0;
  std::uint64_t view_from_ = 0;  // the first line number after the last clearing
  bool refresh_posted_ = false;
  Masker masker_;
  ReceivedLines received_;
  WallClock::time_point held_since_;  // when the received bytes held back began
  std::function<WallClock::time_point()> clock_;

  // The view (UI thread): the last line drawn and how long it was, to redraw it as it grows.
  std::uint64_t view_clears_ = 0;
  bool view_has_last_ = false;
  std::uint64_t view_last_number_ = 0;
  std::size_t view_last_size_ = 0;

  // Lets a refresh posted before our destruction find out that we are gone.
  std::shared_ptr<SerialMonitor*> self_;
};

}  // namespace monitor
