#pragma once

// A small JSON value with a writer and a reader: enough for profiles and the --json
// output. Objects keep their keys in order, so a page's fields stay in the page's order.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli::json {

struct Member;

struct Value {
  enum class Kind { Null, Bool, Number, String, Array, Object };

  Kind kind = Kind::Null;
  bool boolean = false;
  double number = 0;
  std::string string;
  std::vector<Value> array;
  std::vector<Member> object;  // a pair would need Value complete here

  static Value Bool(bool b);
  static Value Number(double n);
  static Value String(std::string s);
  static Value Array();
  static Value Object();

  // Object: appends a member (the caller keeps keys unique).
  Value& Add(std::string key, Value value);
  // Object: the member's value, or null when absent or not an object.
  const Value* Find(std::string_view key) const;
};

struct Member {
  std::string key;
  Value value;
};

// Compact text with "\n" at the end; UTF-8 passes through, control characters escaped.
std::string Write(const Value& value);

struct ParseError {
  std::size_t line = 1;
  std::string what;
};

// One JSON text (with surrounding blanks). Nothing, and the error, when it is not one.
std::optional<Value> Parse(std::string_view text, ParseError* error = nullptr);

}  // namespace cli::json
