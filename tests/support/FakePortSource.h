#pragma once

#include <string>
#include <utility>
#include <vector>

#include "serial/PortSource.h"

namespace testing_support {

// Port lists as a test wants them; shared so a test can change them after handing the
// source to the window.
class FakePortSource : public serial::PortSource {
 public:
  struct Data {
    std::vector<serial::SystemPort> registry;
    std::vector<std::string> usb;
  };
  explicit FakePortSource(std::shared_ptr<Data> data) : data_(std::move(data)) {}
  std::vector<serial::SystemPort> RegistryPorts() override { return data_->registry; }
  std::vector<std::string> UsbFriendlyNames() override { return data_->usb; }

 private:
  std::shared_ptr<Data> data_;
};

}  // namespace testing_support
