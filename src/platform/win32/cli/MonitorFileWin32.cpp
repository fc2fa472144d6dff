// Windows counterpart of MonitorFile.cpp: the file is opened without following a
// symbolic link or junction, and refused unless it is a plain disk file.

#include <windows.h>
#include <io.h>

#include <cerrno>
#include <cstring>

#include "cli/MonitorFile.h"
#include "serial/TtyDevice.h"
#include "platform/win32/serial/WideText.h"

namespace cli {

std::unique_ptr<MonitorFile> MonitorFile::Open(const std::string& path, std::string* error) {
  // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself, which is then refused below.
  const HANDLE file = ::CreateFileW(serial::win32::Wide(path).c_str(), FILE_APPEND_DATA,
                                    FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *error = path + ": " + serial::SystemErrorText(::GetLastError());
    return nullptr;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    *error = path + ": a symbolic link, refused";
    ::CloseHandle(file);
    return nullptr;
  }
  if (::GetFileType(file) != FILE_TYPE_DISK ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    *error = path + ": not a regular file, refused";
    ::CloseHandle(file);
    return nullptr;
  }
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_APPEND | _O_BINARY);
  if (fd < 0) {
    ::CloseHandle(file);
    *error = path + ": " + std::strerror(errno);
    return nullptr;
  }
  return std::unique_ptr<MonitorFile>(new MonitorFile(fd));
}

}  // namespace cli
