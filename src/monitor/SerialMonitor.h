#pragma once

// The serial exchange monitor's model: the Wi-Fi side of the traffic as coloured text,
// green for what the worker sends, red for what the module answers.

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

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

  // Safe from any thread; entries reach the log on the UI thread in the order of the
  // calls. `bytes` are the line's own bytes (Windows-1251), shown up to a zero byte.
  void AppendMonitorText(std::string_view bytes, ui::Colour colour, int direction = 1);
  // Empties the log; safe from any thread, ordered with the appends.
  void Clear();

  // How lines are masked (the detected family's pass phrases); safe from any thread.
  void SetMasker(Masker masker);
  // Shows a received line that is still unfinished (at the end of an operation).
  void FlushReceived();

  // The window: shown while the operator looks at it; the toolkit follows `visible`.
  ui::Control Window{"TCOMM_PortMonitorForm",
                     "\"Зелпо-К\" Wi-Fi конфигуратор — монитор COMM-порта",
                     "Обмен по COMM-порту"};
  ui::TextLog COMM_PortMonitorRichEdit{"COMM_PortMonitorRichEdit"};
  ui::Memo COMM_PortMonitorMemo_01{"COMM_PortMonitorMemo_01"};

 private:
  struct Pending {
    bool clear = false;
    std::string text;
    ui::Colour colour = 0;
  };
  void Flush();
  // Queues an entry for the UI thread; the caller holds mutex_. True for the first one of
  // a burst, which posts the flush.
  bool Queue(std::string_view bytes, ui::Colour colour);
  void PostFlush();

  ui::Host& host_;
  std::mutex mutex_;
  std::vector<Pending> pending_;
  Masker masker_;
  ReceivedLines received_;
  // Lets a flush posted before our destruction find out that we are gone.
  std::shared_ptr<SerialMonitor*> self_;
};

}  // namespace monitor
