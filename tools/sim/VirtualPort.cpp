/*
 * Publishes a device as a named port in a ports directory. Publish makes the directory, then
 * writes the optional description file, then makes the link to the device, each by renaming from a
 * ".tmp" name. Withdraw, which the destructor also calls, unlinks both only when the last Publish
 * completed, and does so only once. The paths come from link_path and description_path.
 */
#include "sim/VirtualPort.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <system_error>

#include "serial/VirtualPorts.h"

namespace sim {

namespace {

void Check(int result, const char* what) {
  // errno is read straight after the failed call so the error describes that call.
  if (result != 0) throw std::system_error(errno, std::generic_category(), what);
}

// Made under a temporary name and renamed: a watcher never sees half of it.
void WriteAtomically(const std::string& path, const std::string& line) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream file(temporary, std::ios::trunc);
    file << line << '\n';
    // The stream is checked after the line is written, and a failed open or write is reported as
    // EIO.
    if (!file) throw std::system_error(EIO, std::generic_category(), "write " + temporary);
  }
  Check(std::rename(temporary.c_str(), path.c_str()), "rename");
}

void LinkAtomically(const std::string& target, const std::string& path) {
  const std::string temporary = path + ".tmp";
  ::unlink(temporary.c_str());
  Check(::symlink(target.c_str(), temporary.c_str()), "symlink");
  // rename replaces an existing link in one step, so the port name never points nowhere while it
  // is being replaced.
  Check(std::rename(temporary.c_str(), path.c_str()), "rename");
}

}  // namespace

VirtualPort::VirtualPort(std::string directory, int com_number,
                         std::optional<std::string> description)
    : directory_(std::move(directory)), com_number_(com_number),
      description_(std::move(description)) {}

VirtualPort::~VirtualPort() { Withdraw(); }

void VirtualPort::Publish(const std::string& device) {
  if (!serial::EnsurePortsDirectory(directory_)) {
    throw std::system_error(errno, std::generic_category(), "mkdir " + directory_);
  }
  if (description_) WriteAtomically(description_path(), *description_);
  LinkAtomically(device, link_path());
  // Set only when every step succeeded. After a throw, Withdraw does nothing.
  published_ = true;
}

void VirtualPort::Withdraw() {
  if (!published_) return;
  // Cleared first, so a second call, such as the destructor's after an Unplug, does nothing.
  published_ = false;
  ::unlink(link_path().c_str());
  if (description_) ::unlink(description_path().c_str());
}

}  // namespace sim
