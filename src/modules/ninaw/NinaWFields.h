#pragma once

// What a page field may put into a NINA-W command line. u-connectXpress reads a string
// argument up to the next double quote and has no escape for one, and a line ends at CR;
// so a field holding a double quote, CR, LF or NUL, or a character Windows-1251 cannot
// hold, cannot be carried and is refused.

#include <optional>
#include <string>
#include <string_view>

namespace modules::ninaw {

inline constexpr std::size_t kLongestSsid = 32;
inline constexpr std::size_t kShortestPassPhrase = 8;
inline constexpr std::size_t kLongestPassPhrase = 63;
inline constexpr std::size_t kShortestAddress = 7;
inline constexpr std::size_t kLongestAddress = 15;

// The field between double quotes, in Windows-1251; nothing when it cannot be carried.
std::optional<std::string> QuotedArgument(std::string_view utf8);

// An unquoted argument (an address), in Windows-1251: a comma would end it early too.
std::optional<std::string> PlainArgument(std::string_view utf8);

// The field's character count lies in [shortest, longest].
bool LengthWithin(std::string_view utf8, std::size_t shortest, std::size_t longest);

}  // namespace modules::ninaw
