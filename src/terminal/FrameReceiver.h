#pragma once

// The byte-wise receiver: turns what the terminal sends, one delivered chunk at a time, back
// into frame contents (address, command, payload, CRC; see FrameLayout.h).
//
// It judges nothing: the CRC and the address are the caller's to check (FrameCrcValid,
// SplitTerminalFrame). Nor does it know whether polling is on; the caller drops chunks that
// arrive while it is off. The poll cycle uses it like this:
//
//   if (!PollActive) return;
//   switch (receiver.DecodeTerminalBytes(chunk)) {
//     case TerminalDecodeResult::FrameComplete:
//       judge receiver.Content(), dispatch it or not, and reset; break;
//     case TerminalDecodeResult::Overflow:
//       the receiver has reset itself; add the poll cycle's own part of a reset; break;
//     case TerminalDecodeResult::Pending:
//       break;
//   }
//
// Rules, byte by byte:
// - Outside a frame, a frame starts at a byte other than 0xFE and 0xFF that directly follows
//   a 0xFF; everything else is skipped. A fresh receiver has seen no 0xFF yet.
// - Inside, 0xFF 0xFE is a content byte 0xFF; 0xFE alone is 0xFE; 0xFF 0xFF ends the frame.
//   A lone 0xFF before any other byte is lost, and that byte is stored.
// - When a frame ends, the rest of the chunk is ignored: one frame per chunk.
// - When the content reaches kFrameContentOverflow bytes, the frame is given up, the
//   receiver resets itself and the rest of the chunk is ignored.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "terminal/FrameLayout.h"

namespace terminal {

enum class TerminalDecodeResult {
  Pending,        // the chunk ended with no frame complete
  FrameComplete,  // Content() holds the frame; the rest of the chunk was ignored
  Overflow,       // a frame grew too long and was dropped with the rest of the chunk
};

class TerminalFrameReceiver {
 public:
  enum class State { Idle, InFrame, Complete };

  TerminalDecodeResult DecodeTerminalBytes(std::span<const std::uint8_t> chunk);

  // Forgets any frame begun or completed, and the last byte seen.
  void ResetTerminalReceiver();

  // The content of the frame just completed, CRC last. Valid until the next
  // DecodeTerminalBytes or ResetTerminalReceiver; empty unless the state is Complete.
  // The next chunk is read as by a freshly reset receiver.
  std::span<const std::uint8_t> Content() const;

  State CurrentState() const { return state_; }

 private:
  void SkipOrStartFrame(std::uint8_t byte);
  // True when the byte ends the frame.
  bool TakeFrameByte(std::uint8_t byte);
  void Store(std::uint8_t byte);

  // The content is given up as soon as it reaches kFrameContentOverflow, so this never fills.
  static constexpr std::size_t kReceiveBufferSize = 252;
  static_assert(kFrameContentOverflow < kReceiveBufferSize);

  std::array<std::uint8_t, kReceiveBufferSize> content_{};
  std::uint32_t content_length_ = 0;
  std::uint8_t previous_byte_ = 0;
  std::uint8_t mark_count_ = 0;  // 0xFF bytes in a row inside the frame
  State state_ = State::Idle;
};

}  // namespace terminal
