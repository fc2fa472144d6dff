#pragma once

// Building frames for the wire.

#include <cstdint>
#include <span>
#include <vector>

namespace terminal {

// The wire image of a request: 0xFF, [address, command, payload..., FrameCrc8] with every
// 0xFF followed by 0xFE, then 0xFF 0xFF. Requests carry no payload; the terminal simulator
// uses one for its replies. Nothing limits the payload here: a content longer than
// kMaxFrameContent is a frame the receiver will refuse.
std::vector<std::uint8_t> EncodeTerminalFrame(std::uint8_t address, std::uint8_t command,
                                              std::span<const std::uint8_t> payload = {});

// Marks and stuffing around a content taken as it is, CRC included: for frames that are
// meant to be wrong.
std::vector<std::uint8_t> WrapTerminalContent(std::span<const std::uint8_t> content);

}  // namespace terminal
