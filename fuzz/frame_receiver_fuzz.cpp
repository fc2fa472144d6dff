// The terminal frame receiver on arbitrary line bytes, cut into arbitrary chunks.
//
// Input: a stream of [cut, bytes...] records; `cut` (0-255) is how many of the following
// bytes form the next delivered chunk. Beyond "no crash", every completed frame is checked:
// it fits the receive buffer, starts with a usable address, splits into its fields as the
// poll cycle reads them, and wrapped again for the wire it comes back unchanged through a
// fresh receiver.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "terminal/FrameCodec.h"

namespace {

using terminal::TerminalDecodeResult;
using terminal::TerminalFrameReceiver;

void Require(bool condition) {
  if (!condition) std::abort();
}

void CheckFrame(std::span<const std::uint8_t> content) {
  Require(!content.empty());
  Require(content.size() <= terminal::kMaxFrameContent);
  Require(content.front() != terminal::kFrameMark && content.front() != terminal::kFrameStuff);

  // What the poll cycle does next: split it and check its CRC.
  const auto fields = terminal::SplitTerminalFrame(content);
  Require(fields.has_value() == (content.size() >= terminal::kMinFrameContent));
  if (fields) {
    Require(fields->address == content.front() && fields->crc == content.back());
    Require(fields->payload.size() == content.size() - terminal::kMinFrameContent);
    // A CRC without reflection or final XOR leaves no remainder over data and CRC together.
    Require(terminal::FrameCrcValid(content) == (terminal::FrameCrc8(content) == 0));
  }

  const std::vector<std::uint8_t> wire = terminal::WrapTerminalContent(content);
  TerminalFrameReceiver again;
  Require(again.DecodeTerminalBytes(wire) == TerminalDecodeResult::FrameComplete);
  const auto round_trip = again.Content();
  Require(round_trip.size() == content.size());
  for (std::size_t i = 0; i < content.size(); ++i) Require(round_trip[i] == content[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TerminalFrameReceiver receiver;
  std::span<const std::uint8_t> rest(data, size);
  while (!rest.empty()) {
    const std::size_t cut = std::min<std::size_t>(rest.front(), rest.size() - 1);
    const auto chunk = rest.subspan(1, cut);
    rest = rest.subspan(1 + cut);
    switch (receiver.DecodeTerminalBytes(chunk)) {
      case TerminalDecodeResult::FrameComplete:
        Require(receiver.CurrentState() == TerminalFrameReceiver::State::Complete);
        CheckFrame(receiver.Content());
        break;
      case TerminalDecodeResult::Overflow:
        Require(receiver.CurrentState() == TerminalFrameReceiver::State::Idle);
        Require(receiver.Content().empty());
        break;
      case TerminalDecodeResult::Pending:
        Require(receiver.Content().empty());
        break;
    }
  }
  return 0;
}
