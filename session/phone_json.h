// The phones' messages as JSON text, read and written here without a library: a phone sends one
// flat object of short fields ({"type":"answer","text":"HEERSTEN A8v"}), the program sends
// objects that it builds field by field. The reader is strict and small on purpose: it accepts
// exactly one object whose values are strings or whole numbers, nothing nested, no field twice,
// and anything else is unreadable. It never throws and never reads past the text given.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rasterbok {

// A phone's message as read: its fields in the order sent.
struct PhoneFields {
  struct Field {
    std::string name;
    std::string text;                 // a string value, decoded to UTF-8
    std::optional<long long> number;  // a whole-number value instead
  };
  std::vector<Field> fields;

  // The string value of a field; nothing when it is missing or a number.
  std::optional<std::string_view> Text(std::string_view name) const;
};

// Reads one flat JSON object; nothing when the text is anything else (bad syntax, nesting,
// fractions or exponents, a number beyond 15 digits, a field twice, text that is not UTF-8).
std::optional<PhoneFields> ReadPhoneMessage(std::string_view json);

// Builds one JSON object (or an array of them) field by field, strings escaped as JSON needs.
class JsonWriter {
 public:
  JsonWriter& Text(std::string_view name, std::string_view value);
  JsonWriter& Number(std::string_view name, long long value);
  JsonWriter& Flag(std::string_view name, bool value);
  // A field whose value is an array of objects already written.
  JsonWriter& Objects(std::string_view name, const std::vector<std::string>& objects);
  // A field whose value is an array of strings.
  JsonWriter& Texts(std::string_view name, const std::vector<std::string>& values);
  // The object: "{...}".
  std::string Done() const { return "{" + body_ + "}"; }

 private:
  void Name(std::string_view name);
  std::string body_;
};

// value as a JSON string literal, quotes included. Each piece that is not UTF-8 becomes U+FFFD,
// so that a WebSocket text frame made of it is always valid.
std::string JsonString(std::string_view value);

}  // namespace rasterbok
