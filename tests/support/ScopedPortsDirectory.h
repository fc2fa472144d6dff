#pragma once

// A private ports directory for one test: XDG_RUNTIME_DIR points at a fresh temporary
// directory while the object lives, so virtual ports published here ("COMn" symlinks)
// are the only ones the port map sees, and the real runtime directory is left alone.

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "serial/PortMap.h"

namespace test_support {

class ScopedPortsDirectory {
 public:
  ScopedPortsDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zelpo-ports-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      throw std::system_error(errno, std::generic_category(), "mkdtemp");
    }
    root_ = pattern;
    if (const char* old = ::getenv("XDG_RUNTIME_DIR")) saved_ = old;
    ::setenv("XDG_RUNTIME_DIR", root_.c_str(), 1);
    std::filesystem::create_directories(serial::PortsDirectory());
  }
  ~ScopedPortsDirectory() {
    if (saved_) {
      ::setenv("XDG_RUNTIME_DIR", saved_->c_str(), 1);
    } else {
      ::unsetenv("XDG_RUNTIME_DIR");
    }
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  ScopedPortsDirectory(const ScopedPortsDirectory&) = delete;
  ScopedPortsDirectory& operator=(const ScopedPortsDirectory&) = delete;

  // Publishes (or moves) the virtual port COMn onto `target`.
  void Publish(int n, const std::string& target) const {
    const std::filesystem::path link = Link(n);
    std::error_code ignored;
    std::filesystem::remove(link, ignored);
    std::filesystem::create_symlink(target, link);
  }

  std::string Link(int n) const { return serial::PortsDirectory() + "/COM" + std::to_string(n); }
  const std::string& root() const { return root_; }

 private:
  std::string root_;
  std::optional<std::string> saved_;
};

}  // namespace test_support
