#pragma once

// What the BW16 driver keeps between the page and the dialogue: the 33 read values (each
// held twice, as read and as shown) and the eight write rows. Texts are Windows-1251,
// as they travel on the wire.

#include <array>
#include <cstddef>
#include <string>

namespace modules::bw16 {

inline constexpr std::size_t kSlotCount = 33;

// First slots of the values the replies fill.
enum Slot : std::size_t {
  kAtVersion = 0,
  kSdkVersion = 1,
  kFirmwareVersion = 2,
  kBleMode = 3,
  kWifiMode = 4,
  kCountry = 5,
  kAutoConnect = 6,
  kStationAddressing = 7,  // then address, mask, gateway
  kStationAddress = 8,
  kStationMask = 9,
  kStationGateway = 10,
  kApAddressing = 11,  // then three further fields
  kApSsid = 15,        // the access point's nine fields
  kApPassPhrase = 16,
  kApSecurity = 17,
  kApChannel = 18,
  kApFifthField = 19,
  kApMac = 21,
  kApAddress = 22,
  kJoinedFirst = 24,  // the joined network's nine fields
  kJoinedSsid = 25,
  kJoinedPassPhrase = 26,
  kJoinedMac = 29,
  kJoinedChannel = 30,
  kJoinedAddress = 31,
  kJoinedGateway = 32,
};

// The primary text is what the module reported (or the preset); the shown copy is what
// the page shows, where a write may have put a default in its place.
class ReadValueStore {
 public:
  void Clear() { slots_.fill({}); }
  void Set(std::size_t slot, std::string text) {
    slots_.at(slot).shown = text;
    slots_.at(slot).primary = std::move(text);
  }
  void SetShown(std::size_t slot, std::string text) { slots_.at(slot).shown = std::move(text); }
  const std::string& Primary(std::size_t slot) const { return slots_.at(slot).primary; }
  const std::string& Shown(std::size_t slot) const { return slots_.at(slot).shown; }

 private:
  struct Value {
    std::string primary;
    std::string shown;
  };
  std::array<Value, kSlotCount> slots_{};
};

inline constexpr std::size_t kWriteRowCount = 8;

// Rows of the write table, by their place.
enum WriteRowIndex : std::size_t {
  kEchoOffRow = 0,
  kBleModeRow = 1,
  kSocketRow = 2,
  kModeRow = 3,
  kStationAddressingRow = 4,
  kAccessPointRow = 5,
  kJoinRow = 6,
  kAutoConnectRow = 7,
};

struct WriteRow {
  std::string command;  // sent upper-cased, the value right after it
  std::string value;
  bool enabled = false;
  bool long_pause = false;
};

struct WriteTable {
  std::array<WriteRow, kWriteRowCount> rows{};
  // An access-point write ends with echo off and a restart.
  bool restart_after = false;
};

}  // namespace modules::bw16
