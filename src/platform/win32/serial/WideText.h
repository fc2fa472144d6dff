#pragma once

// UTF-16 text of the Windows API and the program's UTF-8.

#include <string>
#include <string_view>

namespace serial::win32 {

std::string Utf8(std::wstring_view wide);
std::wstring Wide(std::string_view utf8);

}  // namespace serial::win32
