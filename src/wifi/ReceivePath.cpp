// The receive path: module output delivered on the UI thread while an operation owns
// the line, appended to ReplyBuffer; the family's rule decides whether it ends the
// sender's reply wait.

#include <cstring>

#include "monitor/SerialMonitor.h"
#include "wifi/ModuleTypes.h"
#include "wifi/ReplySearch.h"
#include "wifi/WiFiThread.h"

namespace wifi {

void WiFiThreadType::AppendReceivedBytes(std::string_view bytes) {
  AppendReceivedBytes(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                bytes.size()));
}

void WiFiThreadType::AppendReceivedBytes(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return;
  bool wait_ended = false;
  {
    ReplyStore& store = engine_.replies;
    std::scoped_lock lock(store.ExchangeLock);
    if (store.ReplyCount + bytes.size() > kReplyBufferLimit) return;
    std::memcpy(store.ReplyBuffer.data() + store.ReplyCount, bytes.data(), bytes.size());
    store.ReplyCount += static_cast<std::uint32_t>(bytes.size());
    // Logged before the wait can end, so the monitor shows the reply before the next line.
    monitor_.AppendMonitorText(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
        monitor::kReceivedColour);

    if (AwaitingReply.load() != 0) {
      const std::uint8_t last = store.ReplyBuffer[store.ReplyCount - 1];
      switch (engine_.ModuleType.load()) {
        case kXB24:
          // Any byte ends the wait.
          AwaitingReply.store(0);
          AbortWait.store(0);
          wait_ended = true;
          break;
        case kNINA_W:
          if (last == '\r' || last == '\n') {
            AwaitingReply.store(0);
            AbortWait.store(0);
            wait_ended = true;
          }
          break;
        case kSPWF:
          if (last == '\n') {
            const int end = FindSpwfReplyEnd(
                std::span<const std::uint8_t>(store.ReplyBuffer), LastReplyMark.load());
            if (end >= 0) {
              AwaitingReply.store(0);
              LastReplyMark.store(end);
              wait_ended = true;
            }
          }
          break;
        default:
          AwaitingReply.store(0);
          wait_ended = true;
          break;
      }
    }
  }
  if (wait_ended) engine_.wakeup.notify();
}

}  // namespace wifi
