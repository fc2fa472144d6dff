/*
 * Text rules for Windows port names: a COM name's number, a friendly name split at its trailing "
 * (COMn)", the name a port list shows for a device, which bus drivers count as USB, and the path
 * to open. ParseFriendlyName and ListedFriendlyName both rely on ComNumberOf, so a name passes
 * only when its port part is a valid COMn.
 */
#include "platform/win32/serial/SetupApiNames.h"

#include <cctype>
#include <charconv>

namespace serial::win32 {

namespace {

// ASCII case-insensitive equality. The unsigned char casts keep toupper defined for bytes above
// 127.
bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::optional<int> ComNumberOf(std::string_view port_name) {
  if (port_name.size() < 4 || !EqualNoCase(port_name.substr(0, 3), "COM")) return std::nullopt;
  const std::string_view digits = port_name.substr(3);
  // Leading zeros and signs are refused, so "COM05" and "COM-1" give none. from_chars below must
  // use up every character, so "COM5x" gives none, while "com7" gives 7.
  if (digits.front() == '0' || digits.front() == '+' || digits.front() == '-') return std::nullopt;
  int n = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  if (n < 1 || n > 256) return std::nullopt;
  return n;
}

std::optional<FriendlyName> ParseFriendlyName(std::string_view friendly_name) {
  if (friendly_name.empty() || friendly_name.back() != ')') return std::nullopt;
  const std::size_t open = friendly_name.rfind(" (");
  if (open == std::string_view::npos) return std::nullopt;
  // For "Bridge (COM5)", open is 6 and inside is the four characters "COM5" between " (" and the
  // closing ')'.
  const std::string_view inside =
      friendly_name.substr(open + 2, friendly_name.size() - open - 3);
  const auto number = ComNumberOf(inside);
  if (!number) return std::nullopt;
  return FriendlyName{std::string(friendly_name.substr(0, open)), *number};
}

std::optional<std::string> ListedFriendlyName(std::string_view friendly_name,
                                              std::string_view description,
                                              std::string_view port_name) {
  const auto number = ComNumberOf(port_name);
  if (!number) return std::nullopt;
  // A friendly name naming another port (a stale registry entry) loses to the port name.
  if (const auto parsed = ParseFriendlyName(friendly_name); parsed && parsed->com_number == *number) {
    return std::string(friendly_name);
  }
  // Example: friendly name "Bridge (COM3)" for port COM5 names another number, so the result is
  // "Bridge (COM5)". It is built from the description, or from the friendly name with its stale
  // suffix removed.
  std::string base(description.empty() ? friendly_name : description);
  if (const auto parsed = ParseFriendlyName(base)) base = parsed->description;
  return base + " (COM" + std::to_string(*number) + ")";
}

bool IsUsbEnumerator(std::string_view enumerator) {
  return EqualNoCase(enumerator, "USB") || EqualNoCase(enumerator, "FTDIBUS") ||
         EqualNoCase(enumerator, "USBSER") || EqualNoCase(enumerator, "SILABSER");
}

std::string DevicePathFor(int com_number) { return "\\\\.\\COM" + std::to_string(com_number); }

}  // namespace serial::win32
