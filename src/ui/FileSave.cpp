/*
 * Reads a file whole, and saves one by writing a temporary file beside it, syncing it to disk and
 * renaming it over the target. The target therefore holds either its old or its new content.
 */
#include "ui/FileSave.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace ui {

std::optional<std::string> ReadWholeFile(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = std::string("cannot be read (") + std::strerror(errno) + ")";
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool SaveFileAtomically(const std::string& path, const std::string& text, bool private_to_owner,
                        std::string* error) {
  std::string temporary = path + ".XXXXXX";
  // mkstemp replaces the six X characters in place with a unique name and creates that file.
  const int fd = ::mkstemp(temporary.data());
  auto fail = [&](const char* step) {
    *error = path + ": " + step + " failed (" + std::strerror(errno) + ")";
    return false;
  };
  if (fd < 0) return fail("creating a temporary file");
  bool ok = ::fchmod(fd, private_to_owner ? 0600 : 0644) == 0;
  for (std::size_t done = 0; ok && done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    // An interrupted write is retried; a write of zero bytes counts as a failure.
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  // close may change errno, so the write error is kept for the message.
  const int saved_errno = errno;
  ::close(fd);
  // On a failed rename, errno still holds rename's error for the message. In either failure case
  // the temporary file is removed.
  if (!ok || ::rename(temporary.c_str(), path.c_str()) != 0) {
    if (ok) {
      fail("renaming");
    } else {
      errno = saved_errno;
      fail("writing");
    }
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace ui
