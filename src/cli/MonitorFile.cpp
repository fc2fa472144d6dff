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

}  // namespace cli
