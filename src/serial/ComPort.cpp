#include "serial/ComPort.h"

#include <chrono>
#include <exception>
#include <system_error>
#include <utility>

#include "serial/PortMap.h"
#include "serial/ReadThread.h"
#include "serial/TtyDevice.h"
#include "ui/Timing.h"

namespace serial {

namespace {

// The write time-outs the port is given: 20 ms plus 4 ms per byte for the line to take
// the whole buffer. A device limit, not a pause of the program, so it is not scaled.
std::chrono::milliseconds WriteTimeout(std::uint16_t count) {
  return std::chrono::milliseconds(20 + 4 * static_cast<long long>(count));
}

}  // namespace

TComPort::TComPort(ui::Host& host) : host_(host) {}

TComPort::~TComPort() { DoClosePort(); }

void TComPort::Open() { DoOpenPort(); }

bool TComPort::Connect() {
  DoOpenPort();
  return GetConnected();
}

void TComPort::Close() { DoClosePort(); }

void TComPort::SetConnected(bool connected) {
  if (connected) {
    DoOpenPort();
  } else {
    DoClosePort();
  }
}

bool TComPort::GetConnected() const {
  std::scoped_lock lock(mutex_);
  return device_ != nullptr;
}

std::shared_ptr<TtyDevice> TComPort::Device() const {
  std::scoped_lock lock(mutex_);
  return device_;
}

void TComPort::SetComNumber(std::int32_t number) {
  if (number == com_number_) return;
  if (GetConnected()) {
    DoClosePort();
    com_number_ = number;
    DoOpenPort();
  } else {
    com_number_ = number;
  }
}

std::string TComPort::GetComName(bool for_opening) const {
  if (for_opening) return DeviceForComNumber(com_number_);
  return "COM" + std::to_string(com_number_);
}

void TComPort::SetInBufSize(std::uint32_t size) {
  if (size != 0 && !GetConnected()) in_buf_size_ = size;
}

void TComPort::ApplyComSettings() {
  if (const auto device = Device()) device->Apply(ComProp.GetDCB());
}

void TComPort::DoOpenPort() {
  if (GetConnected()) return;
  DoClosePort();  // the ended reader of a line that was lost
  TtyDevice::Opened opened = TtyDevice::Open(GetComName(true));
  last_open_error_ = opened.error;
  last_open_error_text_ = opened.error_text;
  if (!opened.device) return;
  {
    std::scoped_lock lock(mutex_);
    device_ = opened.device;
  }
  ApplyComSettings();
  TReadThread::Setup setup{
      .host = &host_,
      .device = opened.device,
      .buffer_size = in_buf_size_,
      .idle_timeout = ui::timing::scaled(std::chrono::milliseconds(TimeReceiveByte)),
      .put_clear_events = &put_clear_events_,
      .sink = [this](std::span<const std::uint8_t> buffer, std::int32_t size,
                     std::uint32_t err_code) { DeliverPacket(buffer, size, err_code); },
      .on_line_lost = [this, device = opened.device.get()] { LineLost(device); },
  };
  try {
    auto reader = std::make_unique<TReadThread>(std::move(setup));
    std::scoped_lock lock(mutex_);
    reader_ = std::move(reader);
  } catch (const std::exception& e) {
    // No eventfd, thread or buffer for the reader: the port stays closed.
    const auto* system = dynamic_cast<const std::system_error*>(&e);
    last_open_error_ = OpenError::Other;
    last_open_error_text_ = system != nullptr ? system->code().message() : e.what();
    std::scoped_lock lock(mutex_);
    device_.reset();
  }
}

void TComPort::DoClosePort() {
  std::unique_ptr<TReadThread> reader;
  std::shared_ptr<TtyDevice> device;
  {
    std::scoped_lock lock(mutex_);
    reader = std::move(reader_);
  }
  // Outside the lock: the reader may be taking it to report a lost line.
  if (reader) reader->Stop();
  {
    std::scoped_lock lock(mutex_);
    device = std::move(device_);
  }
  // A write still in progress on the worker holds the device; it fails at once and the
  // descriptor is closed when it returns.
  if (device) device->Cancel();
}

void TComPort::LineLost(const TtyDevice* lost) {
  std::shared_ptr<TtyDevice> device;
  {
    std::scoped_lock lock(mutex_);
    if (device_.get() == lost) device = std::move(device_);
  }
  if (device) device->Cancel();
}

void TComPort::DeliverPacket(std::span<const std::uint8_t> buffer, std::int32_t size,
                             std::uint32_t err_code) const {
  // A copy: the handler may replace itself, or close and free the port.
  const TReadPacketEvent handler = OnReadPacket;
  if (handler) handler(buffer, size, err_code);
}

bool TComPort::WriteBuffer(const void* buffer, std::uint16_t count) {
  try {
    const auto device = Device();
    if (!device || (buffer == nullptr && count > 0)) return false;
    return device->Write(buffer, count, WriteTimeout(count));
  } catch (const std::exception&) {
    return false;  // a system error of a lock; the caller only wants to know it failed
  }
}

void TComPort::SetReadActive(bool active) {
  std::scoped_lock lock(mutex_);
  if (reader_) reader_->SetActive(active);
}

bool TComPort::GetReadActive() const {
  std::scoped_lock lock(mutex_);
  return reader_ != nullptr && reader_->Active();
}

void TComPort::ToggleDTR(bool on) {
  if (const auto device = Device()) device->SetDtr(on);
}

void TComPort::ToggleRTS(bool on) {
  if (const auto device = Device()) device->SetRts(on);
}

void TComPort::SetPutClearEvents(bool put) { put_clear_events_.store(put); }

bool TComPort::GetPutClearEvents() const { return put_clear_events_.load(); }

}  // namespace serial
