// The monitor file's writing, the same on every system (the open: MonitorFile.cpp and its
// Windows counterpart).

#include <unistd.h>

#include <cerrno>

#include "cli/MonitorFile.h"

namespace cli {

// buffer_ is declared before stream_, so it is built first and the stream never sees an unbuilt
// buffer.
MonitorFile::MonitorFile(int fd) : buffer_(fd), stream_(&buffer_) {}

// Flushes while buffer_ still exists; ~Buffer then writes out whatever is left and closes the
// descriptor.
MonitorFile::~MonitorFile() { stream_.flush(); }

MonitorFile::Buffer::Buffer(int fd) : fd_(fd) { setp(data_, data_ + sizeof data_); }

MonitorFile::Buffer::~Buffer() {
  WriteOut();
  ::close(fd_);
}

// Loops because write may take fewer bytes than asked; an EINTR is retried.
bool MonitorFile::Buffer::WriteOut() {
  const char* at = pbase();
  while (at < pptr()) {
    const ssize_t n = ::write(fd_, at, static_cast<std::size_t>(pptr() - at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // On an error or a zero-byte write, the buffer is reset anyway: the unwritten bytes are
      // dropped and false is returned.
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
