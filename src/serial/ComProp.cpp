/*
 * Converts port settings between their enumerations and the platform's 28-byte device control
 * block, and maps each TBaudRate to its bit rate through one table. GetDCB and SetDCB undo each
 * other for block values the enumerations name; SetDCB drops any other value.
 */
#include <array>
#include <cstddef>
#include <cstdint>

#include "serial/ComPort.h"

namespace serial {

namespace {

// Indexed in TBaudRate's order: br110 is 110 and br115200 is 115200.
constexpr std::array<std::uint32_t, 13> kBitRates = {110,   300,   600,   1200,  2400,
                                                     4800,  9600,  14400, 19200, 38400,
                                                     56000, 57600, 115200};

constexpr std::uint32_t kBinaryModeOnly = 1;
constexpr std::uint8_t kFirstByteSize = 5;
constexpr std::uint8_t kLastByteSize = 8;
constexpr std::uint8_t kLastParity = static_cast<std::uint8_t>(TParity::ptSPACE);
constexpr std::uint8_t kLastStopbits = static_cast<std::uint8_t>(TStopbits::sb2BITS);

static_assert(sizeof(DeviceControlBlock) == 28, "the block keeps the platform's layout");

}  // namespace

std::uint32_t BaudRateValue(TBaudRate rate) {
  return kBitRates[static_cast<std::size_t>(rate)];
}

DeviceControlBlock TComProp::GetDCB() const {
  DeviceControlBlock dcb;
  dcb.DCBlength = sizeof(DeviceControlBlock);
  dcb.BaudRate = BaudRateValue(BaudRate);
  dcb.Flags = kBinaryModeOnly;
  // The enumerator index plus five: bs5 (0) gives 5, and bs8 (3) gives 8.
  dcb.ByteSize = static_cast<std::uint8_t>(static_cast<std::uint8_t>(ByteSize) + kFirstByteSize);
  dcb.Parity = static_cast<std::uint8_t>(Parity);
  dcb.StopBits = static_cast<std::uint8_t>(Stopbits);
  return dcb;
}

void TComProp::SetDCB(const DeviceControlBlock& dcb) {
  BaudRate = TBaudRate::br110;
  for (std::size_t i = 0; i < kBitRates.size(); ++i) {
    // There is no break, and a rate missing from the table keeps the br110 set just above.
    if (kBitRates[i] == dcb.BaudRate) BaudRate = static_cast<TBaudRate>(i);
  }
  // A value no enumerator stands for leaves that setting as it was.
  if (dcb.ByteSize >= kFirstByteSize && dcb.ByteSize <= kLastByteSize) {
    ByteSize = static_cast<TByteSize>(dcb.ByteSize - kFirstByteSize);
  }
  // Parity and stop bits are carried as the enumerator index itself.
  if (dcb.Parity <= kLastParity) Parity = static_cast<TParity>(dcb.Parity);
  if (dcb.StopBits <= kLastStopbits) Stopbits = static_cast<TStopbits>(dcb.StopBits);
}

}  // namespace serial
