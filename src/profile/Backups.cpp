/*
 * Writes profile backups into a private per-user folder and trims old ones. WriteBackup creates
 * the folder chain, then opens the folder as a descriptor and checks its owner and mode. It
 * creates the file under a name no existing file holds, writes and syncs it, and prunes through
 * that same descriptor, so each later step works in the folder that was checked. PruneBackups
 * trims a folder without writing. Errors come back as text built from errno.
 */
#include "profile/Backups.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace profile {

namespace {

// Must be called while errno still holds the failing call's error.
std::string Reason(const std::string& what) { return what + " (" + std::strerror(errno) + ")"; }

std::string HomeFolder() {
  // HOME is used only when it is absolute; otherwise the password entry, and "/" as the last
  // resort.
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') return home;
  if (const passwd* entry = ::getpwuid(::geteuid()); entry != nullptr && entry->pw_dir != nullptr) {
    return entry->pw_dir;
  }
  return "/";
}

bool MakeFolders(const std::string& folder, std::string* error) {
  // The search starts at 1 so the leading '/' gives no empty first part. For "/a/b" it creates
  // "/a" and then "/a/b", the last pass using npos to take the whole path.
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    // An existing part is accepted whatever it is; a non-folder at the final path makes OpenFolder
    // fail, since it asks for O_DIRECTORY.
    if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      *error = Reason("the folder " + part + " cannot be created");
      return false;
    }
    if (slash == std::string::npos) return true;
  }
}

// The backups folder itself, opened without following a link put in its place; it must be
// ours, and it is kept to its owner.
int OpenFolder(const std::string& folder, std::string* error) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    *error = Reason("the folder " + folder + " cannot be opened");
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid()) {
    *error = "the folder " + folder + " belongs to another user";
    ::close(fd);
    return -1;
  }
  // The mode is changed only when group or other bits are set.
  if ((st.st_mode & 077) != 0 && ::fchmod(fd, 0700) != 0) {
    *error = Reason("the folder " + folder + " cannot be made private");
    ::close(fd);
    return -1;
  }
  return fd;
}

bool WriteAll(int fd, const std::string& text) {
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as failure, so the loop cannot spin.
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::size_t PruneIn(int folder_fd, std::string_view id, std::size_t keep) {
  // fdopendir takes over its descriptor and closedir closes it. The listing therefore gets a copy,
  // and folder_fd stays open for the caller.
  const int listing = ::dup(folder_fd);
  if (listing < 0) return 0;
  DIR* dir = ::fdopendir(listing);
  if (dir == nullptr) {
    ::close(listing);
    return 0;
  }
  std::vector<std::string> files;
  while (const dirent* entry = ::readdir(dir)) {
    struct stat st {};
    // Only regular files are kept, checked without following links. Links and folders are never
    // passed on, so they are never removed.
    if (::fstatat(folder_fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
      files.emplace_back(entry->d_name);
    }
  }
  ::closedir(dir);
  std::size_t removed = 0;
  for (const auto& name : BackupsBeyond(std::move(files), id, keep)) {
    if (::unlinkat(folder_fd, name.c_str(), 0) == 0) ++removed;
  }
  return removed;
}

}  // namespace

bool MakePrivateFolder(const std::string& folder, std::string* error) {
  // MakeFolders relies on the leading '/'.
  if (folder.empty() || folder[0] != '/') {
    *error = "the folder \"" + folder + "\" is not an absolute path";
    return false;
  }
  return MakeFolders(folder, error);
}

std::string BackupsFolder() {
  std::string base;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] == '/') {
    base = data;
  } else {
    base = HomeFolder() + "/.local/share";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/zelpo-k-wifi/backups";
}

BackupResult WriteBackup(const std::string& folder, std::string_view family, std::string_view id,
                         const std::string& text, std::time_t when, std::size_t keep) {
  BackupResult result;
  if (!MakePrivateFolder(folder, &result.error)) return result;
  const int folder_fd = OpenFolder(folder, &result.error);
  if (folder_fd < 0) return result;
  std::string name;
  int fd = -1;
  // Sequences from 1 up to kMaxBackupSequence are tried in turn. Any error other than EEXIST ends
  // the search at once.
  for (int sequence = 1; fd < 0 && sequence <= kMaxBackupSequence; ++sequence) {
    name = BackupFileName(family, id, when, sequence);
    // O_EXCL: never over an existing file, never through a link planted under the name.
    fd = ::openat(folder_fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    result.error = Reason("the backup " + folder + "/" + name + " cannot be created");
    ::close(folder_fd);
    return result;
  }
  // fchmod sets exactly 0600, whatever the umask did at creation. fsync puts the text on disk
  // before the backup counts as written.
  const bool written = ::fchmod(fd, 0600) == 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
  // Saved because close and unlinkat may change errno before Reason reads it.
  const int saved_errno = errno;
  ::close(fd);
  if (!written) {
    ::unlinkat(folder_fd, name.c_str(), 0);
    ::close(folder_fd);
    errno = saved_errno;
    result.error = Reason("the backup " + folder + "/" + name + " cannot be written");
    return result;
  }
  // Pruning uses SafeId(id) because that is the id the file names carry. Its count and its
  // failures do not change the result.
  PruneIn(folder_fd, SafeId(id), keep);
  ::close(folder_fd);
  result.path = folder + "/" + name;
  return result;
}

std::size_t PruneBackups(const std::string& folder, std::string_view id, std::size_t keep) {
  // Returns 0 when the folder cannot be opened, including when a link stands in its place.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return 0;
  const std::size_t removed = PruneIn(fd, SafeId(id), keep);
  ::close(fd);
  return removed;
}

}  // namespace profile
