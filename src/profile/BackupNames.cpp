/*
 * Builds and reads backup file names and picks the backups to remove. BackupFileName joins the
 * cleaned family and id with a UTC stamp and an optional sequence. ParseBackupName takes such a
 * name apart from its end, and BackupsBeyond uses it to sort one id's backups by stamp and
 * sequence. SafeId keeps only letters and digits, so in names it built the last '-' before the
 * stamp separates family from id, even when the family holds dashes.
 */
#include "profile/BackupNames.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace profile {

namespace {

constexpr const char* kStampFormat = "%Y%m%dT%H%M%SZ";
// The strftime output for kStampFormat, such as 20261213T114634Z. IsStamp checks the same layout.
constexpr std::size_t kStampLength = 16;  // yyyymmddThhmmssZ

// ASCII only, so the result does not depend on the locale, unlike std::isalnum.
bool IsAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string Stamp(std::time_t when) {
  std::tm utc{};
  ::gmtime_r(&when, &utc);
  char text[32] = {};
  std::strftime(text, sizeof text, kStampFormat, &utc);
  return text;
}

bool IsStamp(std::string_view text) {
  if (text.size() != kStampLength || text[8] != 'T' || text[15] != 'Z') return false;
  // Positions 0 to 7 and 9 to 14 must be digits. Positions 8 and 15 were checked above.
  for (std::size_t i = 0; i < 15; ++i) {
    if (i != 8 && !IsDigit(text[i])) return false;
  }
  return true;
}

}  // namespace

std::string SafeFamily(std::string_view family) {
  std::string safe;
  // Example: "ESP 8266" becomes "ESP_8266". Every character maps to one, so only an empty family
  // gives "unknown".
  for (const char c : family) safe += IsAlnum(c) || c == '-' ? c : '_';
  return safe.empty() ? "unknown" : safe;
}

std::string SafeId(std::string_view id) {
  std::string safe;
  for (const char c : id) {
    if (IsAlnum(c)) safe += c;
  }
  return safe.empty() ? "unknown" : safe;
}

std::string MacDigits(std::string_view mac) {
  std::string digits;
  for (const char c : mac) {
    // Any other character, such as ':' or '-', is dropped, and lower-case hex letters are raised.
    if (IsDigit(c) || (c >= 'A' && c <= 'F')) {
      digits += c;
    } else if (c >= 'a' && c <= 'f') {
      digits += static_cast<char>(c - 'a' + 'A');
    }
  }
  return digits;
}

std::string BackupFileName(std::string_view family, std::string_view id, std::time_t when, int sequence) {
  std::string name = SafeFamily(family) + "-" + SafeId(id) + "-" + Stamp(when);
  // Sequence 1 gives the plain name, so sequences 1 and 2 give "...Z.json" and "...Z_2.json".
  if (sequence > 1) name += "_" + std::to_string(sequence);
  return name + ".json";
}

std::optional<BackupName> ParseBackupName(std::string_view file_name) {
  constexpr std::string_view kSuffix = ".json";
  if (!file_name.ends_with(kSuffix)) return std::nullopt;
  std::string_view rest = file_name.substr(0, file_name.size() - kSuffix.size());
  BackupName name;
  // An optional "_<n>" after the stamp.
  if (const auto underscore = rest.rfind('_'); underscore != std::string_view::npos &&
                                               underscore > kStampLength &&
                                               IsStamp(rest.substr(underscore - kStampLength, kStampLength))) {
    const std::string_view digits = rest.substr(underscore + 1);
    // At most six digits keep stoi in range. "_0" and "_1" are refused below, since BackupFileName
    // never writes them.
    if (digits.empty() || digits.size() > 6 || !std::all_of(digits.begin(), digits.end(), IsDigit)) {
      return std::nullopt;
    }
    name.sequence = std::stoi(std::string(digits));
    if (name.sequence < 2) return std::nullopt;
    rest = rest.substr(0, underscore);
  }
  // The name needs room for at least "f-i-" plus the stamp, and the character before the stamp
  // must be '-'.
  if (rest.size() < kStampLength + 4 || rest[rest.size() - kStampLength - 1] != '-') return std::nullopt;
  name.stamp = std::string(rest.substr(rest.size() - kStampLength));
  if (!IsStamp(name.stamp)) return std::nullopt;
  rest = rest.substr(0, rest.size() - kStampLength - 1);
  const auto dash = rest.rfind('-');
  // Both family and id must be non-empty.
  if (dash == std::string_view::npos || dash == 0 || dash + 1 == rest.size()) return std::nullopt;
  name.id = std::string(rest.substr(dash + 1));
  name.family = std::string(rest.substr(0, dash));
  if (!std::all_of(name.id.begin(), name.id.end(), IsAlnum)) return std::nullopt;
  return name;
}

std::vector<std::string> BackupsBeyond(std::vector<std::string> file_names, std::string_view id,
                                       std::size_t keep) {
  std::vector<std::pair<BackupName, std::string>> found;
  for (auto& file_name : file_names) {
    auto name = ParseBackupName(file_name);
    if (name && name->id == id) found.emplace_back(std::move(*name), std::move(file_name));
  }
  if (found.size() <= keep) return {};
  // Stamps have a fixed width, so comparing them as text puts them in time order. Same-second
  // backups follow by sequence, and the file name breaks any remaining tie.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return std::tie(a.first.stamp, a.first.sequence, a.second) < std::tie(b.first.stamp, b.first.sequence, b.second);
  });
  std::vector<std::string> oldest;
  // found.size() exceeds keep here, so the subtraction cannot wrap. A keep of 0 removes every
  // backup of the id.
  for (std::size_t i = 0; i < found.size() - keep; ++i) oldest.push_back(std::move(found[i].second));
  return oldest;
}

}  // namespace profile
