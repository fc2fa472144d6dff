#pragma once

// Text: UTF-8 inside the program; Windows-1251 in the settings file and on the wire to a
// module. Lengths the operator sees ("cut to 31 characters") count characters.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ui::text {

// Windows-1251 bytes to UTF-8. The one unassigned byte (0x98) becomes U+FFFD.
std::string cp1251_to_utf8(std::string_view bytes);

// UTF-8 to Windows-1251; nothing when the text is not valid UTF-8 or holds a character
// that Windows-1251 cannot hold.
std::optional<std::string> utf8_to_cp1251(std::string_view utf8);

// Number of characters (code points) of a UTF-8 text; a stray byte counts as one.
std::size_t length(std::string_view utf8);

// The first n characters of a UTF-8 text.
std::string left(std::string_view utf8, std::size_t n);

}  // namespace ui::text
