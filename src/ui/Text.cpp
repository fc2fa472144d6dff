/*
 * Converts between Windows-1251 bytes and UTF-8, and counts or cuts UTF-8 text by code point.
 * Bytes below 0x80 pass through, 0xC0..0xFF map arithmetically, and 0x80..0xBF are looked up in a
 * 64-entry table. Encoding searches that table in reverse. The UTF-8 walker is shared by the
 * converter and the counting functions; it leaves `pos` unchanged on a malformed sequence, and
 * each caller decides how to step past it.
 */
#include "ui/Text.h"

#include <array>
#include <cstdint>

namespace ui::text {

namespace {

// Code points of the bytes 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F.
constexpr std::array<char32_t, 64> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

char32_t decode_byte(unsigned char b) {
  if (b < 0x80) return b;
  // For example, byte 0xC5 gives 0x0410 + 5 = 0x0415.
  if (b >= 0xC0) return 0x0410 + (b - 0xC0);
  return kHigh[b - 0x80];
}

std::optional<unsigned char> encode_char(char32_t c) {
  if (c < 0x80) return static_cast<unsigned char>(c);
  // This inverts the arithmetic range of decode_byte: 0x0415 gives 0xC0 + 5 = 0xC5.
  if (c >= 0x0410 && c <= 0x044F) return static_cast<unsigned char>(0xC0 + (c - 0x0410));
  // U+FFFD also sits in the table, in the slot for 0x98. Refusing it here stops a replacement
  // character from being written back as that byte.
  if (c == 0xFFFD) return std::nullopt;
  for (std::size_t i = 0; i < kHigh.size(); ++i) {
    if (kHigh[i] == c) return static_cast<unsigned char>(0x80 + i);
  }
  return std::nullopt;
}

// Three bytes at most are enough for every value decode_byte yields, since all table entries are
// below 0x10000. For example, 0x0415 becomes 0xD0 0x95.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Length in bytes of the UTF-8 sequence starting with this byte; 0 for a stray byte.
std::size_t sequence_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 0;
}

// Decodes one code point at `pos`; advances `pos`. Nothing for a malformed sequence.
std::optional<char32_t> next_code_point(std::string_view s, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(s[pos]);
  const std::size_t n = sequence_length(lead);
  if (n == 0 || pos + n > s.size()) return std::nullopt;
  // The mask keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
  // four.
  char32_t c = n == 1 ? lead : lead & (0x7F >> n);
  for (std::size_t i = 1; i < n; ++i) {
    const auto b = static_cast<unsigned char>(s[pos + i]);
    if ((b & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (b & 0x3F);
  }
  pos += n;
  return c;
}

}  // namespace

std::string cp1251_to_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  // The reserve assumes about two output bytes per input byte. Three-byte results simply grow the
  // string.
  for (const char b : bytes) append_utf8(out, decode_byte(static_cast<unsigned char>(b)));
  return out;
}

std::optional<std::string> utf8_to_cp1251(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const auto c = next_code_point(utf8, pos);
    // Any malformed sequence rejects the whole text, rather than skipping it.
    if (!c) return std::nullopt;
    const auto b = encode_char(*c);
    if (!b) return std::nullopt;
    out += static_cast<char>(*b);
  }
  return out;
}

std::size_t length(std::string_view utf8) {
  std::size_t count = 0;
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    // next_code_point does not advance on failure, so the stray byte is stepped over here and
    // counted as one character.
    if (!next_code_point(utf8, pos)) ++pos;
    ++count;
  }
  return count;
}

std::string left(std::string_view utf8, std::size_t n) {
  std::size_t pos = 0;
  for (std::size_t count = 0; count < n && pos < utf8.size(); ++count) {
    // This uses the same stepping as length, so left(s, length(s)) is the whole of `s`.
    if (!next_code_point(utf8, pos)) ++pos;
  }
  return std::string(utf8.substr(0, pos));
}

}  // namespace ui::text
