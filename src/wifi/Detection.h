#pragma once

// Module detection: the probe lines and the reply tests, in the order they run: BW16,
// ESP8266 (echo off, then a confirmation), SPWF, a silent pause, then "+++" that XB24
// and NINA-W answer. The states live in WiFiThreadType (Detection.cpp).

#include <cstdint>
#include <span>
#include <string_view>

namespace wifi::detection {

inline constexpr std::string_view kBw16Probe = "AT+BLEMAC?\r\n";
inline constexpr std::string_view kEchoOffProbe = "ATE0\r\n";
inline constexpr std::string_view kEsp8266Probe = "AT+CWMODE_CUR?\r\n";
// "at+s." brings an SPWF01 back from data mode; it has no line end of its own.
inline constexpr std::string_view kSpwfProbe = "AT+S.GCFG=nv_wifi_macaddr\r\nat+s.";
inline constexpr std::string_view kSpwfAcknowledge = "AT\r\n";
inline constexpr std::string_view kEscape = "+++";

// Waits in 100 ms ticks.
inline constexpr int kProbeWaitTicks = 7;
inline constexpr int kSilentPauseTicks = 7;
inline constexpr int kGuardTimeTicks = 12;

inline constexpr std::string_view kNotFoundText = "Не найден";

// Reply tests. `reply` is ReplyBuffer read as a zero-terminated text, upper-cased except
// for IsXb24Reply; `count` is the reply count.
using Reply = std::span<const std::uint8_t>;
bool IsBw16Reply(Reply reply, std::uint32_t count);
bool IsEsp8266Candidate(Reply reply, std::uint32_t count);
bool ConfirmsEsp8266(Reply reply, std::uint32_t count);
bool IsSpwfReply(Reply reply, std::uint32_t count);
bool IsSpwf04Reply(Reply reply);
// Case-sensitive, on the reply as received: "OK" CR at its very start.
bool IsXb24Reply(Reply reply, std::uint32_t count);
bool IsNinaWReply(Reply reply, std::uint32_t count);

}  // namespace wifi::detection
