/*
 * Emulates the BW16 AT dialogue. Incoming bytes are assembled into lines, and each line is
 * optionally echoed, recorded and answered from a CommandTable whose rows are registered once at
 * construction. Query rows format the current config_. Set rows split and check their arguments
 * with SplitBw16Arguments and Number, then store into config_, and "AT+RESTORE" copies factory_
 * back. Execute holds mutex_ while a row runs, so config() and lines() called from another thread
 * see each command's changes complete.
 */
#include "sim/modules/Bw16Module.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace sim {

namespace {

// Ends every successful reply; Reply puts it after the data.
constexpr std::string_view kOk = "\r\nOK\r\n";

// Error codes as the firmware numbers them.
constexpr int kBadParameter = 2;
// Sent for a wrong number of arguments or a quote left open; kBadParameter is sent for a value
// that is out of range or malformed.
constexpr int kParameterCount = 3;
// Sent when the current Wi-Fi mode lacks the station or access-point role that the command needs.
constexpr int kWrongMode = 19;

// For example, Reply("WMODE", "1") gives "\r\n+WMODE:1\r\nOK\r\n".
std::string Reply(std::string_view command, std::string_view data) {
  return "\r\n+" + std::string(command) + ":" + std::string(data) + std::string(kOk);
}

// For example, Refusal("WAP", 19) gives "\r\n+WAP:19\r\nERROR\r\n".
std::string Refusal(std::string_view command, int code) {
  return "\r\n+" + std::string(command) + ":" + std::to_string(code) + "\r\nERROR\r\n";
}

// The whole text must be a decimal int within [low, high]. Empty text, trailing characters and
// overflow all give nothing.
std::optional<int> Number(std::string_view text, int low, int high) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

bool IsIpv4(std::string_view text) {
  int parts = 0;
  for (std::size_t pos = 0;; ++parts) {
    // When no dot is left, find gives npos, and clamping it to the size makes the final field run
    // to the end of the text.
    const auto dot = std::min(text.find('.', pos), text.size());
    if (!Number(text.substr(pos, dot - pos), 0, 255)) return false;
    if (dot == text.size()) return parts == 3;
    pos = dot + 1;
  }
}

// Channels the radio offers: 2.4 GHz 1-13 and the 5 GHz channels of its list.
bool IsChannel(int channel) {
  constexpr std::array<int, 17> k5GHz{36,  40,  44,  48,  52,  56,  60,  64, 132,
                                      136, 140, 144, 149, 153, 157, 161, 165};
  return (channel >= 1 && channel <= 13) ||
         std::find(k5GHz.begin(), k5GHz.end(), channel) != k5GHz.end();
}

bool IsPassPhrase(std::string_view text) {
  // An empty pass phrase means an open network; any other must be 8 to 64 bytes.
  return text.empty() || (text.size() >= 8 && text.size() <= 64);
}

// An SSID must be 1 to 32 bytes.
bool IsSsid(std::string_view text) { return !text.empty() && text.size() <= 32; }

// Mode numbers as in Bw16Config: the station role is present in modes 1 and 3, the access point in
// modes 2 and 3.
bool HasStation(int mode) { return mode == 1 || mode == 3; }
bool HasAccessPoint(int mode) { return mode == 2 || mode == 3; }

// The security name depends only on whether a pass phrase is stored.
std::string_view SecurityName(const std::string& pass_phrase) {
  return pass_phrase.empty() ? "Open" : "WPA2 AES";
}

}  // namespace

// Starts with one empty argument, so empty text yields one empty argument and "a," yields "a" and
// "". Quotes are dropped and may appear anywhere in an argument; inside them a backslash takes the
// next byte as it is. For example, "\"a,b\",1" yields "a,b" and "1".
std::optional<std::vector<std::string>> SplitBw16Arguments(std::string_view text) {
  std::vector<std::string> arguments(1);
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char ch = text[i];
    if (quoted) {
      if (ch == '\\' && i + 1 < text.size()) {
        arguments.back() += text[++i];
      } else if (ch == '"') {
        quoted = false;
      } else {
        arguments.back() += ch;
      }
    } else if (ch == '"') {
      quoted = true;
    } else if (ch == ',') {
      arguments.emplace_back();
    } else {
      arguments.back() += ch;
    }
  }
  // Each set command answers this with kParameterCount.
  if (quoted) return std::nullopt;
  return arguments;
}

// factory_ is declared before config_, so it is built first and config_ can copy it.
Bw16Module::Bw16Module(Bw16Config factory) : factory_(std::move(factory)), config_(factory_) {
  InitCommands();
}

Bw16Config Bw16Module::config() const {
  std::scoped_lock lock(mutex_);
  return config_;
}

std::vector<std::string> Bw16Module::lines() const {
  std::scoped_lock lock(mutex_);
  return lines_received_;
}

void Bw16Module::InitCommands() {
  // The echo rows hold a reference to echo_, which lives as long as commands_ because both are
  // members of this object.
  AddAttentionAndEcho(commands_, echo_, std::string(kOk));
  // A restart forgets the echo; the configuration is kept.
  commands_.Add("AT+RST", [this](std::string_view) {
    echo_ = false;
    return std::string(kOk);
  });
  // Resets both echo and the configuration; lines_received_ is kept.
  commands_.Add("AT+RESTORE", [this](std::string_view) {
    echo_ = false;
    config_ = factory_;
    return std::string(kOk);
  });
  InitQueries();
  InitSetCommands();
}

void Bw16Module::InitQueries() {
  // The BLE MAC is a constant outside Bw16Config, so AT+RESTORE never changes it.
  commands_.Add("AT+BLEMAC?", [](std::string_view) { return Reply("BLEMAC", kBleMac); });
  commands_.Add("AT+GMR", [](std::string_view) {
    return std::string(
               "\r\nat version:release/V4.0.3\r\nsdk version:amebad_v6.0-AiThinker\r\n"
               "firmware version:AiThinker/BW16-V4.0.3") +
           std::string(kOk);
  });
  commands_.Add("AT+BLEMODE?", [this](std::string_view) {
    return Reply("BLEMODE", std::to_string(config_.ble_mode));
  });
  commands_.Add("AT+WMODE?", [this](std::string_view) {
    return Reply("WMODE", std::to_string(config_.wifi_mode));
  });
  commands_.Add("AT+WAUTOCONN?", [this](std::string_view) {
    return Reply("WAUTOCONN", config_.auto_connect ? "1" : "0");
  });
  commands_.Add("AT+WCOUNTRY?",
                [this](std::string_view) { return Reply("WCOUNTRY", config_.country); });
  commands_.Add("AT+WSDHCP?",
                [this](std::string_view) { return Reply("WSDHCP", StationReport()); });
  commands_.Add("AT+WAPDHCP?", [](std::string_view) {
    return Reply("WAPDHCP", "1,192.168.4.1,192.168.4.2,192.168.4.254");
  });
  // In mode 0 or 1 this answers "+WAP:19" with ERROR.
  commands_.Add("AT+WAP?", [this](std::string_view) {
    if (!HasAccessPoint(config_.wifi_mode)) return Refusal("WAP", kWrongMode);
    return Reply("WAP", AccessPointReport());
  });
  // Answers in every mode; JoinedReport reports state 0 when there is nothing to join.
  commands_.Add("AT+WJAP?", [this](std::string_view) {
    return Reply("WJAP", JoinedReport());
  });
}

void Bw16Module::InitSetCommands() {
  // The argument is the text after "=", in the case it was sent in; "AT+BLEMODE=2" stores 2.
  commands_.AddPrefix("AT+BLEMODE=", [this](std::string_view argument) {
    const auto mode = Number(argument, 0, 9);
    if (!mode) return Refusal("BLEMODE", kBadParameter);
    config_.ble_mode = *mode;
    return std::string(kOk);
  });
  // The value is checked but stored nowhere.
  commands_.AddPrefix("AT+SOCKETRECVCFG=", [](std::string_view argument) {
    return Number(argument, 0, 1) ? std::string(kOk) : Refusal("SOCKETRECVCFG", kBadParameter);
  });
  commands_.AddPrefix("AT+WAUTOCONN=", [this](std::string_view argument) {
    const auto on = Number(argument, 0, 1);
    if (!on) return Refusal("WAUTOCONN", kBadParameter);
    config_.auto_connect = *on == 1;
    return std::string(kOk);
  });
  // Takes two arguments, for example "3,0". The second must be 0 or 1 but only the first, the
  // mode, is stored.
  commands_.AddPrefix("AT+WMODE=", [this](std::string_view argument) {
    const auto args = SplitBw16Arguments(argument);
    if (!args || args->size() != 2) return Refusal("WMODE", kParameterCount);
    const auto mode = Number((*args)[0], 0, 3);
    if (!mode || !Number((*args)[1], 0, 1)) return Refusal("WMODE", kBadParameter);
    config_.wifi_mode = *mode;
    return std::string(kOk);
  });
  // Takes either one argument "1" for DHCP, or four: "0,address,mask,gateway". A flag that
  // disagrees with the count, such as "1,a,b,c" or a lone "0", gets kBadParameter. Switching to
  // DHCP keeps the static addresses, which StationReport still shows.
  commands_.AddPrefix("AT+WSDHCP=", [this](std::string_view argument) {
    const auto args = SplitBw16Arguments(argument);
    if (!args || (args->size() != 1 && args->size() != 4))
      return Refusal("WSDHCP", kParameterCount);
    const auto dhcp = Number((*args)[0], 0, 1);
    if (!dhcp || (*dhcp == 1) != (args->size() == 1)) return Refusal("WSDHCP", kBadParameter);
    if (*dhcp == 0) {
      if (!IsIpv4((*args)[1]) || !IsIpv4((*args)[2]) || !IsIpv4((*args)[3])) {
        return Refusal("WSDHCP", kBadParameter);
      }
      config_.station_address = (*args)[1];
      config_.station_mask = (*args)[2];
      config_.station_gateway = (*args)[3];
    }
    config_.station_dhcp = *dhcp == 1;
    return std::string(kOk);
  });
  // The arguments are checked before the mode, so a bad argument in station mode gets code 2, not
  // 19. The channel must lie from 1 to 165 and also be one IsChannel lists.
  commands_.AddPrefix("AT+WAP=", [this](std::string_view argument) {
    const auto args = SplitBw16Arguments(argument);
    if (!args || args->size() != 5) return Refusal("WAP", kParameterCount);
    const auto channel = Number((*args)[2], 1, 165);
    const auto fifth = Number((*args)[3], 1, 3);
    const auto hidden = Number((*args)[4], 0, 1);
    if (!IsSsid((*args)[0]) || !IsPassPhrase((*args)[1]) || !channel || !IsChannel(*channel) ||
        !fifth || !hidden) {
      return Refusal("WAP", kBadParameter);
    }
    if (!HasAccessPoint(config_.wifi_mode)) return Refusal("WAP", kWrongMode);
    config_.ap_ssid = (*args)[0];
    config_.ap_pass_phrase = (*args)[1];
    config_.ap_channel = *channel;
    config_.ap_fifth_field = *fifth;
    config_.ap_hidden = *hidden;
    return std::string(kOk);
  });
  // Validation again precedes the mode check. Only the SSID and pass phrase are stored; no join is
  // simulated beyond the reply.
  commands_.AddPrefix("AT+WJAP=", [this](std::string_view argument) {
    const auto args = SplitBw16Arguments(argument);
    if (!args || args->size() != 2) return Refusal("WJAP", kParameterCount);
    if (!IsSsid((*args)[0]) || !IsPassPhrase((*args)[1])) return Refusal("WJAP", kBadParameter);
    if (!HasStation(config_.wifi_mode)) return Refusal("WJAP", kWrongMode);
    config_.join_ssid = (*args)[0];
    config_.join_pass_phrase = (*args)[1];
    // The join is reported by an event after the result.
    return std::string(kOk) + "\r\n+EVENT:WIFI_CONNECTED\r\n";
  });
}

std::string Bw16Module::StationReport() const {
  const auto& c = config_;
  return std::string(c.station_dhcp ? "1" : "0") + "," + c.station_address + "," + c.station_mask +
         "," + c.station_gateway;
}

// ssid, pass phrase, security, channel, fifth field, hidden, MAC, address, gateway.
std::string Bw16Module::AccessPointReport() const {
  const auto& c = config_;
  return c.ap_ssid + "," + c.ap_pass_phrase + "," + std::string(SecurityName(c.ap_pass_phrase)) +
         "," + std::to_string(c.ap_channel) + "," + std::to_string(c.ap_fifth_field) + "," +
         std::to_string(c.ap_hidden) + "," + c.ap_mac + ",192.168.4.1,192.168.4.1";
}

// state, ssid, pass phrase, BSSID, security, MAC, channel, address, gateway. Without a
// network to join the stored settings are reported with state 0 and no address.
std::string Bw16Module::JoinedReport() const {
  const auto& c = config_;
  // Gives state 0 when the mode has no station role or no SSID has been stored.
  if (!HasStation(c.wifi_mode) || c.join_ssid.empty()) {
    return "0," + c.join_ssid + "," + c.join_pass_phrase + ",00:00:00:00:00:00,Open," +
           c.station_mac + ",0,0.0.0.0,0.0.0.0";
  }
  // Under DHCP the fixed network-assigned values are reported, otherwise the stored static ones.
  const std::string address = c.station_dhcp ? std::string(kDhcpAddress) : c.station_address;
  const std::string gateway = c.station_dhcp ? std::string(kDhcpGateway) : c.station_gateway;
  return "1," + c.join_ssid + "," + c.join_pass_phrase + ",a0:b1:c2:d3:e4:f5," +
         std::string(SecurityName(c.join_pass_phrase)) + "," + c.station_mac + "," +
         std::to_string(kJoinedChannel) + "," + address + "," + gateway;
}

// The time is ignored. The lambda runs for each line the assembler completes, with its echo put
// before its answer. The answers to several lines in one chunk are joined in order.
std::string Bw16Module::Receive(std::string_view bytes, Clock::time_point) {
  std::string answer;
  assembler_.Feed(bytes, [&](std::string_view line, char) {
    if (echo_) answer += std::string(line) + "\r\n";
    answer += Execute(line);
  });
  return answer;
}

std::string Bw16Module::Execute(std::string_view line) {
  // A bare terminator gets no answer and is not recorded, although Receive has already echoed it
  // when echo is on.
  if (line.empty()) return {};
  std::scoped_lock lock(mutex_);
  lines_received_.emplace_back(line);
  const auto answer = commands_.Answer(line);
  // An unknown line gets neither OK nor ERROR after it.
  return answer ? *answer : "\r\nUnknown cmd:" + std::string(line) + "\r\n";
}

bool Bw16Module::StoreNothing(std::string_view line_prefix) {
  // Always accepted: any prefix is answered with kOk. Because ignored rows are tried first, this
  // overrides even built-in rows such as "AT".
  commands_.StoreNothing(std::string(line_prefix), [](std::string_view) { return std::string(kOk); });
  return true;
}

}  // namespace sim
