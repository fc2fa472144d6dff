/*
 * Emulates the module's command mode. Receive hands bytes to the escape watcher while in
 * transparent mode; otherwise it splits them into lines, each run by Execute, which restarts the
 * time-out, answers bare "AT" and prefixes registered through StoreNothing, and passes other
 * commands to Command under the mutex. Command works on three parameter maps, current, saved and
 * applied, all seeded from the factory table. Poll enters command mode once the escape completes
 * and leaves it when the time-out passes, and NextDue tells the caller which of those two moments
 * to wait for.
 */
#include "sim/modules/Xb24Module.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>

#include "sim/modules/CommandTable.h"
#include "ui/Timing.h"

namespace sim {

using namespace std::chrono_literals;

namespace {

// Replies end with CR alone, never CR LF.
constexpr std::string_view kOk = "OK\r";
constexpr std::string_view kError = "ERROR\r";

// Decides how Accepted checks a set value and how Command answers a query.
enum class Kind {
  kHex,        // a number in [min, max]
  kChannel,    // a channel 1-E, or FF for none
  kAddress,    // a dotted IPv4 address
  kText,       // up to `max` printable bytes; an empty one is queried as "OK"
  kWriteOnly,  // a text that a query never shows: answered "OK"
  kReadOnly,   // a fixed value
};

struct Parameter {
  std::string_view name;
  Kind kind;
  std::uint32_t min;
  std::uint32_t max;
  std::string_view factory;
};

// The parameters the configurator reads and writes, with the module's ranges and
// factory values. The MAC address 00:13:A2:40:B7:C8 is split as the module splits it:
// SH the high 16 bits, SL the low 32.
constexpr std::array<Parameter, 23> kParameters{{
    {.name = "CH", .kind = Kind::kChannel, .min = 1, .max = 0xE, .factory = "FF"},
    {.name = "BR", .kind = Kind::kHex, .min = 0, .max = 0x14, .factory = "0"},
    {.name = "DL", .kind = Kind::kAddress, .min = 0, .max = 0, .factory = "255.255.255.255"},
    {.name = "MY", .kind = Kind::kAddress, .min = 0, .max = 0, .factory = "0.0.0.0"},
    {.name = "MK", .kind = Kind::kAddress, .min = 0, .max = 0, .factory = "0.0.0.0"},
    {.name = "GW", .kind = Kind::kAddress, .min = 0, .max = 0, .factory = "0.0.0.0"},
    {.name = "SH", .kind = Kind::kReadOnly, .min = 0, .max = 0, .factory = "13"},
    {.name = "SL", .kind = Kind::kReadOnly, .min = 0, .max = 0, .factory = "A240B7C8"},
    {.name = "NI", .kind = Kind::kText, .min = 0, .max = 20, .factory = " "},
    {.name = "DE", .kind = Kind::kHex, .min = 0, .max = 0xFFFF, .factory = "2616"},
    {.name = "C0", .kind = Kind::kHex, .min = 0, .max = 0xFFFF, .factory = "2616"},
    {.name = "DD", .kind = Kind::kHex, .min = 0, .max = 0xFFFFFFFF, .factory = "50000"},
    {.name = "ID", .kind = Kind::kText, .min = 0, .max = 31, .factory = ""},
    {.name = "AH", .kind = Kind::kHex, .min = 0, .max = 2, .factory = "2"},
    {.name = "IP", .kind = Kind::kHex, .min = 0, .max = 1, .factory = "1"},
    {.name = "MA", .kind = Kind::kHex, .min = 0, .max = 1, .factory = "0"},
    {.name = "EE", .kind = Kind::kHex, .min = 0, .max = 3, .factory = "0"},
    {.name = "PK", .kind = Kind::kWriteOnly, .min = 0, .max = 64, .factory = ""},
    // 0 station, 1 access point; the configurator writes 2 for the station roles.
    {.name = "CE", .kind = Kind::kHex, .min = 0, .max = 2, .factory = "0"},
    {.name = "TM", .kind = Kind::kHex, .min = 0, .max = 0xFFFF, .factory = "64"},
    {.name = "TS", .kind = Kind::kHex, .min = 0, .max = 0xFFFF, .factory = "64"},
    {.name = "VR", .kind = Kind::kReadOnly, .min = 0, .max = 0, .factory = "202D"},
    {.name = "HV", .kind = Kind::kReadOnly, .min = 0, .max = 0, .factory = "1F42"},
}};

// A linear search on the exact name, so it must be upper case, as Command passes it.
const Parameter* Find(std::string_view name) {
  const auto it = std::ranges::find(kParameters, name, &Parameter::name);
  return it == kParameters.end() ? nullptr : &*it;
}

std::optional<std::uint32_t> HexNumber(std::string_view text) {
  while (text.size() > 1 && text.front() == '0') text.remove_prefix(1);
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  // The whole text must be hex digits: "", "1G", "0x1A" and values above 32 bits are all refused.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string HexText(std::uint32_t value) {
  char buffer[16];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, 16);
  // to_chars writes lower case without leading zeros, so 20 becomes "14" and 0x2616 becomes
  // "2616"; eight hex digits fit easily in the buffer.
  return UpperAscii(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

bool IsAddress(std::string_view text) {
  for (int part = 0; part < 4; ++part) {
    if (part != 0) {
      if (text.empty() || text.front() != '.') return false;
      text.remove_prefix(1);
    }
    unsigned value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    const auto digits = static_cast<std::size_t>(end - text.data());
    if (error != std::errc() || digits == 0 || digits > 3 || value > 255) return false;
    text.remove_prefix(digits);
  }
  return text.empty();
}

bool IsPrintable(std::string_view text) {
  // Only bytes below space are refused; DEL and bytes above 127 count as printable.
  return std::ranges::all_of(text, [](char ch) { return static_cast<unsigned char>(ch) >= ' '; });
}

// The value a set stores, in the form a query answers it; nothing when refused.
std::optional<std::string> Accepted(const Parameter& p, std::string_view value) {
  // Worked example: setting BR to "014" gives 20, which is within 0 to 0x14, so "14" is stored.
  // For CH, 0xFF is allowed outside the range 1 to E. Read-only parameters are refused, so "ATSH
  // 1" answers ERROR.
  switch (p.kind) {
    case Kind::kHex: {
      const auto number = HexNumber(value);
      if (!number || *number < p.min || *number > p.max) return std::nullopt;
      return HexText(*number);
    }
    case Kind::kChannel: {
      const auto number = HexNumber(value);
      if (!number || !((*number >= p.min && *number <= p.max) || *number == 0xFF)) return std::nullopt;
      return HexText(*number);
    }
    case Kind::kAddress:
      if (!IsAddress(value)) return std::nullopt;
      return std::string(value);
    case Kind::kText:
    case Kind::kWriteOnly:
      if (value.size() > p.max || !IsPrintable(value)) return std::nullopt;
      return std::string(value);
    case Kind::kReadOnly: return std::nullopt;
  }
  return std::nullopt;
}

// Appends the CR that ends a query answer.
std::string Answer(std::string_view text) { return std::string(text) + "\r"; }

}  // namespace

// Every parameter starts at its factory value in all three maps.
Xb24Module::Xb24Module(Clock::time_point boot) : escape_(boot) {
  for (const Parameter& p : kParameters) current_.emplace(std::string(p.name), std::string(p.factory));
  saved_ = current_;
  applied_ = current_;
}

// The nominal 10 s goes through ui::timing::scaled.
Xb24Module::Clock::duration Xb24Module::CommandModeTimeout() { return ui::timing::scaled(10000ms); }

std::string Xb24Module::Receive(std::string_view bytes, Clock::time_point now) {
  // In transparent mode the bytes get no answer; only the escape watcher sees them.
  if (!command_mode_) {
    escape_.Feed(bytes, now);
    return {};
  }
  std::string answer;
  lines_.Feed(bytes, [&](std::string_view line, char terminator) {
    // After "ATCN", the remaining lines of the same chunk are dropped and are not fed to the
    // escape watcher either.
    if (!command_mode_) return;  // left by an earlier command in this chunk: data now
    const bool continued = continued_;
    continued_ = terminator == ',';
    if (line.empty() && !continued) return;
    // continued_ lasts across chunks. "ATID x,CH\r" runs "ATID x" and then "ATCH". An empty line
    // after a comma runs as "AT" and answers OK.
    answer += Execute(continued ? "AT" + std::string(line) : std::string(line), now);
  });
  return answer;
}

std::string Xb24Module::Execute(std::string_view line, Clock::time_point now) {
  // Every command restarts the time-out.
  command_mode_until_ = now + CommandModeTimeout();
  const std::string upper = UpperAscii(line);
  std::string answer;
  if (upper == "AT") {
    answer = kOk;
  } else if (upper.size() < 4 || !upper.starts_with("AT")) {
    answer = kError;
  } else if (std::any_of(ignored_.begin(), ignored_.end(),
                         [&](const std::string& prefix) { return upper.starts_with(prefix); })) {
    answer = kOk;
  } else {
    // The parameter comes from the original line to keep the case of texts such as ID and PK.
    // Leading blanks are skipped, trailing ones are kept.
    std::string_view parameter = line.substr(4);
    while (!parameter.empty() && parameter.front() == ' ') parameter.remove_prefix(1);
    std::scoped_lock lock(mutex_);
    // The name is taken from the upper-cased line, so "atid" queries ID.
    answer = Command(std::string_view(upper).substr(2, 2), parameter);
  }
  // Leaving happens after the answer is built, so "ATCN" still answers OK.
  if (leave_requested_) LeaveCommandMode(now);
  return answer;
}

// Under mutex_.
std::string Xb24Module::Command(std::string_view name, std::string_view parameter) {
  // A parameter made only of blanks arrives empty and counts as a query.
  const bool set = !parameter.empty();
  if (name == "CN" || name == "AC" || name == "WR" || name == "RE") {
    if (set) return std::string(kError);
    if (name == "CN") {
      applied_ = current_;
      leave_requested_ = true;
    } else if (name == "AC") {
      applied_ = current_;
    } else if (name == "WR") {
      saved_ = current_;
    } else {
      // Only current_ is reset; saved_ and applied_ change only on a later WR, AC or CN.
      for (const Parameter& p : kParameters) current_[std::string(p.name)] = p.factory;
    }
    return std::string(kOk);
  }
  const Parameter* p = Find(name);
  if (p == nullptr || (name == "CE" && !access_point_supported_)) return std::string(kError);
  // The lookup always succeeds: every table name was placed in current_ by the constructor, and RE
  // only overwrites values.
  std::string& value = current_.find(name)->second;
  if (!set) {
    // A PK query always answers OK, and so does an empty ID; NI's factory value " " is not empty,
    // so it answers " " CR.
    if (p->kind == Kind::kWriteOnly || (p->kind == Kind::kText && value.empty())) return std::string(kOk);
    return Answer(value);
  }
  auto accepted = Accepted(*p, parameter);
  if (!accepted) return std::string(kError);
  value = std::move(*accepted);
  return std::string(kOk);
}

std::string Xb24Module::Poll(Clock::time_point now) {
  if (!command_mode_) {
    if (!escape_.Completed(now)) return {};
    command_mode_ = true;
    continued_ = false;
    // Clearing the assembler stops leftover partial input from prefixing the first command.
    lines_.Clear();
    command_mode_until_ = now + CommandModeTimeout();
    return std::string(kOk);
  }
  // The time-out is only checked when polled; NextDue gives the caller the moment to poll.
  if (now >= command_mode_until_) LeaveCommandMode(now);
  return {};
}

Xb24Module::Clock::time_point Xb24Module::NextDue() const {
  return command_mode_ ? command_mode_until_ : escape_.Due();
}

void Xb24Module::LeaveCommandMode(Clock::time_point now) {
  command_mode_ = false;
  leave_requested_ = false;
  command_mode_until_ = Clock::time_point::max();
  // Escape detection starts over from the moment of leaving.
  escape_.Restart(now);
}

std::string Xb24Module::Current(std::string_view name) const {
  std::scoped_lock lock(mutex_);
  const auto it = current_.find(name);
  // An unknown name gives an empty string; the std::less<> comparator lets a string_view look up
  // the map directly.
  return it == current_.end() ? std::string() : it->second;
}

std::string Xb24Module::Saved(std::string_view name) const {
  std::scoped_lock lock(mutex_);
  const auto it = saved_.find(name);
  return it == saved_.end() ? std::string() : it->second;
}

std::string Xb24Module::Applied(std::string_view name) const {
  std::scoped_lock lock(mutex_);
  const auto it = applied_.find(name);
  return it == applied_.end() ? std::string() : it->second;
}

bool Xb24Module::StoreNothing(std::string_view line_prefix) {
  // Stored in upper case to match how Execute compares; the registration always succeeds.
  ignored_.push_back(UpperAscii(line_prefix));
  return true;
}

}  // namespace sim
