#pragma once

// The SPWF command tables: what a read asks, where each answer goes and how its value is
// cut; what a write sets; and the lines in which the two generations differ.

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace modules::spwf {

inline constexpr std::size_t kReadCount = 25;
inline constexpr std::size_t kWriteCount = 11;
// A read value is cut to this many characters.
inline constexpr std::size_t kValueLimit = 100;

// How a value is found after its key in the collected replies.
enum class Cut {
  // The key is a variable name's tail: then optional blanks, "=", optional blanks, the
  // value (both the "name=value" and the SPWF01 "#  name = value" forms).
  kAfterEquals,
  // The key is found alone; the value follows the first "=" after it, blanks skipped.
  kAfterNextEquals,
  // The key ends in ":"; the value follows it as it is.
  kAfterColon,
};

struct ReadCommand {
  std::string_view prefix;
  std::string_view variable;
  std::string_view key;  // matched without regard to letter case
  Cut cut = Cut::kAfterEquals;
  int occurrence = 1;  // 2: the status value that follows the configured one
};

inline constexpr std::array<ReadCommand, kReadCount> kReadTable{{
    {.prefix = "AT+S.GCFG=", .variable = "nv_manuf", .key = "v_manuf"},
    {.prefix = "AT+S.GCFG=", .variable = "nv_model", .key = "v_model"},
    {.prefix = "AT+S.GCFG=", .variable = "nv_serial", .key = "ial"},
    {.prefix = "AT+S.GCFG=", .variable = "nv_wifi_macaddr", .key = "fi_macaddr"},
    {.prefix = "AT+S.STS=", .variable = "build", .key = "ild"},
    {.prefix = "AT+S.STS=", .variable = "fw_version", .key = "w_version"},
    {.prefix = "AT+S.STS=", .variable = "reset_reason", .key = "eason"},
    {.prefix = "AT+S.GCFG=", .variable = "ip_hostname", .key = "ostname"},
    {.prefix = "AT+S.GCFG=", .variable = "wifi_channelnum", .key = "num"},
    {.prefix = "AT+S.GCFG=", .variable = "wifi_mode", .key = "i_mode"},
    {.prefix = "AT+S.GCFG=", .variable = "wifi_auth_type", .key = "uth_type"},
    {.prefix = "AT+S.GCFG=", .variable = "ip_use_httpd", .key = "se_httpd"},
    {.prefix = "AT+S.SSIDTXT", .variable = "", .key = "twork:", .cut = Cut::kAfterColon},
    {.prefix = "AT+S.GCFG=", .variable = "wifi_priv_mode", .key = "ifi_priv_mode"},
    {.prefix = "AT+S.GCFG=", .variable = "wifi_wpa_psk_text", .key = "ifi_wpa_psk_text"},
    {.prefix = "AT+S.GCFG=", .variable = "ip_use_dhcpd", .key = "hcpd"},
    {.prefix = "AT+S.GCFG=", .variable = "ip_use_dhcpc", .key = "hcpc", .cut = Cut::kAfterNextEquals},
    {.prefix = "AT+S.GCFG=", .variable = "ip_ipaddr", .key = "paddr"},
    {.prefix = "AT+S.GCFG=", .variable = "ip_netmask", .key = "etmask"},
    {.prefix = "AT+S.GCFG=", .variable = "ip_gw", .key = "gw"},
    {.prefix = "AT+S.GCFG=", .variable = "ip_dns1", .key = "ns1"},
    {.prefix = "AT+S.STS=", .variable = "ip_ipaddr", .key = "paddr", .occurrence = 2},
    {.prefix = "AT+S.STS=", .variable = "ip_netmask", .key = "etmask", .occurrence = 2},
    {.prefix = "AT+S.STS=", .variable = "ip_gw", .key = "gw", .occurrence = 2},
    {.prefix = "AT+S.STS=", .variable = "ip_dns1", .key = "ns1", .occurrence = 2},
}};

// Read-value store indexes the page uses.
enum ReadIndex : std::size_t {
  kModel = 1,
  kSerial = 2,
  kMacAddress = 3,
  kChannel = 8,
  kNetworkMode = 9,
  kAuthType = 10,
  kSsid = 12,
  kPrivacyMode = 13,
  kPassPhrase = 14,
  kDhcpServer = 15,
  kDhcpClient = 16,
  kStaticAddress = 17,
  kStaticMask = 18,
  kStaticGateway = 19,
  kCurrentAddress = 21,
  kCurrentMask = 22,
  kCurrentGateway = 23,
};

struct WriteCommand {
  std::string_view prefix;
  std::string_view variable;
};

inline constexpr std::array<WriteCommand, kWriteCount> kWriteTable{{
    {.prefix = "AT+S.SSIDTXT=", .variable = ""},
    {.prefix = "AT+S.SCFG=", .variable = "wifi_mode"},
    {.prefix = "AT+S.SCFG=", .variable = "wifi_wpa_psk_text"},
    {.prefix = "AT+S.SCFG=", .variable = "ip_use_dhcpd"},
    {.prefix = "AT+S.SCFG=", .variable = "ip_use_dhcpc"},
    {.prefix = "AT+S.SCFG=", .variable = "wifi_priv_mode"},
    {.prefix = "AT+S.SCFG=", .variable = "wifi_auth_type"},
    {.prefix = "AT+S.SCFG=", .variable = "ip_ipaddr"},
    {.prefix = "AT+S.SCFG=", .variable = "ip_netmask"},
    {.prefix = "AT+S.SCFG=", .variable = "ip_gw"},
    {.prefix = "AT+S.SCFG=", .variable = "wifi_channelnum"},
}};

enum WriteEntry : std::size_t {
  kWriteSsid = 0,
  kWriteNetworkMode = 1,
  kWritePassPhrase = 2,
  kWriteDhcpServer = 3,
  kWriteDhcpClient = 4,
  kWritePrivacyMode = 5,
  kWriteAuthType = 6,
  kWriteStaticAddress = 7,
  kWriteStaticMask = 8,
  kWriteStaticGateway = 9,
  kWriteChannel = 10,
};

// One line of a fixed stretch of a dialogue.
struct DialogueLine {
  enum Kind {
    kTimed,   // SendCommandLineTimed with the delay and the wait flag
    kEscape,  // "at+s.": sent after the delay without marking a reply as awaited
    kRecord,  // only recorded in the exchange text
  };
  std::string_view text;
  int delay_ms = 0;
  bool wait = false;
  Kind kind = kTimed;
};

inline constexpr std::string_view kMacQuery = "AT+S.GCFG=nv_wifi_macaddr\r\n";
inline constexpr std::string_view kEscape = "at+s.";

// The stretches in which SPWF01 and SPWF04 differ.
struct Generation {
  std::span<const DialogueLine> read_opening;   // before the read table
  std::span<const DialogueLine> write_opening;  // before the write entries
  std::span<const DialogueLine> write_closing;  // save and restart
  std::span<const DialogueLine> reset;          // the whole reset dialogue
};

namespace detail {
inline constexpr DialogueLine kSpwf01ReadOpening[] = {
    {.text = kMacQuery, .delay_ms = 40},
    {.text = kEscape, .delay_ms = 40, .kind = DialogueLine::kEscape},
    {.text = "\r\n", .kind = DialogueLine::kRecord},
};
inline constexpr DialogueLine kSpwf01WriteOpening[] = {
    {.text = kMacQuery, .delay_ms = 100},
    {.text = kEscape, .delay_ms = 100, .kind = DialogueLine::kEscape},
};
// The SPWF01 saves with "AT&W" and restarts with "AT+CFUN=1"; it has no "AT+S.WCFG"
// and no "AT+S.RESET".
inline constexpr DialogueLine kSpwf01WriteClosing[] = {
    {.text = "AT&W\r\n", .delay_ms = 100, .wait = true},
    {.text = "AT+CFUN=1\r\n", .delay_ms = 500},
};
inline constexpr DialogueLine kSpwf01Reset[] = {
    {.text = kMacQuery, .delay_ms = 40},
    {.text = kEscape, .delay_ms = 40, .kind = DialogueLine::kEscape},
    {.text = "\r\n", .kind = DialogueLine::kRecord},
    {.text = "AT&F\r\n", .delay_ms = 0},
    {.text = "AT+CFUN=0\r\n", .delay_ms = 40},
};
inline constexpr DialogueLine kSpwf04ReadOpening[] = {
    {.text = "\r\n", .kind = DialogueLine::kRecord},
    {.text = "AT+S.WIFI=1\r\n", .delay_ms = 100, .wait = true},
};
inline constexpr DialogueLine kSpwf04WriteOpening[] = {
    {.text = "AT+S.WIFI=0\r\n", .delay_ms = 100},
};
inline constexpr DialogueLine kSpwf04WriteClosing[] = {
    {.text = "AT+S.WCFG\r\n", .delay_ms = 100, .wait = true},
    {.text = "AT+S.WIFI=1\r\n", .delay_ms = 100, .wait = true},
    {.text = "AT+S.RESET\r\n", .delay_ms = 500},
};
inline constexpr DialogueLine kSpwf04Reset[] = {
    {.text = "AT+S.FCFG\r\n", .delay_ms = 40},
    {.text = "AT+S.WCFG\r\n", .delay_ms = 40},
    {.text = "AT+S.RESET\r\n", .delay_ms = 40},
};
}  // namespace detail

inline constexpr Generation kSpwf01{detail::kSpwf01ReadOpening, detail::kSpwf01WriteOpening,
                                    detail::kSpwf01WriteClosing, detail::kSpwf01Reset};
inline constexpr Generation kSpwf04{detail::kSpwf04ReadOpening, detail::kSpwf04WriteOpening,
                                    detail::kSpwf04WriteClosing, detail::kSpwf04Reset};

}  // namespace modules::spwf
