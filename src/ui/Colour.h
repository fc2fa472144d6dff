#pragma once

#include <cstdint>

namespace ui {

// Colours as the operator's platform writes them: 0x00BBGGRR.
using Colour = std::uint32_t;

namespace colour {
inline constexpr Colour Red = 0x0000FF;
inline constexpr Colour Lime = 0x00FF00;
inline constexpr Colour Green = 0x008000;
inline constexpr Colour Yellow = 0x00FFFF;
inline constexpr Colour White = 0xFFFFFF;
// No colour of our own: the toolkit's default for the control kind.
inline constexpr Colour Default = 0xFF000000;
}  // namespace colour

}  // namespace ui
