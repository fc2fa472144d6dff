/*
 * Parses a JSON network description into a NetworkFile and flattens it into NetworkValue entries.
 * A Reader writes only the first fault into the caller's error string and reports ok() while that
 * string is empty, so each step checks ok() before the next, and parsing stops at the first fault.
 * ParseNetworkFile checks the top-level keys and the mode, then requires or refuses the station
 * and access_point sections according to the mode. ReadStation and ReadAccessPoint then check each
 * section's keys and values against the security and addressing chosen there. LoadNetworkFile
 * reads the file and puts its path in front of any error.
 */
#include "cli/NetworkFile.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include "profile/Json.h"
#include "ui/FileSave.h"

namespace cli {

namespace {

using json::Value;

// The first fault found, naming its key; parsing stops there.
class Reader {
 public:
  explicit Reader(std::string* error) : error_(error) {}

  bool ok() const { return error_->empty(); }

  bool Fail(const std::string& key, const std::string& what) {
    // Later faults leave the first message in place.
    if (ok()) *error_ = key + ": " + what;
    return false;
  }

  // Every member a known key, none twice.
  bool Members(const Value& object, const std::string& prefix, const std::vector<std::string>& known) {
    std::map<std::string, int> seen;
    for (const json::Member& member : object.object) {
      const std::string key = prefix + member.key;
      // An unknown key is reported before any duplicate check for that member.
      if (std::find(known.begin(), known.end(), member.key) == known.end()) return Fail(key, "unknown key");
      if (++seen[member.key] > 1) return Fail(key, "given twice");
    }
    return true;
  }

  std::optional<std::string> Text(const Value& object, const std::string& prefix, const std::string& name,
                                  bool required) {
    const Value* value = object.Find(name);
    // A missing optional key gives nullopt without an error, so callers tell "absent" from
    // "failed" only through ok().
    if (value == nullptr) {
      if (required) Fail(prefix + name, "missing");
      return std::nullopt;
    }
    if (value->kind != Value::Kind::String) {
      Fail(prefix + name, "is not a string");
      return std::nullopt;
    }
    return value->string;
  }

  std::optional<std::string> OneOf(const Value& object, const std::string& prefix, const std::string& name,
                                   const std::vector<std::string>& allowed) {
    auto value = Text(object, prefix, name, true);
    if (!value) return std::nullopt;
    if (std::find(allowed.begin(), allowed.end(), *value) == allowed.end()) {
      std::string list;
      // For allowed {"open", "wpa2"} and the value "wep", the message reads `"wep" is not one of
      // "open", "wpa2"`.
      for (const std::string& a : allowed) list += (list.empty() ? "\"" : ", \"") + a + "\"";
      Fail(prefix + name, "\"" + *value + "\" is not one of " + list);
      return std::nullopt;
    }
    return value;
  }

  // A pass phrase given exactly with "wpa2"; its value never goes into a message.
  std::optional<std::string> Passphrase(const Value& object, const std::string& prefix,
                                        const std::string& security) {
    const bool wanted = security == "wpa2";
    auto value = Text(object, prefix, "passphrase", wanted);
    // Text may already have failed, for a missing phrase with wpa2 or for one that is not a
    // string.
    if (!ok()) return std::nullopt;
    if (value && !wanted) Fail(prefix + "passphrase", "given with security \"open\"");
    if (value && value->empty()) Fail(prefix + "passphrase", "is empty");
    return value;
  }

  const Value* Section(const Value& root, const std::string& name) {
    // An absent section gives nullptr with no error; ParseNetworkFile decides from the mode
    // whether it is needed.
    const Value* section = root.Find(name);
    if (section != nullptr && section->kind != Value::Kind::Object) {
      Fail(name, "is not an object");
      return nullptr;
    }
    return section;
  }

 private:
  std::string* error_;
};

std::optional<NetworkStation> ReadStation(Reader& r, const Value& object) {
  const std::string p = "station.";
  if (!r.Members(object, p, {"ssid", "passphrase", "security", "addressing", "ip", "mask", "gateway"})) return {};
  NetworkStation s;
  // value_or("") fills the fields even after a fault; the final ok() check throws the result away.
  s.ssid = r.Text(object, p, "ssid", true).value_or("");
  s.security = r.OneOf(object, p, "security", {"open", "wpa2"}).value_or("");
  if (r.ok()) s.passphrase = r.Passphrase(object, p, s.security);
  if (r.ok()) s.addressing = r.OneOf(object, p, "addressing", {"dhcp", "static"}).value_or("");
  const bool fixed = s.addressing == "static";
  for (auto [name, field] : {std::pair{"ip", &s.ip}, {"mask", &s.mask}, {"gateway", &s.gateway}}) {
    if (!r.ok()) break;
    const auto value = r.Text(object, p, name, fixed);
    // With dhcp, any address field given is a fault. With static, a missing one already failed
    // inside Text as required.
    if (value && !fixed) r.Fail(p + name, "given with addressing \"dhcp\"");
    if (value) *field = *value;
  }
  if (!r.ok()) return std::nullopt;
  return s;
}

std::optional<NetworkAccessPoint> ReadAccessPoint(Reader& r, const Value& object) {
  const std::string p = "access_point.";
  if (!r.Members(object, p, {"ssid", "passphrase", "security", "channel"})) return {};
  NetworkAccessPoint a;
  a.ssid = r.Text(object, p, "ssid", true).value_or("");
  a.security = r.OneOf(object, p, "security", {"open", "wpa2"}).value_or("");
  if (r.ok()) a.passphrase = r.Passphrase(object, p, a.security);
  if (const Value* channel = object.Find("channel"); r.ok() && channel != nullptr) {
    const double n = channel->number;
    // The kind is tested first; the floor test refuses fractions such as 6.5, and values outside 1
    // to 196 are refused.
    if (channel->kind != Value::Kind::Number || n != std::floor(n) || n < 1 || n > 196) {
      r.Fail(p + "channel", "is not a channel number (a whole number from 1)");
    } else {
      a.channel = static_cast<int>(n);
    }
  }
  if (!r.ok()) return std::nullopt;
  return a;
}

}  // namespace

std::vector<NetworkValue> NetworkValues(const NetworkFile& network) {
  // Mode always comes first. The third field is true only for the two pass phrase entries.
  std::vector<NetworkValue> values{{"mode", network.mode, false}};
  if (const auto& s = network.station) {
    values.push_back({"station.ssid", s->ssid, false});
    values.push_back({"station.security", s->security, false});
    if (s->passphrase) values.push_back({"station.passphrase", *s->passphrase, true});
    values.push_back({"station.addressing", s->addressing, false});
    // The address entries are listed only for static addressing.
    if (s->addressing == "static") {
      values.push_back({"station.ip", s->ip, false});
      values.push_back({"station.mask", s->mask, false});
      values.push_back({"station.gateway", s->gateway, false});
    }
  }
  if (const auto& a = network.access_point) {
    values.push_back({"access_point.ssid", a->ssid, false});
    values.push_back({"access_point.security", a->security, false});
    if (a->passphrase) values.push_back({"access_point.passphrase", *a->passphrase, true});
    if (a->channel) values.push_back({"access_point.channel", std::to_string(*a->channel), false});
  }
  return values;
}

std::optional<NetworkFile> ParseNetworkFile(const std::string& text, std::string* error) {
  // Cleared because Reader's ok() means "error is empty"; a message left over from an earlier call
  // would fail the parse at once.
  error->clear();
  json::ParseError parse_error;
  const auto root = json::Parse(text, &parse_error);
  if (!root) {
    *error = "not JSON (line " + std::to_string(parse_error.line) + ": " + parse_error.what + ")";
    return std::nullopt;
  }
  if (root->kind != Value::Kind::Object) {
    *error = "not a network description: the file holds no JSON object";
    return std::nullopt;
  }
  Reader r(error);
  if (!r.Members(*root, "", {"mode", "station", "access_point"})) return std::nullopt;
  NetworkFile network;
  network.mode = r.OneOf(*root, "", "mode", {"station", "access_point", "station+access_point"}).value_or("");
  const Value* station = r.ok() ? r.Section(*root, "station") : nullptr;
  const Value* access_point = r.ok() ? r.Section(*root, "access_point") : nullptr;
  if (!r.ok()) return std::nullopt;
  // Only the first mismatch between the mode and the sections is reported. The access point is
  // needed unless the mode is "station".
  if (station == nullptr && network.ModeHasStation()) {
    r.Fail("station", "missing (mode \"" + network.mode + "\")");
  } else if (station != nullptr && !network.ModeHasStation()) {
    r.Fail("station", "given with mode \"access_point\"");
  } else if (access_point == nullptr && network.mode != "station") {
    r.Fail("access_point", "missing (mode \"" + network.mode + "\")");
  }
  if (r.ok() && station != nullptr) network.station = ReadStation(r, *station);
  if (r.ok() && access_point != nullptr) network.access_point = ReadAccessPoint(r, *access_point);
  if (!r.ok()) return std::nullopt;
  return network;
}

std::optional<NetworkFile> LoadNetworkFile(const std::string& path, std::string* error) {
  std::string reason;
  // ReadWholeFile's reason is reported under the same "network file <path>: " prefix as parse
  // faults.
  const auto text = ui::ReadWholeFile(path, &reason);
  if (!text) {
    *error = "network file " + path + ": " + reason;
    return std::nullopt;
  }
  auto network = ParseNetworkFile(*text, &reason);
  if (!network) *error = "network file " + path + ": " + reason;
  return network;
}

}  // namespace cli
