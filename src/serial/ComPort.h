#pragma once

// The program's own serial-port component over a Linux tty.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "serial/SerialLine.h"

namespace ui {
class Host;
}

namespace serial {

class TtyDevice;
class TReadThread;

enum class TBaudRate : std::uint8_t {
  br110, br300, br600, br1200, br2400, br4800, br9600, br14400, br19200, br38400, br56000,
  br57600, br115200
};
enum class TByteSize : std::uint8_t { bs5, bs6, bs7, bs8 };
enum class TParity : std::uint8_t { ptNONE, ptODD, ptEVEN, ptMARK, ptSPACE };
enum class TStopbits : std::uint8_t { sb1BITS, sb1HALFBITS, sb2BITS };

// The bit rate named by each TBaudRate, in order.
std::uint32_t BaudRateValue(TBaudRate rate);

// The port's device control block as the operator's platform lays it out (28 bytes).
struct DeviceControlBlock {
  std::uint32_t DCBlength = 28;
  std::uint32_t BaudRate = 0;
  std::uint32_t Flags = 0;  // bit 0: binary mode; nothing else is used
  std::uint16_t wReserved = 0;
  std::uint16_t XonLim = 0;
  std::uint16_t XoffLim = 0;
  std::uint8_t ByteSize = 0;
  std::uint8_t Parity = 0;
  std::uint8_t StopBits = 0;
  char XonChar = 0;
  char XoffChar = 0;
  char ErrorChar = 0;
  char EofChar = 0;
  char EvtChar = 0;
  std::uint16_t wReserved1 = 0;
};

class TComProp {
 public:
  TBaudRate BaudRate = TBaudRate::br110;
  TByteSize ByteSize = TByteSize::bs5;
  TParity Parity = TParity::ptNONE;
  TStopbits Stopbits = TStopbits::sb1BITS;

  DeviceControlBlock GetDCB() const;
  // A bit rate outside the table reads back as br110.
  void SetDCB(const DeviceControlBlock& dcb);
};

// Buffer is the reader's whole packet buffer; only its first `size` bytes are valid.
// ErrCode carries the line-error bits of the last error query.
using TReadPacketEvent =
    std::function<void(std::span<const std::uint8_t> buffer, std::int32_t size,
                       std::uint32_t err_code)>;

// Why the last open failed; kept for the operator's hint.
enum class OpenError { None, NotPresent, Busy, PermissionDenied, Other };

// Open, Close, SetComNumber, ApplyComSettings and the destructor belong to the UI thread,
// where packets are delivered; WriteBuffer, SetReadActive and GetConnected may also be
// called from the Wi-Fi worker.
class TComPort : public SerialLine {
 public:
  explicit TComPort(ui::Host& host);
  ~TComPort() override;
  TComPort(const TComPort&) = delete;
  TComPort& operator=(const TComPort&) = delete;

  void Open();
  bool Connect();
  void Close();
  void SetConnected(bool connected);
  bool GetConnected() const override;

  std::int32_t ComNumber() const { return com_number_; }
  // Equal number: nothing. Open port: close, store, reopen (the new reader suspended).
  void SetComNumber(std::int32_t number);

  // for_opening: the tty device of COMn from the port map (empty when it has none);
  // otherwise "COMn".
  std::string GetComName(bool for_opening) const;

  std::uint32_t InBufSize() const { return in_buf_size_; }
  // Accepted only while closed and when non-zero.
  void SetInBufSize(std::uint32_t size);

  void ApplyComSettings();

  bool WriteBuffer(const void* buffer, std::uint16_t count) override;
  void SetReadActive(bool active) override;
  bool GetReadActive() const;

  // Raise or clear DTR / RTS; only while open.
  void ToggleDTR(bool on);
  void ToggleRTS(bool on);

  // Why the last Open failed, with the system's own words.
  OpenError LastOpenError() const { return last_open_error_; }
  const std::string& LastOpenErrorText() const { return last_open_error_text_; }

  TComProp ComProp;
  TReadPacketEvent OnReadPacket;
  // Milliseconds the reader waits for input before it looks at its state again.
  std::uint32_t TimeReceiveByte = 30;
  // Ask for one empty packet after the next idle period.
  void SetPutClearEvents(bool put);
  bool GetPutClearEvents() const;

 private:
  void DoOpenPort();
  void DoClosePort();
  // The reader found the line gone (adapter unplugged): the port counts as closed.
  void LineLost(const TtyDevice* device);
  std::shared_ptr<TtyDevice> Device() const;
  void DeliverPacket(std::span<const std::uint8_t> buffer, std::int32_t size,
                     std::uint32_t err_code) const;

  ui::Host& host_;
  std::int32_t com_number_ = 1;
  std::uint32_t in_buf_size_ = 255;
  OpenError last_open_error_ = OpenError::None;
  std::string last_open_error_text_;
  std::atomic<bool> put_clear_events_{false};
  // Guards device_ and reader_, which the UI thread, the worker (WriteBuffer,
  // SetReadActive) and the reader (line lost) reach. Never held while waiting for the
  // reader or the UI thread.
  mutable std::mutex mutex_;
  std::shared_ptr<TtyDevice> device_;  // null while closed
  std::unique_ptr<TReadThread> reader_;
};

}  // namespace serial
