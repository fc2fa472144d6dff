#pragma once

// The Wi-Fi worker's states, held in EngineState::WorkerState. Detection runs first,
// probe by probe (Detection.h holds the probe table): a probe state writes its line, the
// state after it waits while the UI thread's tick counts the wait down, and the one after
// that judges the answer. The operation's run states follow, then reply collection,
// judging and the finished state. The numbers are what the exchange has always counted
// by; the names are what the code speaks of.

#include <cstdint>

namespace wifi {

enum WorkerState : std::int8_t {
  kDetectionStart = 0,

  kEchoOffProbe = 1,
  kEchoOffWait = 2,
  kEchoOffTest = 3,
  kEsp8266Probe = 4,
  kEsp8266Wait = 5,
  kEsp8266Test = 6,
  kBw16Probe = 7,
  kBw16Wait = 8,
  kBw16Test = 9,
  kSpwfProbe = 10,
  kSpwfWait = 11,
  kSpwfTest = 12,

  kSilentPause = 13,
  kSilentPauseWait = 14,
  kBeforeEscape = 15,
  kBeforeEscapeWait = 16,
  kEscape = 17,
  kAfterEscapeWait = 18,
  kEscapeTest = 19,

  kRunRead = 20,
  kRunWrite = 21,
  kRunReset = 22,
  kCollecting = 23,
  kJudging = 24,
  kFinished = 25,

  // A NINA-W in command mode does not answer "+++": it is asked for its model instead.
  kCommandModeProbe = 26,
  kCommandModeWait = 27,
  kCommandModeTest = 28,

  // A module that answered "busy" is asked again after a pause.
  kBusyPause = 29,
  kBusyRetry = 30,
};

inline constexpr int kLastWorkerState = kBusyRetry;

// The state the UI thread's tick moves a timed wait to once its ticks are counted down;
// -1 for a state that is not a timed wait.
int NextAfterWait(int state);

// Whether the worker only waits for the tick in this state (it announces the stage once).
bool IsTimedWait(int state);

inline bool IsDetectionState(int state) {
  return (state >= kDetectionStart && state <= kEscapeTest) ||
         (state >= kCommandModeProbe && state <= kLastWorkerState);
}

inline bool IsRunState(int state) { return state >= kRunRead && state <= kRunReset; }

}  // namespace wifi
