#pragma once

// Publishes a pty as a virtual serial port: the symlink "COMn" in the ports directory and,
// optionally, "COMn.description" whose line makes the port a USB bridge for the program.

#include <optional>
#include <string>

namespace sim {

class VirtualPort {
 public:
  VirtualPort(std::string directory, int com_number, std::optional<std::string> description);
  ~VirtualPort();  // withdraws
  VirtualPort(const VirtualPort&) = delete;
  VirtualPort& operator=(const VirtualPort&) = delete;

  // Points COMn at `device` (replacing a stale link); the description goes first, so the
  // port is complete the moment it appears. Throws std::system_error when it cannot.
  void Publish(const std::string& device);
  // Removes the link, then the description. Nothing when not published.
  void Withdraw();

  std::string port_name() const { return "COM" + std::to_string(com_number_); }
  std::string link_path() const { return directory_ + "/" + port_name(); }
  int com_number() const { return com_number_; }

 private:
  std::string description_path() const { return link_path() + ".description"; }

  std::string directory_;
  int com_number_;
  std::optional<std::string> description_;
  bool published_ = false;
};

}  // namespace sim
