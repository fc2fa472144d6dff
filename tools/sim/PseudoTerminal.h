#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace sim {

// The far end of a serial line: the master side of a pseudo-terminal whose slave side the
// program opens as its port. Closing the master is what unplugging the adapter looks like.
class PseudoTerminal {
 public:
  // Opens a new pty in raw mode; throws std::system_error when the system has none.
  PseudoTerminal();
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // The slave device, e.g. "/dev/pts/7".
  const std::string& slave_path() const { return slave_path_; }
  int master_fd() const { return master_; }
  bool is_open() const { return master_ >= 0; }

  // Writes every byte (blocking); false once the master is closed.
  bool write(std::string_view bytes);
  // Reads what arrives within the time-out (at most `max` bytes); empty on time-out.
  std::string read(std::chrono::milliseconds timeout, std::size_t max = 4096);
  // Reads until `n` bytes have arrived or the time-out passes.
  std::string read_exactly(std::size_t n, std::chrono::milliseconds timeout);

  // Unplugs: closes the master (and the slave this object held open).
  void close();

 private:
  int master_ = -1;
  int slave_keepalive_ = -1;
  std::string slave_path_;
};

}  // namespace sim
