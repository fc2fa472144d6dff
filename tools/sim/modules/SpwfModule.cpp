/*
 * Emulates what the SPWF01 and SPWF04 share, and the subclasses supply their reply strings (the
 * dialect) and identity. In command mode, Receive assembles lines and Execute answers them through
 * the command table. Handlers read and write the running variables, check new values against
 * kRules, and build their replies through Answer, which can insert noise indications. In data mode
 * only the escape is watched for. Answers can be held back by a reply latency and handed out later
 * by Poll together with the boot banner. The state is guarded by mutex_.
 */
#include "sim/modules/SpwfModule.h"

#include <algorithm>
#include <array>
#include <utility>

namespace sim {

namespace {

// Matched case-sensitively and without a line end.
constexpr std::string_view kEscape = "at+s.";
constexpr std::string_view kBackToCommandMode = "+WIND:59:Back to Command Mode\r\n";
// An unsolicited indication that Answer places between reply lines while wind noise is on.
constexpr std::string_view kNoise = "+WIND:33:WiFi Network Lost\r\n";
constexpr std::size_t kSsidLimit = 32;
constexpr std::size_t kTextLimit = 100;

// What a value may be, by variable; variables not listed take any text up to the limit.
struct Rule {
  std::string_view name;
  enum Kind { kNumber, kAddress } kind;
  int low = 0;
  int high = 0;
};
// Variables not listed here accept any value of up to kTextLimit characters.
constexpr std::array<Rule, 10> kRules{{
    {"wifi_mode", Rule::kNumber, 0, 3},
    {"wifi_priv_mode", Rule::kNumber, 0, 3},
    {"wifi_auth_type", Rule::kNumber, 0, 1},
    {"wifi_channelnum", Rule::kNumber, 1, 14},
    {"ip_use_dhcpc", Rule::kNumber, 0, 2},
    {"ip_use_dhcpd", Rule::kNumber, 0, 2},
    {"ip_ipaddr", Rule::kAddress},
    {"ip_netmask", Rule::kAddress},
    {"ip_gw", Rule::kAddress},
    {"ip_dns1", Rule::kAddress},
}};

// Takes only one to three plain digits, so the value never exceeds 999 before the range check; a
// sign, an empty text or "1000" are all refused.
bool IsNumberIn(std::string_view text, int low, int high) {
  if (text.empty() || text.size() > 3) return false;
  int value = 0;
  for (const char ch : text) {
    if (ch < '0' || ch > '9') return false;
    value = value * 10 + (ch - '0');
  }
  return value >= low && value <= high;
}

bool IsAddress(std::string_view text) {
  int parts = 0;
  while (true) {
    const auto dot = text.find('.');
    if (!IsNumberIn(text.substr(0, dot), 0, 255)) return false;
    ++parts;
    if (dot == std::string_view::npos) break;
    text.remove_prefix(dot + 1);
  }
  return parts == 4;
}

bool IsValid(std::string_view name, std::string_view value) {
  const auto* rule = std::find_if(kRules.begin(), kRules.end(),
                                  [&](const Rule& r) { return r.name == name; });
  // An unlisted variable, such as the WPA key, is checked only for length.
  if (rule == kRules.end()) return value.size() <= kTextLimit;
  return rule->kind == Rule::kNumber ? IsNumberIn(value, rule->low, rule->high) : IsAddress(value);
}

// What a DHCP server would lend the module.
const SpwfModule::Variables kLease = {{"ip_ipaddr", "192.168.1.117"},
                                      {"ip_netmask", "255.255.255.0"},
                                      {"ip_gw", "192.168.1.1"},
                                      {"ip_dns1", "192.168.1.1"}};

}  // namespace

// The running, saved and factory configurations all start equal. The banner text is handed out
// only when `boot_banner` is set; otherwise it is empty.
SpwfModule::SpwfModule(Dialect dialect, Model model, bool boot_banner, Clock::time_point boot)
    : dialect_(std::move(dialect)),
      factory_(FactoryConfiguration(std::move(model.identity), std::move(model.ssid))),
      saved_(factory_),
      running_(factory_),
      status_(std::move(model.status)),
      banner_text_(std::move(model.banner)),
      banner_(boot_banner ? banner_text_ : std::string(), boot) {
  InitCommonCommands();
}

// The network settings a module of either generation leaves the factory with.
SpwfModule::Configuration SpwfModule::FactoryConfiguration(Variables identity, std::string ssid) {
  Variables variables = {
      {"wifi_channelnum", "6"},
      {"wifi_mode", "1"},
      {"wifi_auth_type", "0"},
      {"ip_use_httpd", "1"},
      {"wifi_priv_mode", "2"},
      {"wifi_wpa_psk_text", "anylonglivedkey"},
      {"ip_use_dhcpd", "1"},
      {"ip_use_dhcpc", "1"},
      {"ip_ipaddr", "192.168.0.50"},
      {"ip_netmask", "255.255.255.0"},
      {"ip_gw", "192.168.0.1"},
      {"ip_dns1", "192.168.0.1"},
  };
  // Merging moves in only the identity keys that are not already present, so the network defaults
  // above take precedence.
  variables.merge(identity);
  return {std::move(variables), std::move(ssid)};
}

// Not under mutex_; it is an atomic store.
void SpwfModule::set_blank_after_colon(bool on) { blank_after_colon_.store(on); }

void SpwfModule::InitCommonCommands() {
  // Answers Ok() directly rather than through Answer.
  commands_.Add("AT", [this](std::string_view) { return Ok(); });
  commands_.AddPrefix("AT+S.GCFG=", [this](std::string_view name) {
    // Reads the running values, so a change shows here before it is saved.
    return ReadVariable(running_.variables, name);
  });
  commands_.AddPrefix("AT+S.STS=", [this](std::string_view name) { return Status(name); });
  commands_.AddPrefix("AT+S.SCFG=", [this](std::string_view argument) {
    return SetVariable(argument);
  });
  // The exact line is the query, and "AT+S.SSIDTXT=" followed by a name sets the SSID.
  commands_.Add("AT+S.SSIDTXT", [this](std::string_view) {
    return Answer({SsidLine(running_.ssid), Ok()});
  });
  commands_.AddPrefix("AT+S.SSIDTXT=", [this](std::string_view ssid) { return SetSsid(ssid); });
}

// For the SPWF01 form, ("wifi_mode", "1") gives "#  wifi_mode = 1\r\n".
std::string SpwfModule::VariableLine(std::string_view name, std::string_view value) const {
  return dialect_.variable_prefix + std::string(name) + dialect_.variable_equals +
         std::string(value) + "\r\n";
}

// Whatever SsidGap returns goes between the colon and the SSID.
std::string SpwfModule::SsidLine(std::string_view ssid) const {
  return dialect_.network_prefix + ":" + std::string(SsidGap()) + std::string(ssid) + "\r\n";
}

std::string SpwfModule::Answer(std::vector<std::string> lines) const {
  std::string answer;
  for (const auto& line : lines) {
    // Noise goes only between lines, never before the first, so a one-line answer never carries
    // it.
    if (wind_noise_ && !answer.empty()) answer += kNoise;
    answer += line;
  }
  return answer;
}

std::string SpwfModule::ReadVariable(const Variables& variables, std::string_view name) const {
  const auto it = variables.find(std::string(name));
  // An unknown name is answered with the dialect's error text alone, without OK.
  if (it == variables.end()) return dialect_.unknown_variable;
  return Answer({VariableLine(it->first, it->second), Ok()});
}

std::string SpwfModule::Status(std::string_view name) const {
  const std::string key(name);
  // Status variables come first; then only the four lease names are known, taken from the lease
  // when the DHCP client is on and from the running variables otherwise.
  if (status_.contains(key)) return ReadVariable(status_, name);
  if (!kLease.contains(key)) return dialect_.unknown_variable;
  // The address in use: the lease while the DHCP client is on, the static one otherwise.
  const auto dhcp = running_.variables.find("ip_use_dhcpc");
  const bool leased = dhcp != running_.variables.end() && dhcp->second != "0";
  return ReadVariable(leased ? kLease : running_.variables, name);
}

std::string SpwfModule::SetVariable(std::string_view argument) {
  // "name,value"; the value runs to the end of the line, commas and all. A name alone
  // sets the empty value.
  const auto comma = argument.find(',');
  const std::string name(argument.substr(0, comma));
  const std::string_view value =
      comma == std::string_view::npos ? std::string_view() : argument.substr(comma + 1);
  const auto it = running_.variables.find(name);
  // Only variables that already exist can be set; no new one is created.
  if (it == running_.variables.end()) return dialect_.unknown_variable;
  if (!IsValid(name, value)) return dialect_.bad_value;
  it->second = std::string(value);
  return Answer({Ok()});
}

std::string SpwfModule::SetSsid(std::string_view ssid) {
  // The SSID is taken raw, with 1..32 characters.
  if (ssid.empty() || ssid.size() > kSsidLimit) return dialect_.bad_value;
  running_.ssid = std::string(ssid);
  return Answer({Ok()});
}

std::string SpwfModule::Execute(std::string_view line) {
  if (line.empty()) return {};
  const auto answer = commands_.Answer(line);
  // A line the table does not know gets the dialect's unknown-command text.
  return answer ? *answer : dialect_.unknown_command;
}

void SpwfModule::FeedData(char ch, std::string& answer) {
  // Keeps only the last kEscape.size() bytes, so "xat+s." matches once its final '.' arrives.
  data_tail_ += ch;
  if (data_tail_.size() > kEscape.size()) data_tail_.erase(0, 1);
  if (data_tail_ == kEscape) {
    data_mode_ = false;
    data_tail_.clear();
    answer += kBackToCommandMode;
  }
}

std::string SpwfModule::Receive(std::string_view bytes, Clock::time_point now) {
  std::scoped_lock lock(mutex_);
  std::string answer;
  for (const char ch : bytes) {
    if (data_mode_) {
      FeedData(ch, answer);
      continue;
    }
    lines_.Feed(std::string_view(&ch, 1), [&](std::string_view line, char) {
      if (line.empty()) return;
      // With FallSilentAfter(2), the first two non-empty lines are answered. The counter keeps
      // falling on every later line, and those lines are dropped.
      if (lines_until_silent_ && (*lines_until_silent_)-- <= 0) return;
      answer += Execute(line);
    });
    // In command mode the escape is taken in without an answer.
    if (lines_.pending() == kEscape) lines_.Clear();
  }
  if (answer.empty()) return {};
  if (latency_.count() == 0) return answer;
  // The due time is set only when the queue is empty, so later answers join the earliest one: with
  // a 50 ms latency, answers at t and t+20 ms both come out at t+50 ms.
  if (queued_.empty()) queued_due_ = now + latency_;
  queued_ += answer;
  return {};
}

std::string SpwfModule::Poll(Clock::time_point now) {
  std::scoped_lock lock(mutex_);
  // The banner's due output comes first, then the whole queue once its time has come.
  std::string out = banner_.Poll(now);
  if (!queued_.empty() && now >= queued_due_) {
    out += queued_;
    queued_.clear();
    queued_due_ = Clock::time_point::max();
  }
  return out;
}

SpwfModule::Clock::time_point SpwfModule::NextDue() const {
  std::scoped_lock lock(mutex_);
  // The earlier of the banner's next time and the queued answers' due time, which is max when
  // nothing is queued.
  return std::min(banner_.Due(), queued_due_);
}

void SpwfModule::set_data_mode(bool on) {
  std::scoped_lock lock(mutex_);
  data_mode_ = on;
  // Clearing the tail keeps an earlier partial escape from completing later.
  data_tail_.clear();
}

bool SpwfModule::data_mode() const {
  std::scoped_lock lock(mutex_);
  return data_mode_;
}

void SpwfModule::set_wind_noise(bool on) {
  std::scoped_lock lock(mutex_);
  wind_noise_ = on;
}

void SpwfModule::FallSilentAfter(int lines) {
  std::scoped_lock lock(mutex_);
  lines_until_silent_ = lines;
}

void SpwfModule::set_reply_latency(std::chrono::microseconds latency) {
  std::scoped_lock lock(mutex_);
  latency_ = latency;
}

SpwfModule::Variables SpwfModule::SavedConfiguration() const {
  std::scoped_lock lock(mutex_);
  return saved_.variables;
}

std::string SpwfModule::SavedSsid() const {
  std::scoped_lock lock(mutex_);
  return saved_.ssid;
}

bool SpwfModule::StoreNothing(std::string_view line_prefix) {
  // Answers with a single OK line, which never carries the wind noise.
  commands_.StoreNothing(std::string(line_prefix), [this](std::string_view) { return Answer({Ok()}); });
  return true;
}

}  // namespace sim
