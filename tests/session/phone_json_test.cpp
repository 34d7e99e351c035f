// The phones' JSON: the strict reader of their messages and the writer of the room's.
#include "session/phone_json.h"

#include <gtest/gtest.h>

namespace rasterbok {
namespace {

TEST(PhoneJson, ReadsOneFlatObjectOfStringsAndWholeNumbers) {
  const auto message = ReadPhoneMessage(R"( { "type" : "answer", "text":"HEERSTEN A8v", "n": -12 } )");
  ASSERT_TRUE(message);
  ASSERT_EQ(message->fields.size(), 3u);
  EXPECT_EQ(message->Text("type"), "answer");
  EXPECT_EQ(message->Text("text"), "HEERSTEN A8v");
  // The field exists but holds a number, and Text gives back strings only; its value is read from
  // the fields, which keep the message's order.
  EXPECT_FALSE(message->Text("n"));
  EXPECT_EQ(message->fields[2].number, -12);
  EXPECT_FALSE(message->Text("missing"));
  // An object without fields is a readable message, not a refusal.
  EXPECT_TRUE(ReadPhoneMessage("{}"));
}

TEST(PhoneJson, DecodesEscapesToUtf8) {
  // The raw literal passes the escapes on undecoded. The last two of b are a surrogate pair:
  // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, which takes four bytes in UTF-8.
  const auto message = ReadPhoneMessage(R"({"a":"\"\\\/\b\f\n\r\t","b":"\u00e9\u20ac\ud83d\ude00","c":"é"})");
  ASSERT_TRUE(message);
  EXPECT_EQ(message->Text("a"), "\"\\/\b\f\n\r\t");
  EXPECT_EQ(message->Text("b"), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_EQ(message->Text("c"), "\xC3\xA9");
}

TEST(PhoneJson, RefusesEverythingElse) {
  // After the broken structures come values that are neither strings nor whole numbers, a leading
  // zero, a number of 16 digits and a repeated key. Then follow bad escapes, including lone
  // surrogates, a raw line break, and malformed UTF-8: a cut sequence, an overlong NUL, an encoded
  // surrogate and a code point above U+10FFFF.
  const char* const unreadable[] = {
      "", "[]", "\"type\"", "{", "}", "{\"a\"}", "{\"a\":}", "{\"a\":\"b\",}", "{,}", "{\"a\":\"b\"} x",
      "{\"a\":\"b\"}{}", "{a:\"b\"}", "{'a':'b'}", "{\"a\":true}", "{\"a\":null}", "{\"a\":1.5}", "{\"a\":1e3}",
      "{\"a\":01}", "{\"a\":-}", "{\"a\":1234567890123456}", "{\"a\":{}}", "{\"a\":[]}", "{\"a\":\"b\",\"a\":\"c\"}",
      "{\"a\":\"\\x\"}", "{\"a\":\"\\u12\"}", "{\"a\":\"\\ud800\"}", "{\"a\":\"\\udc00\"}", "{\"a\":\"\\ud800\\u0041\"}",
      "{\"a\":\"line\nbreak\"}", "{\"a\":\"\xC3\"}", "{\"a\":\"\xC0\x80\"}", "{\"a\":\"\xED\xA0\x80\"}",
      "{\"a\":\"\xF4\x90\x80\x80\"}", "{\"a\":\"unterminated}",
  };
  for (const char* text : unreadable) EXPECT_FALSE(ReadPhoneMessage(text)) << text;
  // A text with a NUL byte inside is not cut short.
  EXPECT_FALSE(ReadPhoneMessage(std::string_view("{\"a\":\"b\"}\0", 10)));
}

TEST(PhoneJson, WritesEscapedObjectsAndKeepsFramesValidUtf8) {
  const std::string object = JsonWriter()
                                 .Text("type", "seat")
                                 .Text("name", "Zo\xC3\xAB \"Z\" \\ \t\x01")
                                 .Number("score", -3)
                                 .Flag("free", false)
                                 .Texts("list", {"a", "b"})
                                 .Objects("tiles", {"{}", "{\"x\":1}"})
                                 .Done();
  EXPECT_EQ(object,
            "{\"type\":\"seat\",\"name\":\"Zo\xC3\xAB \\\"Z\\\" \\\\ \\u0009\\u0001\",\"score\":-3,\"free\":false,"
            "\"list\":[\"a\",\"b\"],\"tiles\":[{},{\"x\":1}]}");
  // FF cannot start a sequence and E2 82 lacks its third byte. Each becomes one U+FFFD, so the two
  // bytes of the cut sequence give one replacement, not two. The literals are split because b
  // would otherwise be read as another hex digit.
  EXPECT_EQ(JsonString("a\xFF" "b\xE2\x82"), "\"a\xEF\xBF\xBD" "b\xEF\xBF\xBD\"");
  // What the writer makes, the reader takes back.
  const auto back = ReadPhoneMessage(JsonWriter().Text("text", "\xC3\xA9\n\"").Done());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Text("text"), "\xC3\xA9\n\"");
}

}  // namespace
}  // namespace rasterbok
