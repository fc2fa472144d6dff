#pragma once

// A weighing terminal on a virtual serial port, for the tests and for people: it answers
// the program's request frames (version, serial number, Wi-Fi pass-through) and, during a
// pass-through, hands the line to a module emulator. In direct mode there is no terminal
// and the module sits on the line itself. Faults can be switched on at any time.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "sim/ModuleEmulator.h"
#include "sim/PseudoTerminal.h"
#include "sim/VirtualPort.h"

namespace sim {

inline constexpr const char* kMakerBridgeDescription = "ZELPO-K USB to UART Bridge Controller";

struct TerminalConfig {
  int com_number = 100;
  // Present: the port is published as a USB bridge with this description.
  std::optional<std::string> description = std::string(kMakerBridgeDescription);
  std::string ports_directory;  // empty: the program's ports directory
  bool direct = false;          // no terminal: the module answers everything
  std::uint8_t address = 1;
  std::string version = "KR-210.30WIFI v1.07";  // Windows-1251 bytes
  std::uint32_t serial_number = 123456;         // 24 bits are sent
  std::chrono::milliseconds pass_through{10000};  // nominal, scaled by ui::timing
};

// One request frame as it came from the program.
struct ReceivedRequest {
  std::uint8_t address = 0;
  std::uint8_t command = 0;
  bool crc_valid = false;
};

class TerminalSimulator {
 public:
  // Opens a pty, publishes it and starts answering. Throws std::system_error on failure.
  explicit TerminalSimulator(TerminalConfig config,
                             std::unique_ptr<ModuleEmulator> module = std::make_unique<EchoModule>());
  ~TerminalSimulator();  // stops, closes and withdraws the port
  TerminalSimulator(const TerminalSimulator&) = delete;
  TerminalSimulator& operator=(const TerminalSimulator&) = delete;

  // Faults, each switchable at any time from any thread.
  void set_wifi_supported(bool on) { wifi_supported_ = on; }      // off: 0x71 gets a 0xFD frame
  void set_serial_supported(bool on) { serial_supported_ = on; }  // off: 0xA1 gets a 0xFD frame
  void set_silent(bool on) { silent_ = on; }                      // no replies at all
  void set_bad_crc(bool on) { bad_crc_ = on; }                    // replies with a wrong CRC
  void set_wrong_address(bool on) { wrong_address_ = on; }        // replies from another address
  void set_noise(bool on) { noise_ = on; }                        // stray bytes before each reply

  // The adapter pulled out: the pty closes and the port disappears from the directory.
  void Unplug();
  // Plugged in again: a new pty under the same COM name.
  void Replug();
  bool plugged() const;

  std::string port_name() const { return port_.port_name(); }
  // The pty's slave side ("/dev/pts/N"), empty while unplugged.
  std::string device() const;

  // Every request frame addressed to any terminal, in order of arrival.
  std::vector<ReceivedRequest> requests() const;
  std::size_t request_count() const;
  // Completed pass-through hand-overs.
  int pass_throughs() const { return pass_throughs_.load(); }

 private:
  class Session;

  void StartSession();
  void StopSession();

  TerminalConfig config_;
  std::unique_ptr<ModuleEmulator> module_;  // used by one session at a time
  VirtualPort port_;
  mutable std::mutex plug_mutex_;
  std::unique_ptr<PseudoTerminal> pty_;
  std::unique_ptr<Session> session_;

  std::atomic<bool> wifi_supported_{true};
  std::atomic<bool> serial_supported_{true};
  std::atomic<bool> silent_{false};
  std::atomic<bool> bad_crc_{false};
  std::atomic<bool> wrong_address_{false};
  std::atomic<bool> noise_{false};
  std::atomic<int> pass_throughs_{0};

  mutable std::mutex requests_mutex_;
  std::vector<ReceivedRequest> requests_;
};

}  // namespace sim
