#pragma once

// The ESP8266 dialogue as data: the lines a read sends, the reply keys it looks for and
// how each value is cut, and the lines a write may send. The dialogue code walks these.

#include <array>
#include <cstddef>
#include <string_view>

namespace modules::esp8266 {

// Framing of every read: auto-connect switched on before the table, queried after it.
inline constexpr std::string_view kReadOpeningLine = "AT+CWAUTOCONN=1";
inline constexpr std::string_view kReadClosingLine = "AT+CWAUTOCONN?";

inline constexpr std::array<std::string_view, 22> kReadCommands{
    "ATE0",
    "AT+GMR",
    "AT+CIPSTAMAC_DEF?",
    "AT+CIPSTAMAC_CUR?",
    "AT+CIPAPMAC_DEF?",
    "AT+CIPAPMAC_CUR?",
    "AT+CIPSTA_DEF?",
    "AT+CIPSTA_CUR?",
    "AT+CIPAP_DEF?",
    "AT+CIPAP_CUR?",
    "AT+CIFSR",
    "AT+CWMODE_DEF?",
    "AT+CWMODE_CUR?",
    "AT+CWJAP_DEF?",
    "AT+CWJAP_CUR?",
    "AT+CWAUTOCONN?",
    "AT+CWSAP_DEF?",
    "AT+CWSAP_CUR?",
    "AT+CWDHCP_DEF?",
    "AT+CWDHCP_CUR?",
    "AT+CIPMODE?",
    "AT+CIPSTO?",
};

// One slot of the read-value store per reply key.
enum class Slot : std::size_t {
  AtVersion, SdkVersion, CompileTime,
  StaMacDef, StaMacCur, ApMacDef, ApMacCur,
  StaIpDef, StaGatewayDef, StaNetmaskDef,
  StaIpCur, StaGatewayCur, StaNetmaskCur,
  ApIpDef, ApGatewayDef, ApNetmaskDef,
  ApIpCur, ApGatewayCur, ApNetmaskCur,
  CifsrApIp, CifsrApMac, CifsrStaIp, CifsrStaMac,
  ModeDef, ModeCur,
  JoinDef, JoinCur,
  AutoConnect,
  SoftApDef, SoftApCur,
  DhcpDef, DhcpCur,
  CipMode, CipSto,
  Count
};
inline constexpr std::size_t kSlotCount = static_cast<std::size_t>(Slot::Count);

// Where a value begins, counted from the key's match.
enum class ValueStart { AfterFirstColon, AfterSecondColon, AfterFirstComma };
enum class Quotes { Kept, Dropped };
// What a key that is not in the replies leaves in its slot.
enum class WhenAbsent { Empty, NoApIfMentioned, NoAp };

struct ReplyKey {
  std::string_view key;
  std::string_view fallback = {};  // searched when the key is absent; empty: none
  Slot slot = Slot::Count;
  ValueStart start = ValueStart::AfterFirstColon;
  Quotes quotes = Quotes::Kept;
  WhenAbsent absent = WhenAbsent::Empty;
};

inline constexpr std::string_view kNoAp = "No AP";

inline constexpr std::array<ReplyKey, kSlotCount> kReplyKeys{{
    {.key = "AT version:", .fallback = "sion:", .slot = Slot::AtVersion},
    {.key = "SDK version:", .slot = Slot::SdkVersion},
    {.key = "compile time:", .slot = Slot::CompileTime},
    {.key = "CIPSTAMAC_DEF:", .slot = Slot::StaMacDef, .quotes = Quotes::Dropped},
    {.key = "CIPSTAMAC_CUR:", .slot = Slot::StaMacCur, .quotes = Quotes::Dropped},
    {.key = "CIPAPMAC_DEF:", .slot = Slot::ApMacDef, .quotes = Quotes::Dropped},
    {.key = "CIPAPMAC_CUR:", .slot = Slot::ApMacCur, .quotes = Quotes::Dropped},
    {.key = "+CIPSTA_DEF:IP:", .slot = Slot::StaIpDef, .start = ValueStart::AfterSecondColon, .quotes = Quotes::Dropped},
    {.key = "+CIPSTA_DEF:GATEWAY:", .slot = Slot::StaGatewayDef, .start = ValueStart::AfterSecondColon, .quotes = Quotes::Dropped},
    {.key = "+CIPSTA_DEF:NETMASK:", .slot = Slot::StaNetmaskDef, .start = ValueStart::AfterSecondColon, .quotes = Quotes::Dropped},
    {.key = "+CIPSTA_CUR:IP:", .slot = Slot::StaIpCur, .start = ValueStart::AfterSecondColon, .quotes = Quotes::Dropped},
    {.key = "+CIPSTA_CUR:GATEWAY:", .slot = Slot::StaGatewayCur, .start = ValueStart::AfterSecondColon, .quotes = Quotes::Dropped},
    {.key = "+CIPSTA_CUR:NETMASK:", .slot = Slot::StaNetmaskCur, .start = ValueStart::AfterSecondColon, .quotes = Quotes::Dropped},
    {.key = "+CIPAP_DEF:IP:", .slot = Slot::ApIpDef, .start = ValueStart::AfterSecondColon, .quotes = Quotes::Dropped},
    {.key = "+CIPAP_DEF:GATEWAY:", .slot = Slot::ApGatewayDef, .start = ValueStart::AfterSecondColon, .quotes = Quotes::Dropped},
    {.key = "+CIPAP_DEF:NETMASK:", .slot = Slot::ApNetmaskDef, .start = ValueStart::AfterSecondColon, .quotes = Quotes::Dropped},
    {.key = "+CIPAP_CUR:IP:", .slot = Slot::ApIpCur, .start = ValueStart::AfterSecondColon, .quotes = Quotes::Dropped},
    {.key = "+CIPAP_CUR:GATEWAY:", .slot = Slot::ApGatewayCur, .start = ValueStart::AfterSecondColon, .quotes = Quotes::Dropped},
    {.key = "+CIPAP_CUR:NETMASK:", .slot = Slot::ApNetmaskCur, .start = ValueStart::AfterSecondColon, .quotes = Quotes::Dropped},
    {.key = "+CIFSR:APIP", .fallback = ":APIP", .slot = Slot::CifsrApIp, .start = ValueStart::AfterFirstComma, .quotes = Quotes::Dropped},
    {.key = "+CIFSR:APMAC", .fallback = ":APMAC", .slot = Slot::CifsrApMac, .start = ValueStart::AfterFirstComma, .quotes = Quotes::Dropped},
    {.key = "+CIFSR:STAIP", .fallback = ":STAIP", .slot = Slot::CifsrStaIp, .start = ValueStart::AfterFirstComma, .quotes = Quotes::Dropped},
    {.key = "+CIFSR:STAMAC", .fallback = ":STAMAC", .slot = Slot::CifsrStaMac, .start = ValueStart::AfterFirstComma, .quotes = Quotes::Dropped},
    {.key = "+CWMODE_DEF:", .slot = Slot::ModeDef},
    {.key = "+CWMODE_CUR:", .slot = Slot::ModeCur},
    {.key = "+CWJAP_DEF:", .slot = Slot::JoinDef, .absent = WhenAbsent::NoApIfMentioned},
    {.key = "+CWJAP_CUR:", .slot = Slot::JoinCur, .absent = WhenAbsent::NoAp},
    {.key = "+CWAUTOCONN:", .slot = Slot::AutoConnect},
    {.key = "+CWSAP_DEF:", .slot = Slot::SoftApDef},
    {.key = "+CWSAP_CUR:", .slot = Slot::SoftApCur},
    {.key = "+CWDHCP_DEF:", .slot = Slot::DhcpDef},
    {.key = "+CWDHCP_CUR:", .slot = Slot::DhcpCur},
    {.key = "+CIPMODE:", .slot = Slot::CipMode},
    {.key = "+CIPSTO:", .slot = Slot::CipSto},
}};

// The write: each entry is sent, when enabled, as its prefix followed by its argument.
enum class Entry : std::size_t {
  QuitAp,         // 1
  Mode,           // 2
  StationDhcp,    // 3
  SoftApDhcp,     // 4
  SoftAp,         // 5
  SoftApAddress,  // 6
  StationAddress, // 7
  Join,           // 8
  Count
};
inline constexpr std::size_t kEntryCount = static_cast<std::size_t>(Entry::Count);

struct WriteCommand {
  Entry entry;
  std::string_view prefix;
};

inline constexpr std::array<WriteCommand, kEntryCount> kWriteCommands{{
    {.entry = Entry::QuitAp, .prefix = "AT+CWQAP"},
    {.entry = Entry::Mode, .prefix = "AT+CWMODE_DEF="},
    {.entry = Entry::StationDhcp, .prefix = "AT+CWDHCP_DEF=1,"},
    {.entry = Entry::SoftApDhcp, .prefix = "AT+CWDHCP_DEF=0,"},
    {.entry = Entry::SoftAp, .prefix = "AT+CWSAP_DEF="},
    {.entry = Entry::SoftApAddress, .prefix = "AT+CIPAP_DEF="},
    {.entry = Entry::StationAddress, .prefix = "AT+CIPSTA_DEF="},
    {.entry = Entry::Join, .prefix = "AT+CWJAP_DEF="},
}};

inline constexpr std::string_view kWriteOpeningLine = "ATE1";
inline constexpr std::string_view kRestartLine = "AT+RST";
inline constexpr std::string_view kRestoreLine = "AT+RESTORE";
inline constexpr std::string_view kLineEnd = "\r\n";

// Pauses before each line, in nominal milliseconds.
inline constexpr int kSettleMs = 150;
inline constexpr int kReadFramingDelayMs = 300;
inline constexpr int kReadLineDelayMs = 150;
inline constexpr int kWriteOpeningDelayMs = 300;
inline constexpr int kWriteLineDelayMs = 250;
inline constexpr int kRestartDelayMs = 500;

// The longest a join may take to answer (a network that is not there: some 15 s), and
// how often its answer is looked for, in nominal milliseconds.
inline constexpr long long kJoinPatienceMs = 20000;
inline constexpr long long kJoinLookMs = 100;
// While a join runs, the collection time is kept at least this long, and the operation's
// budget this much longer, in ticks.
inline constexpr int kHeldCollectTicks = 30;
inline constexpr int kHeldBudgetMarginTicks = 20;

// Reply collection, in ticks of 100 ms.
inline constexpr int kReadCollectTicks = 100;
inline constexpr int kWriteCollectTicks = 120;
inline constexpr int kResetCollectTicks = 100;

}  // namespace modules::esp8266
