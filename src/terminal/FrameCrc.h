#pragma once

// The frame checksum: CRC-8, polynomial 0x69 (x^8 + x^6 + x^5 + x^3 + 1), initial value 0,
// most significant bit first, no reflection, no final XOR.

#include <cstdint>
#include <span>

namespace terminal {

// CRC of the bytes as given: for a frame, address, command and payload.
std::uint8_t FrameCrc8(std::span<const std::uint8_t> bytes);

// True when a received content (address, command, payload, CRC) is long enough to hold a
// command and its last byte is the CRC of the bytes before it.
bool FrameCrcValid(std::span<const std::uint8_t> content);

}  // namespace terminal
