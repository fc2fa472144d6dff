#include "cli/MonitorFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace cli {

std::unique_ptr<MonitorFile> MonitorFile::Open(const std::string& path, std::string* error) {
  // O_NONBLOCK: a FIFO planted at the path must not hang the open; it is refused below.
  const int fd = ::open(path.c_str(),
                        O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC |
                            O_NONBLOCK,
                        0600);
  if (fd < 0) {
    *error = path + ": " + (errno == ELOOP ? "a symbolic link, refused" : std::strerror(errno));
    return nullptr;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *error = path + ": not a regular file, refused";
    ::close(fd);
    return nullptr;
  }
  // Back to blocking writes for a regular file.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return std::unique_ptr<MonitorFile>(new MonitorFile(fd));
}

MonitorFile::MonitorFile(int fd) : buffer_(fd), stream_(&buffer_) {}

MonitorFile::~MonitorFile() { stream_.flush(); }

MonitorFile::Buffer::Buffer(int fd) : fd_(fd) { setp(data_, data_ + sizeof data_); }

MonitorFile::Buffer::~Buffer() {
  WriteOut();
  ::close(fd_);
}

bool MonitorFile::Buffer::WriteOut() {
  const char* at = pbase();
  while (at < pptr()) {
    const ssize_t n = ::write(fd_, at, static_cast<std::size_t>(pptr() - at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      setp(data_, data_ + sizeof data_);
      return false;
    }
    at += n;
  }
  setp(data_, data_ + sizeof data_);
  return true;
}

MonitorFile::Buffer::int_type MonitorFile::Buffer::overflow(int_type ch) {
  if (!WriteOut()) return traits_type::eof();
  if (!traits_type::eq_int_type(ch, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(ch);
    pbump(1);
  }
  return traits_type::not_eof(ch);
}

int MonitorFile::Buffer::sync() { return WriteOut() ? 0 : -1; }

}  // namespace cli
