/*
 * Scans and creates the ports directory of virtual ports. ListVirtualPorts keeps entries named
 * COMn whose symlink resolves, attaches the first line of a matching description file and orders
 * them by number. EnsurePortsDirectory makes the directory and its parent with owner-only
 * permissions.
 */
#include "serial/VirtualPorts.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fstream>
#include <memory>
#include <string_view>

namespace serial {

namespace {

// "COM12" -> 12; anything else (including "COM12.description") -> nothing.
std::optional<int> ComNumberOfName(std::string_view name) {
  // from_chars must consume every character after "COM", so "COM1x" gives nothing; "COM0" and a
  // signed "COM-3" fail the n <= 0 test.
  if (name.substr(0, 3) != "COM" || name.size() == 3) return std::nullopt;
  int n = 0;
  const char* first = name.data() + 3;
  const char* last = name.data() + name.size();
  const auto [end, error] = std::from_chars(first, last, n);
  if (error != std::errc() || end != last || n <= 0) return std::nullopt;
  return n;
}

bool IsLinkToExisting(const std::string& path) {
  struct stat link{};
  struct stat target{};
  // stat follows the link, so it fails when the target is gone.
  return ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode) &&
         ::stat(path.c_str(), &target) == 0;
}

std::optional<std::string> FirstLine(const std::string& path) {
  std::ifstream file(path);
  if (!file) return std::nullopt;
  std::string line;
  std::getline(file, line);
  // Drops a trailing carriage return, so a description written with CRLF line ends reads the same.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

bool MakePrivateDirectory(const std::string& path) {
  if (::mkdir(path.c_str(), 0700) == 0) return true;
  struct stat st{};
  // An existing directory counts as success; an existing file of that name does not.
  return errno == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::vector<VirtualPortEntry> ListVirtualPorts(const std::string& directory) {
  std::vector<VirtualPortEntry> ports;
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(directory.c_str()), &::closedir);
  if (!dir) return ports;
  while (const dirent* entry = ::readdir(dir.get())) {
    const auto number = ComNumberOfName(entry->d_name);
    if (!number) continue;
    const std::string link = directory + "/" + entry->d_name;
    // A simulator that has gone leaves its link dangling: that port is absent.
    if (!IsLinkToExisting(link)) continue;
    ports.push_back({*number, link, FirstLine(link + ".description")});
  }
  std::sort(ports.begin(), ports.end(),
            [](const auto& a, const auto& b) { return a.number < b.number; });
  return ports;
}

bool EnsurePortsDirectory(const std::string& directory) {
  const auto slash = directory.rfind('/');
  if (slash != std::string::npos && slash > 0) MakePrivateDirectory(directory.substr(0, slash));
  return MakePrivateDirectory(directory);
}

}  // namespace serial
