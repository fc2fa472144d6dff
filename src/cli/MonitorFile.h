#pragma once

// The file `--monitor-file` sends the monitor to: appended to, created for its owner only
// (0600), and only ever a regular file: a symbolic link, a device or a pipe at that path is
// refused, so the path given can never make the program write somewhere else.

#include <memory>
#include <ostream>
#include <streambuf>
#include <string>

namespace cli {

class MonitorFile {
 public:
  // Nothing, and the reason, when the file cannot be opened or is not a regular file.
  static std::unique_ptr<MonitorFile> Open(const std::string& path, std::string* error);
  ~MonitorFile();
  MonitorFile(const MonitorFile&) = delete;
  MonitorFile& operator=(const MonitorFile&) = delete;

  std::ostream& stream() { return stream_; }

 private:
  // Writes straight through to the descriptor; a full buffer or a flush writes it out.
  class Buffer : public std::streambuf {
   public:
    explicit Buffer(int fd);
    ~Buffer() override;

   protected:
    int_type overflow(int_type ch) override;
    int sync() override;

   private:
    bool WriteOut();
    int fd_;
    char data_[4096];
  };

  explicit MonitorFile(int fd);

  Buffer buffer_;
  std::ostream stream_;
};

}  // namespace cli
