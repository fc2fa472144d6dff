#pragma once

// Virtual ports: "COMn" symlinks to ptys in the ports directory, each optionally with a
// "COMn.description" file that makes it a USB bridge for the port lists.

#include <optional>
#include <string>
#include <vector>

namespace serial {

struct VirtualPortEntry {
  int number = 0;         // n of "COMn"
  std::string link_path;  // the symlink in the ports directory
  std::optional<std::string> description;  // first line of COMn.description, if present
};

// Links whose target exists, by number. A missing directory has none.
std::vector<VirtualPortEntry> ListVirtualPorts(const std::string& directory);

// Creates the ports directory and its parent, private to the user (mode 0700), if missing.
// False when it cannot be made.
bool EnsurePortsDirectory(const std::string& directory);

}  // namespace serial
