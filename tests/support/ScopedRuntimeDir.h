#pragma once

// A private XDG_RUNTIME_DIR for one test, so virtual ports published by the test live in
// a ports directory of its own and nothing of the user's is seen or touched.

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "serial/PortMap.h"

namespace test {

class ScopedRuntimeDir {
 public:
  ScopedRuntimeDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zelpo-test-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
    if (const char* old = ::getenv("XDG_RUNTIME_DIR")) previous_ = old;
    ::setenv("XDG_RUNTIME_DIR", path_.c_str(), 1);
  }
  ~ScopedRuntimeDir() {
    if (previous_) {
      ::setenv("XDG_RUNTIME_DIR", previous_->c_str(), 1);
    } else {
      ::unsetenv("XDG_RUNTIME_DIR");
    }
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScopedRuntimeDir(const ScopedRuntimeDir&) = delete;
  ScopedRuntimeDir& operator=(const ScopedRuntimeDir&) = delete;

  const std::string& path() const { return path_; }
  // The ports directory as the program computes it from the variable.
  std::string ports_directory() const { return serial::PortsDirectory(); }

 private:
  std::string path_;
  std::optional<std::string> previous_;
};

}  // namespace test
