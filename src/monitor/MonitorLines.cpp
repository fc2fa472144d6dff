/*
 * Cuts the serial exchange into numbered lines and formats them for showing and saving.
 * LineStore::Add walks the bytes one at a time, appending to the last line while it is open and of
 * the same direction, and otherwise calling Start. Start closes the previous line, numbers the new
 * one and drops the oldest lines beyond the limit. cr_pending_ lasts between calls, so a CR ending
 * one chunk and an LF opening the next stay in one line. FormatLine joins FormatTime, VisibleText
 * or HexText as its LineFormat asks.
 */
#include "monitor/MonitorLines.h"

#include <time.h>

#include <cstdio>

#include "ui/Text.h"

namespace monitor {

MonitorLine& LineStore::Start(Direction direction, WallClock::time_point time) {
  // The pending CR belonged to the line being closed, so it no longer decides anything.
  if (!lines_.empty()) lines_.back().open = false;
  cr_pending_ = false;
  lines_.push_back({next_number_++, direction, time, {}, true});
  while (lines_.size() > limit_) lines_.pop_front();
  return lines_.back();
}

void LineStore::Add(Direction direction, WallClock::time_point time, std::string_view bytes) {
  if (bytes.empty()) return;
  // A write is a line (or a run of bytes) of its own.
  MonitorLine* line = direction == Direction::Sent ? &Start(direction, time) : nullptr;
  for (const char ch : bytes) {
    if (line == nullptr && !lines_.empty()) {
      MonitorLine& last = lines_.back();
      // A received "OK\r" followed by a chunk "\n" joins, giving "OK\r\n"; followed by "X", the X
      // starts a new line.
      const bool joins = last.open && last.direction == direction && (!cr_pending_ || ch == '\n');
      if (joins) line = &last;
    }
    if (line == nullptr) line = &Start(direction, time);
    line->bytes += ch;
    if (ch == '\n') {
      line->open = false;
      cr_pending_ = false;
      line = nullptr;
    } else if (ch == '\r') {
      cr_pending_ = true;
      line = nullptr;  // the next byte decides: LF joins, anything else starts a line
    }
  }
  // A sent chunk is closed at its end, so the next chunk of either direction starts a new line.
  if (direction == Direction::Sent && !lines_.empty()) {
    lines_.back().open = false;
    cr_pending_ = false;
  }
}

void LineStore::Close() {
  if (!lines_.empty()) lines_.back().open = false;
  cr_pending_ = false;
}

std::string FormatTime(WallClock::time_point time) {
  const auto since_epoch = time.time_since_epoch();
  // floor keeps the millisecond part within 0 to 999 even for times before the epoch.
  const auto seconds = std::chrono::floor<std::chrono::seconds>(since_epoch);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch - seconds);
  const time_t whole = static_cast<time_t>(seconds.count());
  tm local{};
  localtime_r(&whole, &local);
  // "HH:MM:SS.mmm" needs 12 characters plus the terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min,
                local.tm_sec, static_cast<int>(ms.count()));
  return text;
}

std::string VisibleText(std::string_view bytes) {
  std::string out;
  std::size_t run = 0;  // start of the printable run not yet copied
  auto copyRun = [&](std::size_t end) {
    if (end > run) out += ui::text::cp1251_to_utf8(bytes.substr(run, end - run));
  };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    // Bytes from 0x20 to 0x7E and from 0x80 up stay in the printable run and are converted in one
    // call; a control byte or 0x7F copies the run first. "OK\r\n" gives "OK<CR><LF>".
    if (byte >= 0x20 && byte != 0x7F) continue;
    copyRun(i);
    run = i + 1;
    switch (byte) {
      case '\r': out += "<CR>"; break;
      case '\n': out += "<LF>"; break;
      case '\t': out += "<TAB>"; break;
      case 0x1B: out += "<ESC>"; break;
      default: {
        char code[8];
        // Any other control byte, or 0x7F, is shown as its code: 0x01 gives "<0x01>".
        std::snprintf(code, sizeof code, "<0x%02X>", byte);
        out += code;
      }
    }
  }
  copyRun(bytes.size());
  return out;
}

std::string HexText(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 3);
  for (const char ch : bytes) {
    const auto byte = static_cast<unsigned char>(ch);
    // The space only goes between bytes: "AT\r" gives "41 54 0D", with no trailing space.
    if (!out.empty()) out += ' ';
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0x0F];
  }
  return out;
}

std::string FormatLine(const MonitorLine& line, const LineFormat& format) {
  std::string out;
  if (format.time_stamps) out += FormatTime(line.time) + ' ';
  if (format.direction_marks) out += line.direction == Direction::Sent ? "> " : "< ";
  out += format.hex ? HexText(line.bytes) : VisibleText(line.bytes);
  return out;
}

}  // namespace monitor
