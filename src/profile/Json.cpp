/*
 * Builds, writes and reads the JSON values of Json.h. Write walks a Value recursively into compact
 * text. Parse runs a single-use recursive-descent Parser over a string_view, which must outlive
 * it; the Parser moves one position forward and keeps the first error it records, with its line.
 * Objects are vectors of members, so both directions keep keys in the order they were added or
 * read, duplicates included.
 */
#include "profile/Json.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace cli::json {

Value Value::Bool(bool b) {
  Value v;
  v.kind = Kind::Bool;
  v.boolean = b;
  return v;
}

Value Value::Number(double n) {
  Value v;
  v.kind = Kind::Number;
  v.number = n;
  return v;
}

Value Value::String(std::string s) {
  Value v;
  v.kind = Kind::String;
  v.string = std::move(s);
  return v;
}

Value Value::Array() {
  Value v;
  v.kind = Kind::Array;
  return v;
}

Value Value::Object() {
  Value v;
  v.kind = Kind::Object;
  return v;
}

// Appends without looking for an existing key. The returned reference points into the member
// vector, so the next Add on the same object may invalidate it.
Value& Value::Add(std::string key, Value value) {
  object.push_back(Member{std::move(key), std::move(value)});
  return object.back().value;
}

// A linear scan in insertion order, so with duplicate keys the first one wins; any non-object
// answers null rather than failing.
const Value* Value::Find(std::string_view key) const {
  if (kind != Kind::Object) return nullptr;
  for (const auto& [name, value] : object) {
    if (name == key) return &value;
  }
  return nullptr;
}

namespace {

void WriteString(std::string& out, std::string_view s) {
  out += '"';
  for (const char ch : s) {
    const auto byte = static_cast<unsigned char>(ch);
    switch (ch) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
          out += escaped;
        } else {
          out += ch;
        }
    }
  }
  out += '"';
}

void WriteValue(std::string& out, const Value& v) {
  switch (v.kind) {
    case Value::Kind::Null: out += "null"; break;
    case Value::Kind::Bool: out += v.boolean ? "true" : "false"; break;
    case Value::Kind::Number: {
      if (!std::isfinite(v.number)) {
        out += "null";  // JSON has no infinities
        break;
      }
      char text[32];
      // %.17g prints enough significant digits for the double to read back unchanged, e.g. 0.1 is
      // written 0.10000000000000001.
      std::snprintf(text, sizeof text, "%.17g", v.number);
      out += text;
      break;
    }
    case Value::Kind::String: WriteString(out, v.string); break;
    case Value::Kind::Array: {
      out += '[';
      for (std::size_t i = 0; i < v.array.size(); ++i) {
        if (i != 0) out += ',';
        WriteValue(out, v.array[i]);
      }
      out += ']';
      break;
    }
    case Value::Kind::Object: {
      out += '{';
      for (std::size_t i = 0; i < v.object.size(); ++i) {
        if (i != 0) out += ',';
        WriteString(out, v.object[i].key);
        out += ':';
        WriteValue(out, v.object[i].value);
      }
      out += '}';
      break;
    }
  }
}

// Recursive descent over the text; the first error stops it.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  // Blanks may surround the one value, but anything else after it fails, e.g. the second value of
  // "1 2".
  std::optional<Value> Document() {
    auto value = ParseValue(0);
    if (!value) return std::nullopt;
    SkipBlanks();
    if (pos_ != text_.size()) return Fail("unexpected text after the value");
    return value;
  }

  ParseError error() const { return error_; }

 private:
  static constexpr int kMaxDepth = 64;

  std::nullopt_t Fail(std::string what) {
    if (error_.what.empty()) {
      error_.what = std::move(what);
      error_.line = 1;
      for (std::size_t i = 0; i < pos_ && i < text_.size(); ++i) {
        if (text_[i] == '\n') ++error_.line;
      }
    }
    return std::nullopt;
  }

  void SkipBlanks() {
    while (pos_ < text_.size() &&
           (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r')) {
      ++pos_;
    }
  }

  // Advances only on a match. Callers reach it with pos_ at most the text's size, which substr
  // needs in order not to throw.
  bool Literal(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  // Each container passes depth + 1 to its members, so any value met at depth 65 fails, which
  // bounds the recursion on deeply nested text.
  std::optional<Value> ParseValue(int depth) {
    if (depth > kMaxDepth) return Fail("nested too deeply");
    SkipBlanks();
    if (pos_ >= text_.size()) return Fail("unexpected end of text");
    const char ch = text_[pos_];
    if (ch == '{') return ParseObject(depth);
    if (ch == '[') return ParseArray(depth);
    if (ch == '"') {
      auto s = ParseString();
      if (!s) return std::nullopt;
      return Value::String(std::move(*s));
    }
    // A '-' or a digit picks the number path; anything matching no literal, such as '+' or an
    // unquoted word, gets the error naming its first character.
    if (ch == '-' || (ch >= '0' && ch <= '9')) return ParseNumber();
    if (Literal("true")) return Value::Bool(true);
    if (Literal("false")) return Value::Bool(false);
    if (Literal("null")) return Value{};
    return Fail(std::string("unexpected character '") + ch + "'");
  }

  std::optional<Value> ParseObject(int depth) {
    // pos_ is on the '{'. The empty object is handled before the loop, so {"a":1,} still fails, at
    // the member name check.
    ++pos_;
    Value object = Value::Object();
    SkipBlanks();
    if (pos_ < text_.size() && text_[pos_] == '}') {
      ++pos_;
      return object;
    }
    for (;;) {
      SkipBlanks();
      if (pos_ >= text_.size() || text_[pos_] != '"') return Fail("expected a member name");
      auto key = ParseString();
      if (!key) return std::nullopt;
      SkipBlanks();
      if (pos_ >= text_.size() || text_[pos_] != ':') return Fail("expected ':'");
      ++pos_;
      auto value = ParseValue(depth + 1);
      if (!value) return std::nullopt;
      object.Add(std::move(*key), std::move(*value));
      SkipBlanks();
      if (pos_ < text_.size() && text_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (pos_ < text_.size() && text_[pos_] == '}') {
        ++pos_;
        return object;
      }
      return Fail("expected ',' or '}'");
    }
  }

  std::optional<Value> ParseArray(int depth) {
    // As for objects: [1,] fails when ParseValue meets the ']' after the comma.
    ++pos_;
    Value array = Value::Array();
    SkipBlanks();
    if (pos_ < text_.size() && text_[pos_] == ']') {
      ++pos_;
      return array;
    }
    for (;;) {
      auto value = ParseValue(depth + 1);
      if (!value) return std::nullopt;
      array.array.push_back(std::move(*value));
      SkipBlanks();
      if (pos_ < text_.size() && text_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (pos_ < text_.size() && text_[pos_] == ']') {
        ++pos_;
        return array;
      }
      return Fail("expected ',' or ']'");
    }
  }

  // Checks the JSON number grammar before converting. A leading 0 takes no more integer digits, so
  // "01" stops after the 0 and the caller fails on the 1; "-", "1." and "1e" fail here for want of
  // digits.
  std::optional<Value> ParseNumber() {
    const std::size_t start = pos_;
    auto digits = [&] {
      const std::size_t from = pos_;
      while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
      return pos_ > from;
    };
    if (text_[pos_] == '-') ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '0') {
      ++pos_;
    } else if (!digits()) {
      return Fail("bad number");
    }
    if (pos_ < text_.size() && text_[pos_] == '.') {
      ++pos_;
      if (!digits()) return Fail("bad number");
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
      if (!digits()) return Fail("bad number");
    }
    const std::string number(text_.substr(start, pos_ - start));
    // The copy gives strtod a terminated string of an already checked span; too large an exponent
    // gives an infinity, which Write prints as null.
    return Value::Number(std::strtod(number.c_str(), nullptr));
  }

  // Exactly four hex digits in either case, e.g. 00e9 gives 0xE9; fewer than four left, or a
  // non-hex character, fails.
  std::optional<unsigned> Hex4() {
    if (pos_ + 4 > text_.size()) return std::nullopt;
    unsigned value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[pos_++];
      value <<= 4;
      if (c >= '0' && c <= '9') value |= static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f') value |= static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') value |= static_cast<unsigned>(c - 'A' + 10);
      else return std::nullopt;
    }
    return value;
  }

  // UTF-8 by code point range, e.g. 0xE9 gives the two bytes 0xC3 0xA9.
  static void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  // \uXXXX, with a surrogate pair joined; pos_ is after the 'u'.
  bool Escape(std::string& out) {
    auto first = Hex4();
    if (!first) return false;
    std::uint32_t cp = *first;
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      if (!Literal("\\u")) return false;
      auto second = Hex4();
      if (!second || *second < 0xDC00 || *second > 0xDFFF) return false;
      cp = 0x10000 + ((cp - 0xD800) << 10) + (*second - 0xDC00);
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
      return false;
    }
    AppendUtf8(out, cp);
    return true;
  }

  std::optional<std::string> ParseString() {
    // Skips the opening quote. Raw bytes below 0x20 are refused, while bytes from 0x80 up are
    // copied without checking that they form valid UTF-8.
    ++pos_;
    std::string out;
    while (pos_ < text_.size()) {
      const char ch = text_[pos_++];
      if (ch == '"') return out;
      if (static_cast<unsigned char>(ch) < 0x20) return Fail("control character in a string");
      if (ch != '\\') {
        out += ch;
        continue;
      }
      // A backslash as the last character leaves the loop and is reported as an unterminated
      // string.
      if (pos_ >= text_.size()) break;
      const char e = text_[pos_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u':
          if (!Escape(out)) return Fail("bad \\u escape");
          break;
        default: return Fail("bad escape");
      }
    }
    return Fail("unterminated string");
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  ParseError error_;
};

}  // namespace

std::string Write(const Value& value) {
  std::string out;
  WriteValue(out, value);
  out += '\n';
  return out;
}

// error is written only on failure and may be null.
std::optional<Value> Parse(std::string_view text, ParseError* error) {
  Parser parser(text);
  auto value = parser.Document();
  if (!value && error != nullptr) *error = parser.error();
  return value;
}

}  // namespace cli::json
