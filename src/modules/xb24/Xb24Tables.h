#pragma once

// The XB24 dialogue as data: the commands a read sends and where each reply goes, the
// commands a write sends, and the module's codes behind the names the page shows.

#include <array>
#include <cstddef>
#include <string_view>

namespace modules::xb24 {

inline constexpr std::size_t kReadSlotCount = 22;
inline constexpr std::size_t kWriteSlotCount = 19;

// Read-value slots the page and the write use by number.
enum ReadSlot : std::size_t {
  kSlotChannel = 0,
  kSlotBitRate = 1,
  kSlotDestinationAddress = 2,
  kSlotOwnAddress = 3,
  kSlotMask = 4,
  kSlotGateway = 5,
  kSlotMac = 6,
  kSlotNodeIdentifier = 7,
  kSlotDestinationPort = 8,
  kSlotServicePort = 9,
  kSlotDeviceType = 10,
  kSlotSsid = 11,
  kSlotNetworkType = 12,
  kSlotProtocol = 13,
  kSlotAddressing = 14,
  kSlotEncryption = 15,
  kSlotPassPhrase = 16,
  kSlotAccessPoint = 17,
  kSlotClientTimeout = 18,
  kSlotServerTimeout = 19,
  kSlotFirmware = 20,
  kSlotHardware = 21,
};

// How a read reply is taken into its slot.
enum class ReadCut {
  kWhole,        // the line as it came
  kOkIsEmpty,    // "OK" means the module holds nothing (write-only or unset)
  kMacHigh,      // the MAC's high part: the low part's line is joined to it
  kMacLow,
};

struct ReadCommand {
  std::string_view line;
  std::size_t slot;
  ReadCut cut;
};

// Sent in this order; one CR-terminated reply each.
inline constexpr std::array<ReadCommand, 23> kReadCommands{{
    {.line = "ATCH", .slot = kSlotChannel, .cut = ReadCut::kWhole},
    {.line = "ATBR", .slot = kSlotBitRate, .cut = ReadCut::kWhole},
    {.line = "ATDL", .slot = kSlotDestinationAddress, .cut = ReadCut::kWhole},
    {.line = "ATMY", .slot = kSlotOwnAddress, .cut = ReadCut::kWhole},
    {.line = "ATMK", .slot = kSlotMask, .cut = ReadCut::kWhole},
    {.line = "ATGW", .slot = kSlotGateway, .cut = ReadCut::kWhole},
    {.line = "ATSH", .slot = kSlotMac, .cut = ReadCut::kMacHigh},
    {.line = "ATSL", .slot = kSlotMac, .cut = ReadCut::kMacLow},
    {.line = "ATNI", .slot = kSlotNodeIdentifier, .cut = ReadCut::kWhole},
    {.line = "ATDE", .slot = kSlotDestinationPort, .cut = ReadCut::kWhole},
    {.line = "ATC0", .slot = kSlotServicePort, .cut = ReadCut::kWhole},
    {.line = "ATDD", .slot = kSlotDeviceType, .cut = ReadCut::kWhole},
    {.line = "ATID", .slot = kSlotSsid, .cut = ReadCut::kOkIsEmpty},
    {.line = "ATAH", .slot = kSlotNetworkType, .cut = ReadCut::kWhole},
    {.line = "ATIP", .slot = kSlotProtocol, .cut = ReadCut::kWhole},
    {.line = "ATMA", .slot = kSlotAddressing, .cut = ReadCut::kWhole},
    {.line = "ATEE", .slot = kSlotEncryption, .cut = ReadCut::kWhole},
    {.line = "ATPK", .slot = kSlotPassPhrase, .cut = ReadCut::kOkIsEmpty},
    {.line = "ATCE", .slot = kSlotAccessPoint, .cut = ReadCut::kOkIsEmpty},
    {.line = "ATTM", .slot = kSlotClientTimeout, .cut = ReadCut::kOkIsEmpty},
    {.line = "ATTS", .slot = kSlotServerTimeout, .cut = ReadCut::kOkIsEmpty},
    {.line = "ATVR", .slot = kSlotFirmware, .cut = ReadCut::kOkIsEmpty},
    {.line = "ATHV", .slot = kSlotHardware, .cut = ReadCut::kOkIsEmpty},
}};

// Slots whose "ERROR" does not fail a read: not every firmware has these commands.
inline constexpr std::array<std::size_t, 3> kReadErrorTolerated{kSlotBitRate, kSlotAccessPoint,
                                                                 kSlotServerTimeout};

// Write-value slot k belongs to command k.
enum WriteSlot : std::size_t {
  kWriteChannel = 0,
  kWriteBitRate = 1,
  kWriteDestinationAddress = 2,
  kWriteOwnAddress = 3,
  kWriteMask = 4,
  kWriteGateway = 5,
  kWriteNodeIdentifier = 6,
  kWriteDestinationPort = 7,
  kWriteServicePort = 8,
  kWriteDeviceType = 9,
  kWriteSsid = 10,
  kWriteNetworkType = 11,
  kWriteProtocol = 12,
  kWriteAddressing = 13,
  kWriteEncryption = 14,
  kWritePassPhrase = 15,
  kWriteAccessPoint = 16,
  kWriteClientTimeout = 17,
  kWriteServerTimeout = 18,
};

struct WriteCommand {
  std::string_view line;
  bool error_tolerated;
};

// Sent from the last to the first, each only when its value is not empty.
inline constexpr std::array<WriteCommand, kWriteSlotCount> kWriteCommands{{
    {.line = "ATCH", .error_tolerated = false},
    {.line = "ATBR", .error_tolerated = true},
    {.line = "ATDL", .error_tolerated = false},
    {.line = "ATMY", .error_tolerated = false},
    {.line = "ATMK", .error_tolerated = false},
    {.line = "ATGW", .error_tolerated = false},
    {.line = "ATNI", .error_tolerated = false},
    {.line = "ATDE", .error_tolerated = false},
    {.line = "ATC0", .error_tolerated = false},
    {.line = "ATDD", .error_tolerated = false},
    {.line = "ATID", .error_tolerated = false},
    {.line = "ATAH", .error_tolerated = false},
    {.line = "ATIP", .error_tolerated = false},
    {.line = "ATMA", .error_tolerated = false},
    {.line = "ATEE", .error_tolerated = false},
    {.line = "ATPK", .error_tolerated = false},
    {.line = "ATCE", .error_tolerated = true},
    {.line = "ATTM", .error_tolerated = false},
    {.line = "ATTS", .error_tolerated = true},
}};

// What follows the values of a write (save, apply, twice) and what a reset sends.
inline constexpr std::array<std::string_view, 5> kWriteClosing{"ATWR", "ATAC", "ATWR", "ATAC",
                                                               "ATCN"};
inline constexpr std::array<std::string_view, 6> kResetLines{"ATRE", "ATWR", "ATAC",
                                                             "ATWR", "ATAC", "ATCN"};
inline constexpr std::string_view kLeaveCommandMode = "ATCN";
inline constexpr char kLineEnd = '\r';

// A name on the page and the module's code for it.
struct Code {
  std::string_view name;
  std::string_view code;
};

// Network types; "Access Point" is "ATAH 2" with "ATCE 1", the others "ATCE 2".
inline constexpr std::array<Code, 4> kNetworkTypes{{
    {.name = "Joiner", .code = "0"},
    {.name = "Creator", .code = "1"},
    {.name = "Infrastructure", .code = "2"},
    {.name = "Access Point", .code = "3"},
}};
inline constexpr std::string_view kAccessPointNetworkType = "2";
inline constexpr std::string_view kAccessPointOn = "1";
inline constexpr std::string_view kAccessPointOff = "2";

inline constexpr std::array<Code, 2> kProtocols{{
    {.name = "UDP", .code = "0"},
    {.name = "TCP", .code = "1"},
}};

inline constexpr std::array<Code, 2> kAddressings{{
    {.name = "DHCP", .code = "0"},
    {.name = "Static", .code = "1"},
}};

inline constexpr std::array<Code, 3> kEncryptions{{
    {.name = "ОТКЛЮЧЕНО", .code = "0"},
    {.name = "WPA", .code = "1"},
    {.name = "WPA2", .code = "2"},
}};

// Channel n lies at 2407 + 5n MHz.
inline constexpr std::array<Code, 15> kChannels{{
    {.name = "№1: 2412 МГц", .code = "1"},
    {.name = "№2: 2417 МГц", .code = "2"},
    {.name = "№3: 2422 МГц", .code = "3"},
    {.name = "№4: 2427 МГц", .code = "4"},
    {.name = "№5: 2432 МГц", .code = "5"},
    {.name = "№6: 2437 МГц", .code = "6"},
    {.name = "№7: 2442 МГц", .code = "7"},
    {.name = "№8: 2447 МГц", .code = "8"},
    {.name = "№9: 2452 МГц", .code = "9"},
    {.name = "№10: 2457 МГц", .code = "A"},
    {.name = "№11: 2462 МГц", .code = "B"},
    {.name = "№12: 2467 МГц", .code = "C"},
    {.name = "№13: 2472 МГц", .code = "D"},
    {.name = "№14: 2477 МГц", .code = "E"},
    {.name = "Не назначен", .code = "FF"},
}};

// Not shown on the page; a write always asks for code "1".
inline constexpr std::array<Code, 21> kBitRates{{
    {.name = "Auto-Rate", .code = "0"},     {.name = "1 Мбит/сек", .code = "1"},
    {.name = "2 Мбит/сек", .code = "2"},    {.name = "5.5 Мбит/сек", .code = "3"},
    {.name = "11 Мбит/сек", .code = "4"},   {.name = "6 Мбит/сек", .code = "5"},
    {.name = "9 Мбит/сек", .code = "6"},    {.name = "12 Мбит/сек", .code = "7"},
    {.name = "18 Мбит/сек", .code = "8"},   {.name = "24 Мбит/сек", .code = "9"},
    {.name = "36 Мбит/сек", .code = "A"},   {.name = "48 Мбит/сек", .code = "B"},
    {.name = "54 Мбит/сек", .code = "C"},   {.name = "MCS0", .code = "D"},
    {.name = "MCS1", .code = "E"},          {.name = "MCS2", .code = "F"},
    {.name = "MCS3", .code = "10"},         {.name = "MCS4", .code = "11"},
    {.name = "MCS5", .code = "12"},         {.name = "MCS6", .code = "13"},
    {.name = "MCS7", .code = "14"},
}};

// Defaults where a field gives nothing usable.
inline constexpr std::string_view kDefaultAddress = "0.0.0.0";
inline constexpr std::string_view kDefaultDestinationAddress = "255.255.255.255";
inline constexpr unsigned kDefaultPort = 9750;
inline constexpr unsigned kMaxPort = 65535;
inline constexpr std::string_view kDefaultNodeIdentifier = "0";
inline constexpr std::string_view kCreatorBitRate = "1";
inline constexpr std::string_view kServerSocketTimeoutCode = "32";  // 50 x 0.1 s
inline constexpr std::size_t kNodeIdentifierLength = 20;
inline constexpr std::size_t kSsidLength = 31;
inline constexpr std::size_t kPassPhraseLength = 31;

// What an access point always uses for its own addresses.
inline constexpr std::string_view kAccessPointAddress = "192.168.1.1";
inline constexpr std::string_view kAccessPointMask = "255.255.0.0";
inline constexpr std::string_view kAccessPointGateway = "0.0.0.0";

// The maker's network; its pass phrase comes from the presets file.
inline constexpr std::string_view kPresetNetworkType = "2";
inline constexpr std::string_view kPresetAccessPoint = "2";
inline constexpr std::string_view kPresetProtocol = "1";
inline constexpr std::string_view kPresetAddressing = "0";
inline constexpr std::string_view kPresetEncryption = "2";
inline constexpr std::string_view kPresetSsid = "zelpo-k";
inline constexpr std::string_view kPresetNodeIdentifier = "KR-210.30WIFI";

}  // namespace modules::xb24
