// The command line's own JSON: what it writes reads back the same, and what is not JSON
// is refused with the line it fails on.

#include <gtest/gtest.h>

#include "profile/Json.h"
#include "profile/Profile.h"

namespace {

using cli::json::Value;

TEST(CliJson, WrittenTextReadsBackTheSame) {
  Value root = Value::Object();
  // The text holds UTF-8 Cyrillic, a quote, a backslash, a newline, a tab and a 0x01 control byte,
  // each of which the writer must escape and the reader undo.
  root.Add("text", Value::String("Склад \"2\"\\\n\t\x01 end"));
  root.Add("number", Value::Number(-12.5));
  root.Add("yes", Value::Bool(true));
  root.Add("nothing", Value{});
  Value& list = root.Add("list", Value::Array());
  list.array.push_back(Value::String("a"));
  list.array.push_back(Value::Object());

  const std::string text = cli::json::Write(root);
  const auto back = cli::json::Parse(text);
  ASSERT_TRUE(back) << text;
  // Writing the parsed value again must reproduce the text exactly, so the output is
  // deterministic.
  EXPECT_EQ(cli::json::Write(*back), text);
  ASSERT_EQ(back->object.size(), 5u);
  EXPECT_EQ(back->object[0].key, "text");  // order kept
  EXPECT_EQ(back->Find("text")->string, "Склад \"2\"\\\n\t\x01 end");
  EXPECT_EQ(back->Find("number")->number, -12.5);
  EXPECT_TRUE(back->Find("yes")->boolean);
  EXPECT_EQ(back->Find("nothing")->kind, Value::Kind::Null);
  EXPECT_EQ(back->Find("list")->array.size(), 2u);
}

TEST(CliJson, EscapesOfOtherWritersAreRead) {
  // A surrogate pair must become one four-byte UTF-8 sequence, and \/ reads as a plain slash.
  const auto v = cli::json::Parse(R"( {"a":"\u0416\ud83d\ude00\/","b":[1e3, 0.25, -0]} )");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->Find("a")->string, "Ж\xF0\x9F\x98\x80/");
  EXPECT_EQ(v->Find("b")->array[0].number, 1000);
  EXPECT_EQ(v->Find("b")->array[1].number, 0.25);
}

TEST(CliJson, NotJsonIsRefusedWithItsLine) {
  struct Case {
    const char* text;
    std::size_t line;
  };
  const Case cases[] = {
      {"", 1},
      {"{\"a\": 1,\n}", 2},
      {"{\"a\" 1}", 1},
      {"[1, 2", 1},
      {"\"open", 1},
      {"{\"a\":\"\\x\"}", 1},
      {"\"\\ud800\"", 1},
      {"{} {}", 1},
      {"01", 1},
      {"\n\ntru", 3},
      {"\"tab\there\"", 1},
  };
  for (const Case& c : cases) {
    cli::json::ParseError error;
    EXPECT_FALSE(cli::json::Parse(c.text, &error)) << c.text;
    EXPECT_EQ(error.line, c.line) << c.text;
    EXPECT_FALSE(error.what.empty()) << c.text;
  }
  // A hundred nested arrays are refused, so the reader caps nesting depth.
  EXPECT_FALSE(cli::json::Parse(std::string(100, '[') + std::string(100, ']')));
}

TEST(CliProfile, AFileThatCannotBeReadIsNamedWithTheReason) {
  const std::string path = ::testing::TempDir() + "no-such-profile.json";
  std::string error;
  EXPECT_FALSE(cli::LoadProfile(path, &error));
  // The message names the path and gives the system's reason in parentheses.
  EXPECT_EQ(error, "profile " + path + ": cannot be read (No such file or directory)");
}

}  // namespace
