#pragma once

// The serial exchange as lines: each one keeps its direction, the time its first byte came
// or went, and its bytes as they went over the wire (Windows-1251, pass phrases already
// masked). The store keeps the last kMonitorLineLimit of them.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace monitor {

inline constexpr std::size_t kMonitorLineLimit = 10'000;

enum class Direction { Sent, Received };

using WallClock = std::chrono::system_clock;

struct MonitorLine {
  std::uint64_t number = 0;  // counts every line ever stored, clearing or not
  Direction direction = Direction::Sent;
  WallClock::time_point time;
  std::string bytes;
  // A line that ended with CR may still get the LF of a CR LF pair.
  bool open = true;
};

// Cuts chunks into lines: a line ends after LF, or after a CR that is not followed by LF;
// a received chunk continues the received line before it; something sent always starts a
// line of its own (a write is one line or one run of bytes). Oldest lines go first once
// the limit is reached.
class LineStore {
 public:
  explicit LineStore(std::size_t limit = kMonitorLineLimit) : limit_(limit) {}

  void Add(Direction direction, WallClock::time_point time, std::string_view bytes);
  // Ends the last line: whatever comes next starts a new one.
  void Close();

  const std::deque<MonitorLine>& lines() const { return lines_; }
  // The number the next new line gets.
  std::uint64_t next_number() const { return next_number_; }

 private:
  MonitorLine& Start(Direction direction, WallClock::time_point time);

  std::size_t limit_;
  std::deque<MonitorLine> lines_;
  std::uint64_t next_number_ = 0;
  bool cr_pending_ = false;  // the last line ended with a CR
};

// "HH:MM:SS.mmm", local time.
std::string FormatTime(WallClock::time_point time);
// The bytes as UTF-8 with CR, LF and other control bytes spelled out: "<CR>", "<LF>",
// "<TAB>", "<ESC>", otherwise "<0x01>".
std::string VisibleText(std::string_view bytes);
// The bytes in hexadecimal, "41 54 0D 0A".
std::string HexText(std::string_view bytes);

struct LineFormat {
  bool time_stamps = false;
  bool hex = false;
  bool direction_marks = false;  // "> " sent, "< " received
};
std::string FormatLine(const MonitorLine& line, const LineFormat& format);

}  // namespace monitor
