#pragma once

// Modules that are not there or not sane: nothing connected answers nothing; a module
// at the wrong speed or with a broken line answers every line with noise; a sane module
// can be made to fall silent, talk garbage, cut its answers, flood or answer late.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "sim/ModuleEmulator.h"

namespace sim {

class SilentModule : public ModuleEmulator {
 public:
  std::string Receive(std::string_view, Clock::time_point) override { return {}; }
};

// Every CR the module receives is answered with 1 to 16 random bytes (any value, zero
// included); the seed is fixed, so a run repeats exactly.
class GarbageModule : public ModuleEmulator {
 public:
  explicit GarbageModule(std::uint32_t seed = 20240611) : random_(seed) {}

  std::string Receive(std::string_view bytes, Clock::time_point) override {
    std::string answer;
    std::uniform_int_distribution<int> length(1, 16);
    std::uniform_int_distribution<int> value(0, 255);
    for (const char ch : bytes) {
      if (ch != '\r') continue;
      const int n = length(random_);
      for (int i = 0; i < n; ++i) answer += static_cast<char>(value(random_));
    }
    return answer;
  }

 private:
  std::minstd_rand random_;
};

// A sane module that turns faulty once it hears a given text (from the start when the
// text is empty), and is sane again when healed. The fault can be watched for and
// switched from another thread while the line serves the module.
class FaultyModule : public ModuleEmulator {
 public:
  enum class Fault {
    Silent,     // answers nothing
    Garbage,    // answers every line with random bytes
    HalfLines,  // sends only the first half (rounded up) of the lines of each answer
    Flood,      // follows each answer with more bytes than the program's reply buffer holds
    Late,       // answers each line, but holds the answers until released
  };

  // Floods are this long: more than the 2000 bytes the program keeps of a dialogue.
  static constexpr std::size_t kFloodBytes = 2600;

  FaultyModule(std::unique_ptr<ModuleEmulator> sane, Fault fault, std::string trigger = {})
      : sane_(std::move(sane)), fault_(fault), trigger_(std::move(trigger)),
        faulty_(trigger_.empty()) {}

  // The trigger was heard (or there is none) and the module is not healed.
  bool faulty() const { return faulty_.load(); }
  // Late answers held so far, and any later ones, go out at the module's next turn: the
  // test, not the clock, says when the program has stopped waiting for them.
  void ReleaseLate() { released_.store(true); }
  // Some held answers went out after their release.
  bool late_answers_sent() const { return late_sent_.load(); }
  // Sane from now on; late answers still held are forgotten.
  void Heal() {
    healed_.store(true);
    faulty_.store(false);
  }

  std::string Receive(std::string_view bytes, Clock::time_point now) override {
    std::string answer = sane_->Receive(bytes, now);
    if (!healed_.load() && !faulty_.load() && Heard(bytes)) faulty_.store(true);
    if (!faulty_.load()) return answer;
    switch (fault_) {
      case Fault::Silent: return {};
      case Fault::Garbage: return garbage_.Receive(bytes, now);
      case Fault::HalfLines: return FirstHalfOfLines(answer);
      case Fault::Flood: return answer + Flood();
      case Fault::Late:
        late_ += answer;
        return {};
    }
    return answer;
  }

  std::string Poll(Clock::time_point now) override {
    std::string out = sane_->Poll(now);
    if (healed_.load()) {
      late_.clear();
      return out;
    }
    if (released_.load() && !late_.empty()) {
      out += late_;
      late_.clear();
      late_sent_.store(true);
    }
    return out;
  }

  Clock::time_point NextDue() const override {
    auto next = sane_->NextDue();
    // Held answers are looked at again shortly, so that a release is seen.
    if (!late_.empty()) {
      next = std::min(next, Clock::now() + (released_.load() ? Clock::duration::zero()
                                                            : Clock::duration(kHeldRecheck)));
    }
    return next;
  }

 private:
  // How often held answers are looked at while no release has come.
  static constexpr std::chrono::milliseconds kHeldRecheck{10};

  // Looks for the trigger across the chunks the line was cut into.
  bool Heard(std::string_view bytes) {
    heard_.append(bytes);
    const bool found = heard_.find(trigger_) != std::string::npos;
    if (heard_.size() > 4 * trigger_.size() + 64) heard_.erase(0, heard_.size() - trigger_.size());
    return found;
  }

  // The first half of the answer's lines, rounded up; a line ends at LF, or at a CR that
  // no LF follows.
  static std::string FirstHalfOfLines(const std::string& answer) {
    std::vector<std::size_t> ends;  // one past each line's last byte
    for (std::size_t i = 0; i < answer.size(); ++i) {
      const bool lone_cr = answer[i] == '\r' && (i + 1 == answer.size() || answer[i + 1] != '\n');
      if (answer[i] == '\n' || lone_cr) ends.push_back(i + 1);
    }
    if (ends.empty() || ends.back() != answer.size()) ends.push_back(answer.size());
    return answer.substr(0, ends[(ends.size() - 1) / 2]);
  }

  static std::string Flood() {
    std::string flood;
    while (flood.size() < kFloodBytes) flood += "+FLOOD:0123456789ABCDEF\r\n";
    return flood;
  }

  std::unique_ptr<ModuleEmulator> sane_;
  const Fault fault_;
  const std::string trigger_;
  std::atomic<bool> faulty_;
  std::atomic<bool> healed_{false};
  std::atomic<bool> released_{false};
  std::atomic<bool> late_sent_{false};
  std::string heard_;
  GarbageModule garbage_;
  std::string late_;
};

}  // namespace sim
