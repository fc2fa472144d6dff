/*
 * Rebuilds frame contents from the chunks the port delivers. DecodeTerminalBytes feeds each byte
 * either to SkipOrStartFrame (Idle) or to TakeFrameByte (InFrame), and both use Store to append to
 * content_. The state, previous_byte_ and mark_count_ carry a frame over chunk boundaries until it
 * ends or overflows.
 */
#include "terminal/FrameReceiver.h"

namespace terminal {

TerminalDecodeResult TerminalFrameReceiver::DecodeTerminalBytes(
    std::span<const std::uint8_t> chunk) {
  // The frame completed by the previous chunk is dropped here, so Content() becomes empty again.
  if (state_ == State::Complete) {
    ResetTerminalReceiver();
  }
  for (const std::uint8_t byte : chunk) {
    if (state_ == State::Idle) {
      SkipOrStartFrame(byte);
      continue;
    }
    // Returning at once leaves the rest of the chunk unread and makes Content() available.
    if (TakeFrameByte(byte)) {
      state_ = State::Complete;
      return TerminalDecodeResult::FrameComplete;
    }
    // Checked after every stored byte, so Store never writes past index 247 of the 252-byte
    // buffer.
    if (content_length_ >= kFrameContentOverflow) {
      ResetTerminalReceiver();
      return TerminalDecodeResult::Overflow;
    }
  }
  return TerminalDecodeResult::Pending;
}

void TerminalFrameReceiver::ResetTerminalReceiver() {
  content_length_ = 0;
  previous_byte_ = 0;
  mark_count_ = 0;
  state_ = State::Idle;
}

std::span<const std::uint8_t> TerminalFrameReceiver::Content() const {
  if (state_ != State::Complete) {
    return {};
  }
  return std::span<const std::uint8_t>(content_).first(content_length_);
}

// The address can therefore never be 0xFE or 0xFF: those right after a mark are skipped.
void TerminalFrameReceiver::SkipOrStartFrame(std::uint8_t byte) {
  if (byte != kFrameStuff && byte != kFrameMark && previous_byte_ == kFrameMark) {
    state_ = State::InFrame;
    Store(byte);
  }
  previous_byte_ = byte;
}

bool TerminalFrameReceiver::TakeFrameByte(std::uint8_t byte) {
  if (byte == kFrameMark) {
    ++mark_count_;
    if (mark_count_ == 2) {
      previous_byte_ = byte;
      return true;
    }
  } else if (byte == kFrameStuff) {
    mark_count_ = 0;
    // Example: 0x41 0xFF 0xFE stores 0x41 0xFF; 0x41 0xFE stores 0x41 0xFE.
    Store(previous_byte_ == kFrameMark ? kFrameMark : kFrameStuff);
  } else {
    mark_count_ = 0;
    Store(byte);
  }
  previous_byte_ = byte;
  return false;
}

void TerminalFrameReceiver::Store(std::uint8_t byte) {
  content_[content_length_] = byte;
  ++content_length_;
}

}  // namespace terminal
