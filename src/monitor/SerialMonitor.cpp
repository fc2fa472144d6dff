#include "monitor/SerialMonitor.h"

#include <utility>

#include "ui/Host.h"
#include "ui/Text.h"

namespace monitor {

SerialMonitor::SerialMonitor(ui::Host& host)
    : host_(host), self_(std::make_shared<SerialMonitor*>(this)) {
  Window.set_visible(false);
}

SerialMonitor::~SerialMonitor() {
  std::scoped_lock lock(mutex_);
  *self_ = nullptr;
}

void SerialMonitor::AppendMonitorText(std::string_view bytes, ui::Colour colour, int) {
  // The callers hand over zero-terminated text: nothing after a zero byte is shown.
  if (const auto zero = bytes.find('\0'); zero != std::string_view::npos) {
    bytes = bytes.substr(0, zero);
  }
  if (bytes.empty()) return;
  bool first = false;
  {
    std::scoped_lock lock(mutex_);
    if (colour == kReceivedColour) {
      first = Queue(received_.Take(bytes, masker_), colour);
    } else {
      // Something is sent: whatever came before it is complete.
      first = Queue(received_.Flush(masker_), kReceivedColour);
      first = Queue(MaskLines(bytes, masker_), colour) || first;
    }
  }
  if (first) PostFlush();
}

void SerialMonitor::FlushReceived() {
  bool first = false;
  {
    std::scoped_lock lock(mutex_);
    first = Queue(received_.Flush(masker_), kReceivedColour);
  }
  if (first) PostFlush();
}

void SerialMonitor::SetMasker(Masker masker) {
  std::scoped_lock lock(mutex_);
  masker_ = std::move(masker);
}

bool SerialMonitor::Queue(std::string_view bytes, ui::Colour colour) {
  if (bytes.empty()) return false;
  const bool first = pending_.empty();
  pending_.push_back({false, ui::text::cp1251_to_utf8(bytes), colour});
  return first;
}

// One flush per burst of calls, not one per call.
void SerialMonitor::PostFlush() {
  host_.post([self = self_] {
    if (*self) (*self)->Flush();
  });
}

void SerialMonitor::Clear() {
  bool first = false;
  {
    std::scoped_lock lock(mutex_);
    received_ = ReceivedLines{};
    first = pending_.empty();
    pending_.push_back({true, {}, 0});
  }
  if (first) PostFlush();
}

void SerialMonitor::Flush() {
  std::vector<Pending> batch;
  {
    std::scoped_lock lock(mutex_);
    batch.swap(pending_);
  }
  for (auto& entry : batch) {
    if (entry.clear) {
      COMM_PortMonitorRichEdit.clear();
    } else {
      COMM_PortMonitorRichEdit.append(std::move(entry.text), entry.colour);
    }
  }
}

}  // namespace monitor
