#pragma once

// The settings record the command line runs with, made from its options alone: the
// window program's settings file is never read or written.
//
// The model opens ports by COM number. A port given as a device path is published as a
// virtual port ("COMn" symlink) in a ports directory private to this run, the same way
// the simulators publish theirs, so the port map finds it with no change to the model.
// Its number is the one the port map gives the device (ttyS/ttyUSB/ttyACM, after
// following symlinks such as /dev/serial/by-id/...), or kOtherDeviceComNumber for any
// other tty (a pty, a ttyAMA...).

#include <memory>
#include <optional>
#include <string>

#include "app/Settings.h"
#include "cli/Arguments.h"

namespace cli {

inline constexpr int kOtherDeviceComNumber = 200;

// The COM number the port map gives a device path (symlinks followed), if any.
std::optional<int> MappedComNumber(const std::string& device);

class PortChoice {
 public:
  // Publishes a device path's port when asked for one. Throws std::runtime_error with a
  // one-line reason when the private directory cannot be made.
  explicit PortChoice(const Options& options);
  ~PortChoice();  // withdraws the private directory and restores the environment
  PortChoice(const PortChoice&) = delete;
  PortChoice& operator=(const PortChoice&) = delete;

  app::TProgramSettings& settings() { return settings_; }
  // How the port was given, for messages: "COM5", "auto", "/dev/pts/3 (as COM200)".
  const std::string& description() const { return description_; }

 private:
  void PublishDevice(const std::string& device);
  void Withdraw();

  app::TProgramSettings settings_;
  std::string description_;
  std::string private_root_;  // empty: nothing published
  std::optional<std::string> saved_runtime_dir_;
};

}  // namespace cli
