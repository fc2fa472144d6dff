// Windows counterpart of SystemPortSource.cpp: the registry's SERIALCOMM map for the
// port list, SetupAPI's ports class for USB bridges and their friendly names.

#include <windows.h>
// After windows.h:
#include <devguid.h>
#include <setupapi.h>

#include <string>
#include <vector>

#include "platform/win32/serial/SetupApiNames.h"
#include "platform/win32/serial/WideText.h"
#include "serial/PortSource.h"

namespace serial {

namespace {

// Reads one REG_SZ value of an open key. It is empty when the value is missing, of another type,
// or longer than the buffer. One wchar_t is held back from the size, so a value stored without its
// terminator still ends at the zeroed last element.
std::wstring RegistryString(HKEY key, const wchar_t* name) {
  wchar_t buffer[256] = {};
  DWORD size = sizeof buffer - sizeof(wchar_t);
  DWORD type = 0;
  if (::RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) !=
          ERROR_SUCCESS ||
      type != REG_SZ) {
    return {};
  }
  return buffer;
}

// The same rule for a SetupAPI device property. The result is empty when the call fails, which
// includes a property larger than the buffer.
std::wstring DeviceProperty(HDEVINFO set, SP_DEVINFO_DATA& device, DWORD property) {
  wchar_t buffer[512] = {};
  if (!::SetupDiGetDeviceRegistryPropertyW(set, &device, property, nullptr,
                                           reinterpret_cast<BYTE*>(buffer),
                                           sizeof buffer - sizeof(wchar_t), nullptr)) {
    return {};
  }
  return buffer;
}

class SetupApiPortSource : public PortSource {
 public:
  // Lists each value of the SERIALCOMM map whose data is a valid COMn, with the path to open it. A
  // map that cannot be opened gives an empty list.
  std::vector<SystemPort> RegistryPorts() override {
    std::vector<SystemPort> ports;
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ,
                        &key) != ERROR_SUCCESS) {
      return ports;
    }
    for (DWORD i = 0;; ++i) {
      wchar_t name[256];
      // Both sizes are set afresh on each pass because RegEnumValueW overwrites them with the
      // lengths it returned.
      DWORD name_size = 256;
      wchar_t data[64] = {};
      DWORD data_size = sizeof data - sizeof(wchar_t);
      DWORD type = 0;
      const LONG result = ::RegEnumValueW(key, i, name, &name_size, nullptr, &type,
                                          reinterpret_cast<BYTE*>(data), &data_size);
      if (result == ERROR_NO_MORE_ITEMS) break;
      // Values that fail to read or are not strings are skipped, and the walk goes on. Only
      // ERROR_NO_MORE_ITEMS ends it.
      if (result != ERROR_SUCCESS || type != REG_SZ) continue;
      const std::string port_name = win32::Utf8(data);
      const auto number = win32::ComNumberOf(port_name);
      if (number) ports.push_back({port_name, win32::DevicePathFor(*number)});
    }
    ::RegCloseKey(key);
    return ports;
  }

  std::vector<std::string> UsbFriendlyNames() override {
    std::vector<std::string> names;
    // Only present devices of the ports class are listed. The loop ends when SetupDiEnumDeviceInfo
    // finds no device at the index.
    HDEVINFO set = ::SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    if (set == INVALID_HANDLE_VALUE) return names;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    for (DWORD i = 0; ::SetupDiEnumDeviceInfo(set, i, &device); ++i) {
      const std::string enumerator = win32::Utf8(DeviceProperty(set, device, SPDRP_ENUMERATOR_NAME));
      if (!win32::IsUsbEnumerator(enumerator)) continue;
      std::string port_name;
      // The port name lives in the device's hardware key. When that key cannot be opened, the name
      // stays empty, ListedFriendlyName gives none, and the device is left out.
      if (HKEY key = ::SetupDiOpenDevRegKey(set, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
          key != INVALID_HANDLE_VALUE) {
        port_name = win32::Utf8(RegistryString(key, L"PortName"));
        ::RegCloseKey(key);
      }
      const auto listed = win32::ListedFriendlyName(
          win32::Utf8(DeviceProperty(set, device, SPDRP_FRIENDLYNAME)),
          win32::Utf8(DeviceProperty(set, device, SPDRP_DEVICEDESC)), port_name);
      if (listed) names.push_back(*listed);
    }
    ::SetupDiDestroyDeviceInfoList(set);
    return names;
  }
};

}  // namespace

std::unique_ptr<PortSource> MakeSystemPortSource() {
  return std::make_unique<SetupApiPortSource>();
}

}  // namespace serial
