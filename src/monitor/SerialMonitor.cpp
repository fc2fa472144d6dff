#include "monitor/SerialMonitor.h"

#include <algorithm>
#include <utility>

#include "ui/Host.h"

namespace monitor {

namespace {
Direction DirectionOf(ui::Colour colour) {
  return colour == kReceivedColour ? Direction::Received : Direction::Sent;
}
ui::Colour ColourOf(Direction direction) {
  return direction == Direction::Received ? kReceivedColour : kSentColour;
}
}  // namespace

SerialMonitor::SerialMonitor(ui::Host& host)
    : host_(host), clock_([] { return WallClock::now(); }),
      self_(std::make_shared<SerialMonitor*>(this)) {
  Window.set_visible(false);
  // The widget keeps no more lines than the store.
  COMM_PortMonitorRichEdit.set_limit(kMonitorLineLimit);
  MonitorTimeStamps.on_click = [this] { Redraw(); };
  MonitorHex.on_click = [this] { Redraw(); };
  // Lines kept during the pause show when it ends.
  MonitorPause.on_click = [this] { Refresh(); };
  MonitorClear.on_click = [this] { Clear(); };
}

SerialMonitor::~SerialMonitor() {
  std::scoped_lock lock(mutex_);
  *self_ = nullptr;
}

void SerialMonitor::SetClock(std::function<WallClock::time_point()> clock) {
  std::scoped_lock lock(mutex_);
  clock_ = std::move(clock);
}

void SerialMonitor::AppendMonitorText(std::string_view bytes, ui::Colour colour, int) {
  // The callers hand over zero-terminated text: nothing after a zero byte is shown.
  if (const auto zero = bytes.find('\0'); zero != std::string_view::npos) {
    bytes = bytes.substr(0, zero);
  }
  if (bytes.empty()) return;
  bool post = false;
  {
    std::scoped_lock lock(mutex_);
    const auto now = clock_();
    if (DirectionOf(colour) == Direction::Received) {
      // A line held back for masking is stamped with the time its first byte came.
      if (!received_.holding()) held_since_ = now;
      const auto since = held_since_;
      const std::string shown = received_.Take(bytes, masker_);
      // What is still held back after a release began in this chunk.
      if (!shown.empty()) held_since_ = now;
      post = Store(Direction::Received, shown, since);
    } else {
      // Something is sent: whatever came before it is complete.
      post = Store(Direction::Received, received_.Flush(masker_), held_since_);
      post = Store(Direction::Sent, MaskLines(bytes, masker_), now) || post;
    }
  }
  if (post) PostRefresh();
}

void SerialMonitor::FlushReceived() {
  bool post = false;
  {
    std::scoped_lock lock(mutex_);
    post = Store(Direction::Received, received_.Flush(masker_), held_since_);
  }
  if (post) PostRefresh();
}

void SerialMonitor::SetMasker(Masker masker) {
  std::scoped_lock lock(mutex_);
  masker_ = std::move(masker);
}

bool SerialMonitor::Store(Direction direction, std::string_view bytes,
                          WallClock::time_point time) {
  if (bytes.empty()) return false;
  store_.Add(direction, time, bytes);
  return !std::exchange(refresh_posted_, true);
}

void SerialMonitor::Clear() {
  bool post = false;
  {
    std::scoped_lock lock(mutex_);
    received_ = ReceivedLines{};
    store_.Close();
    view_from_ = store_.next_number();
    ++clears_;
    post = !std::exchange(refresh_posted_, true);
  }
  if (post) PostRefresh();
}

// One refresh per burst of calls, not one per call.
void SerialMonitor::PostRefresh() {
  host_.post([self = self_] {
    SerialMonitor* monitor = *self;
    if (monitor == nullptr) return;
    {
      std::scoped_lock lock(monitor->mutex_);
      monitor->refresh_posted_ = false;
    }
    monitor->Refresh();
    monitor->stored.emit();
  });
}

namespace {
std::vector<MonitorLine> From(const std::deque<MonitorLine>& lines, std::uint64_t from) {
  std::vector<MonitorLine> out;
  if (lines.empty()) return out;
  const std::uint64_t first = lines.front().number;
  const std::size_t skip = from > first ? static_cast<std::size_t>(from - first) : 0;
  if (skip >= lines.size()) return out;
  out.assign(lines.begin() + static_cast<std::ptrdiff_t>(skip), lines.end());
  return out;
}
}  // namespace

std::vector<MonitorLine> SerialMonitor::Lines(std::uint64_t from) const {
  std::scoped_lock lock(mutex_);
  return From(store_.lines(), std::max(from, view_from_));
}

std::vector<MonitorLine> SerialMonitor::Journal(std::uint64_t from) const {
  std::scoped_lock lock(mutex_);
  return From(store_.lines(), from);
}

LineFormat SerialMonitor::ViewFormat() const {
  return {MonitorTimeStamps.checked(), MonitorHex.checked(), false};
}

void SerialMonitor::Redraw() {
  COMM_PortMonitorRichEdit.clear();
  view_has_last_ = false;
  Refresh();
}

void SerialMonitor::Refresh() {
  bool cleared = false;
  {
    std::scoped_lock lock(mutex_);
    cleared = std::exchange(view_clears_, clears_) != clears_;
  }
  // A clearing empties the view at once, paused or not.
  if (cleared) {
    COMM_PortMonitorRichEdit.clear();
    view_has_last_ = false;
  }
  if (MonitorPause.checked()) return;
  // The last line drawn is looked at again: it may have grown since.
  const auto fresh = Lines(view_has_last_ ? view_last_number_ : 0);
  const LineFormat format = ViewFormat();
  for (const auto& line : fresh) {
    const bool drawn = view_has_last_ && line.number == view_last_number_;
    if (drawn && line.bytes.size() == view_last_size_) continue;
    if (drawn) {
      COMM_PortMonitorRichEdit.replace_last(FormatLine(line, format), ColourOf(line.direction));
    } else {
      COMM_PortMonitorRichEdit.append(FormatLine(line, format), ColourOf(line.direction));
    }
    view_has_last_ = true;
    view_last_number_ = line.number;
    view_last_size_ = line.bytes.size();
  }
}

std::string SerialMonitor::SaveText() const {
  const LineFormat format{true, MonitorHex.checked(), true};
  std::string text;
  for (const auto& line : Lines()) text += FormatLine(line, format) + '\n';
  return text;
}

}  // namespace monitor
