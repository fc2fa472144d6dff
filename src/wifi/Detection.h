#pragma once

// Module detection: the probe lines and the reply tests, in the order they run: BW16,
// ESP8266 (echo off, then a confirmation), SPWF, a silent pause, then "+++" that XB24
// and NINA-W answer from data mode, and last the model query a NINA-W in command mode
// answers. Every probe is a row of kProbes; the escape, with its guard times, is the one
// step of its own.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "wifi/ModuleTypes.h"
#include "wifi/WorkerStates.h"

namespace wifi::detection {

inline constexpr std::string_view kBw16ProbeLine = "AT+BLEMAC?\r\n";
inline constexpr std::string_view kEchoOffProbeLine = "ATE0\r\n";
inline constexpr std::string_view kEsp8266ProbeLine = "AT+CWMODE_CUR?\r\n";
// "at+s." brings an SPWF01 back from data mode; it has no line end of its own.
inline constexpr std::string_view kSpwfProbeLine = "AT+S.GCFG=nv_wifi_macaddr\r\nat+s.";
inline constexpr std::string_view kSpwfAcknowledge = "AT\r\n";
inline constexpr std::string_view kEscapeLine = "+++";
// The line end first: it closes whatever earlier probes left on a command line ("at+s.",
// "+++"), so that the query stands on a line of its own.
inline constexpr std::string_view kCommandModeProbeLine = "\r\nAT+GMM\r\n";

// Waits in 100 ms ticks.
inline constexpr int kProbeWaitTicks = 7;
inline constexpr int kSilentPauseTicks = 7;
inline constexpr int kGuardTimeTicks = 12;
// A busy module is asked again after this pause. The time it keeps the probes waiting is
// added to the operation's budget, up to kBusyAllowanceTicks in all (the longest a join
// runs); a module busy beyond that is reported busy.
inline constexpr int kBusyPauseTicks = 5;
inline constexpr int kBusyAllowanceTicks = 160;

inline constexpr std::string_view kNotFoundText = "Не найден";
// The module label when a module answered busy to the end of the budget.
inline constexpr std::string_view kBusyText = "Занят";

// Reply tests. `reply` is ReplyBuffer read as a zero-terminated text, upper-cased except
// for IsXb24Reply; `count` is the reply count.
using Reply = std::span<const std::uint8_t>;
using Judge = bool (*)(Reply reply, std::uint32_t count);
bool IsBw16Reply(Reply reply, std::uint32_t count);
bool IsEsp8266Candidate(Reply reply, std::uint32_t count);
bool ConfirmsEsp8266(Reply reply, std::uint32_t count);
bool IsSpwfReply(Reply reply, std::uint32_t count);
bool IsSpwf04Reply(Reply reply);
// Case-sensitive, on the reply as received: "OK" CR at its very start.
bool IsXb24Reply(Reply reply, std::uint32_t count);
bool IsNinaWReply(Reply reply, std::uint32_t count);
// A NINA-W in command mode naming its model.
bool IsNinaWModelReply(Reply reply, std::uint32_t count);
// An ESP8266 still running an earlier command: it answered "busy p..." and ran nothing.
bool IsBusyReply(Reply reply, std::uint32_t count);

// One probe: the line written in `send`, the wait in the state after it, the judging in
// the one after that. A pass names `family`, or, for kNoModule, leads on to `on_pass`;
// a failure leads on to `on_fail` (kJudging: no module was found).
struct Probe {
  WorkerState send;
  std::string_view line;
  int wait_ticks;
  Judge judge;
  ModuleType family;
  WorkerState on_pass;
  WorkerState on_fail;
  std::string_view stage;  // shown while the answer is awaited
};

inline constexpr WorkerState WaitOf(const Probe& p) { return static_cast<WorkerState>(p.send + 1); }
inline constexpr WorkerState TestOf(const Probe& p) { return static_cast<WorkerState>(p.send + 2); }

inline constexpr Probe kProbes[] = {
    {kBw16Probe, kBw16ProbeLine, kProbeWaitTicks, IsBw16Reply, kBW16, kBw16Probe, kEchoOffProbe,
     ": поиск BW16 Ai-Thinker"},
    {kEchoOffProbe, kEchoOffProbeLine, kProbeWaitTicks, IsEsp8266Candidate, kNoModule,
     kEsp8266Probe, kSpwfProbe, ": поиск ESP8266"},
    {kEsp8266Probe, kEsp8266ProbeLine, kProbeWaitTicks, ConfirmsEsp8266, kESP8266, kEsp8266Probe,
     kSpwfProbe, ": подтверждение ESP8266"},
    {kSpwfProbe, kSpwfProbeLine, kProbeWaitTicks, IsSpwfReply, kSPWF, kSpwfProbe, kSilentPause,
     ": поиск SPWF01"},
    {kCommandModeProbe, kCommandModeProbeLine, kProbeWaitTicks, IsNinaWModelReply, kNINA_W,
     kCommandModeProbe, kJudging, ": поиск NINA-W в реж. команд"},
};

// The row whose send, wait or test state `state` is; none for another state.
std::optional<Probe> ProbeOf(int state);

// What the stage shows while the worker waits in `state`; empty when it is no wait.
std::string_view WaitStageText(int state);

}  // namespace wifi::detection
