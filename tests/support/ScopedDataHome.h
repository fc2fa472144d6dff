#pragma once

// A private XDG_DATA_HOME for one test, so backups taken by the test land in a folder of
// its own and nothing of the user's is seen or touched.

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

namespace test {

class ScopedDataHome {
 public:
  ScopedDataHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zelpo-data-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
    if (const char* old = ::getenv("XDG_DATA_HOME")) previous_ = old;
    ::setenv("XDG_DATA_HOME", path_.c_str(), 1);
  }
  ~ScopedDataHome() {
    if (previous_) {
      ::setenv("XDG_DATA_HOME", previous_->c_str(), 1);
    } else {
      ::unsetenv("XDG_DATA_HOME");
    }
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  ScopedDataHome(const ScopedDataHome&) = delete;
  ScopedDataHome& operator=(const ScopedDataHome&) = delete;

  const std::string& path() const { return path_; }
  std::string backups() const { return path_ + "/zelpo-k-wifi/backups"; }

 private:
  std::string path_;
  std::optional<std::string> previous_;
};

}  // namespace test
