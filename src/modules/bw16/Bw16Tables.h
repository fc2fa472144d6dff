#pragma once

// The BW16 dialogue as data: the lines a read sends, the reply keys and how each value
// is cut, and the write rows with their pauses. The dialogue code walks these tables.

#include <array>
#include <cstddef>
#include <string_view>

#include "modules/bw16/Bw16Store.h"

namespace modules::bw16 {

inline constexpr std::string_view kLineEnd = "\r\n";

// Sent once per read, a second apart, in this order.
inline constexpr std::array<std::string_view, 10> kReadLines{
    "ATE0",         "AT+GMR",     "AT+BLEMODE?", "AT+WMODE?", "AT+WAUTOCONN?",
    "AT+WCOUNTRY?", "AT+WSDHCP?", "AT+WAPDHCP?", "AT+WAP?",   "AT+WJAP?"};

// Where a single value starts: after the first "/" or the first ":" that follows the key.
enum class Cut { AfterSlash, AfterColon };

struct ValueKey {
  std::string_view key;  // matched without regard to letter case
  std::size_t slot;
  Cut cut;
};

inline constexpr std::array<ValueKey, 7> kValueKeys{{
    {.key = "at version:", .slot = kAtVersion, .cut = Cut::AfterSlash},
    {.key = "sdk version:", .slot = kSdkVersion, .cut = Cut::AfterColon},
    {.key = "firmware version:", .slot = kFirmwareVersion, .cut = Cut::AfterSlash},
    {.key = "BLEMODE:", .slot = kBleMode, .cut = Cut::AfterColon},
    {.key = "WMODE:", .slot = kWifiMode, .cut = Cut::AfterColon},
    {.key = "WCOUNTRY:", .slot = kCountry, .cut = Cut::AfterColon},
    {.key = "WAUTOCONN:", .slot = kAutoConnect, .cut = Cut::AfterColon},
}};

// How the few characters after a reply line decide whether the line counts.
enum class Verdict { NeedsOk, RefusedByError };

struct LineKey {
  std::string_view key;  // matched with its letter case
  std::size_t first_slot;
  std::size_t fields;
  Verdict verdict;
};

inline constexpr std::array<LineKey, 4> kLineKeys{{
    {.key = "WSDHCP:", .first_slot = kStationAddressing, .fields = 4, .verdict = Verdict::NeedsOk},
    {.key = "WAPDHCP:", .first_slot = kApAddressing, .fields = 4, .verdict = Verdict::NeedsOk},
    {.key = "WAP:", .first_slot = kApSsid, .fields = 9, .verdict = Verdict::RefusedByError},
    {.key = "WJAP:", .first_slot = kJoinedFirst, .fields = 9, .verdict = Verdict::RefusedByError},
}};

// Longest value, line and field taken from a reply.
inline constexpr std::size_t kMaxValueLength = 200;
// Characters after a reply line that are looked at for its result.
inline constexpr std::size_t kVerdictWindow = 25;

struct WriteRowSpec {
  std::string_view command;
  int pause_ms;     // before the line
  bool twice;       // the pause is taken twice
  bool long_pause;  // the row's long-pause mark
};

// Row 0 is never sent: a write opens with echo on instead.
inline constexpr std::array<WriteRowSpec, kWriteRowCount> kWriteRows{{
    {.command = "ATE0", .pause_ms = 0, .twice = false, .long_pause = false},
    {.command = "AT+BLEMODE=9", .pause_ms = 250, .twice = false, .long_pause = false},
    {.command = "AT+SOCKETRECVCFG=1", .pause_ms = 250, .twice = false, .long_pause = false},
    {.command = "AT+WMODE=", .pause_ms = 1000, .twice = true, .long_pause = true},
    {.command = "AT+WSDHCP=", .pause_ms = 250, .twice = false, .long_pause = false},
    {.command = "AT+WAP=", .pause_ms = 1000, .twice = true, .long_pause = true},
    {.command = "AT+WJAP=", .pause_ms = 1000, .twice = true, .long_pause = true},
    {.command = "AT+WAUTOCONN=1", .pause_ms = 4000, .twice = true, .long_pause = false},
}};

// Lines around the tables, with the pause before each (milliseconds).
struct TimedLine {
  std::string_view line;
  int pause_ms;
};
inline constexpr int kPortSettleMs = 150;
inline constexpr TimedLine kReadOpening{"AT+WAUTOCONN=1", 300};
inline constexpr int kReadLinePauseMs = 1000;
inline constexpr TimedLine kReadClosing{"AT+RST", 2000};
inline constexpr TimedLine kWriteOpening{"ATE1", 300};
inline constexpr std::array<TimedLine, 2> kAccessPointClosing{{{"ATE0", 600}, {"AT+RST", 500}}};
inline constexpr TimedLine kResetOpening{"AT+WMODE=0,0", 300};
inline constexpr TimedLine kResetRestore{"AT+RESTORE", 2000};

// Reply-collection times (100 ms ticks).
inline constexpr int kReadCollectTicks = 100;
inline constexpr int kWriteCollectTicks = 120;
inline constexpr int kResetCollectTicks = 100;

}  // namespace modules::bw16
