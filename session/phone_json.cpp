/*
 * Reads a phone's message with a cursor that moves forward through the text, and writes messages
 * by appending to a string. ReadPhoneMessage drives the Reader one field at a time and gives up at
 * the first failure, so a half-read message never gets out. On the way out, names and string
 * values pass through JsonString, which does the escaping, while JsonWriter places commas and
 * brackets.
 */
#include "session/phone_json.h"

#include <cstdio>

#include "engine/utf8.h"

namespace rasterbok {
namespace {

// The length of the well-formed UTF-8 sequence at text[at], or 0 when there is none.
std::size_t Utf8Length(std::string_view text, std::size_t at) {
  const Utf8Sequence sequence = DecodeUtf8(text, at);
  return sequence.IsValid() ? sequence.length : 0;
}

// A cursor over the message; every Read... leaves it after what it read or returns false.
class Reader {
 public:
  // The reader keeps a view, not a copy: the text must outlive it.
  explicit Reader(std::string_view text) : text_(text) {}

  void SkipBlanks() {
    while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) {
      ++at_;
    }
  }
  bool Take(char c) {
    SkipBlanks();
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  bool Peek(char c) {
    SkipBlanks();
    return at_ < text_.size() && text_[at_] == c;
  }
  bool AtEnd() {
    SkipBlanks();
    return at_ == text_.size();
  }

  // Appends to out, so the caller passes an empty string; after false, out may hold the part read
  // so far.
  bool ReadString(std::string& out) {
    if (!Take('"')) return false;
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '"') {
        ++at_;
        return true;
      }
      // JSON allows control characters in a string only as escapes; a raw line break or tab ends
      // the reading.
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c == '\\') {
        if (!ReadEscape(out)) return false;
        continue;
      }
      const std::size_t length = Utf8Length(text_, at_);
      if (length == 0) return false;
      out.append(text_.substr(at_, length));
      at_ += length;
    }
    return false;
  }

  // Sets out only on success. A sign without digits fails, and -0 gives 0.
  bool ReadNumber(long long& out) {
    SkipBlanks();
    bool negative = false;
    if (at_ < text_.size() && text_[at_] == '-') {
      negative = true;
      ++at_;
    }
    const std::size_t start = at_;
    long long value = 0;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
      // Refusing the sixteenth digit keeps value far below the limit of long long, so the
      // multiplication cannot overflow.
      if (at_ - start >= 15) return false;
      value = value * 10 + (text_[at_] - '0');
      ++at_;
    }
    const std::size_t digits = at_ - start;
    // JSON has no leading zeros: 0 is a number, 07 is not.
    if (digits == 0 || (digits > 1 && text_[start] == '0')) return false;
    if (at_ < text_.size() && (text_[at_] == '.' || text_[at_] == 'e' || text_[at_] == 'E')) return false;
    out = negative ? -value : value;
    return true;
  }

 private:
  bool ReadHex4(std::uint32_t& out) {
    // Checked once for all four digits, so the loop below needs no test of its own.
    if (at_ + 4 > text_.size()) return false;
    out = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[at_++];
      out <<= 4;
      if (c >= '0' && c <= '9') out |= static_cast<std::uint32_t>(c - '0');
      else if (c >= 'a' && c <= 'f') out |= static_cast<std::uint32_t>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') out |= static_cast<std::uint32_t>(c - 'A' + 10);
      else return false;
    }
    return true;
  }

  bool ReadEscape(std::string& out) {
    ++at_;  // the backslash
    if (at_ >= text_.size()) return false;
    const char c = text_[at_++];
    switch (c) {
      case '"': out += '"'; return true;
      case '\\': out += '\\'; return true;
      case '/': out += '/'; return true;
      case 'b': out += '\b'; return true;
      case 'f': out += '\f'; return true;
      case 'n': out += '\n'; return true;
      case 'r': out += '\r'; return true;
      case 't': out += '\t'; return true;
      case 'u': break;
      default: return false;
    }
    std::uint32_t code = 0;
    if (!ReadHex4(code)) return false;
    // A low surrogate may only follow a high one. Alone, either half is no character and has no
    // UTF-8 form.
    if (code >= 0xDC00 && code <= 0xDFFF) return false;
    if (code >= 0xD800 && code <= 0xDBFF) {
      std::uint32_t low = 0;
      if (at_ + 2 > text_.size() || text_[at_] != '\\' || text_[at_ + 1] != 'u') return false;
      at_ += 2;
      if (!ReadHex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
      // Each half carries ten bits: D83D and DE00 give 10000 + F400 + 200 = 1F600, all in hex.
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
    }
    AppendUtf8(out, code);
    return true;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace

// The view points into the field's own text, so it lasts only as long as the field is left alone.
// A field sent as an empty string gives an empty view, not nothing.
std::optional<std::string_view> PhoneFields::Text(std::string_view name) const {
  for (const Field& field : fields) {
    if (field.name == name) {
      if (field.number) return std::nullopt;
      return std::string_view(field.text);
    }
  }
  return std::nullopt;
}

std::optional<PhoneFields> ReadPhoneMessage(std::string_view json) {
  Reader reader(json);
  PhoneFields message;
  if (!reader.Take('{')) return std::nullopt;
  if (!reader.Take('}')) {
    // After a comma another field must follow, so a comma just before the closing brace is refused
    // by ReadString.
    do {
      PhoneFields::Field field;
      if (!reader.ReadString(field.name) || !reader.Take(':')) return std::nullopt;
      // Names are compared after decoding, so a name spelled with escapes counts as the same field
      // as its plain spelling.
      for (const PhoneFields::Field& earlier : message.fields) {
        if (earlier.name == field.name) return std::nullopt;
      }
      // Whatever does not open with a quote must be a number; true, null, a brace or a bracket
      // therefore fails in ReadNumber for want of digits.
      if (reader.Peek('"')) {
        if (!reader.ReadString(field.text)) return std::nullopt;
      } else {
        long long number = 0;
        if (!reader.ReadNumber(number)) return std::nullopt;
        field.number = number;
      }
      message.fields.push_back(std::move(field));
    } while (reader.Take(','));
    if (!reader.Take('}')) return std::nullopt;
  }
  if (!reader.AtEnd()) return std::nullopt;
  return message;
}

std::string JsonString(std::string_view value) {
  std::string out = "\"";
  for (std::size_t at = 0; at < value.size();) {
    const auto c = static_cast<unsigned char>(value[at]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20 || c == 0x7F) {
      // Room for the six characters of the escape and the closing zero: byte 1F becomes a
      // backslash and u001f.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else if (c >= 0x80) {
      const Utf8Sequence sequence = DecodeUtf8(value, at);
      if (sequence.IsValid()) out.append(value.substr(at, sequence.length));
      else out += "\xEF\xBF\xBD";  // one replacement for each broken piece
      // Steps over the whole sequence, valid or broken, and skips the ++at below. The loop relies
      // on a length above 0 for broken pieces too.
      at += sequence.length;
      continue;
    } else {
      out += static_cast<char>(c);
    }
    ++at;
  }
  out += '"';
  return out;
}

void JsonWriter::Name(std::string_view name) {
  // An empty body_ marks the first field, the one that takes no comma. Repeated names are not
  // caught here.
  if (!body_.empty()) body_ += ',';
  body_ += JsonString(name);
  body_ += ':';
}

JsonWriter& JsonWriter::Text(std::string_view name, std::string_view value) {
  Name(name);
  body_ += JsonString(value);
  return *this;
}

JsonWriter& JsonWriter::Number(std::string_view name, long long value) {
  Name(name);
  body_ += std::to_string(value);
  return *this;
}

JsonWriter& JsonWriter::Flag(std::string_view name, bool value) {
  Name(name);
  body_ += value ? "true" : "false";
  return *this;
}

// The objects go in as they are, without escaping, so each must already be complete JSON, such as
// Done gives.
JsonWriter& JsonWriter::Objects(std::string_view name, const std::vector<std::string>& objects) {
  Name(name);
  body_ += '[';
  for (std::size_t i = 0; i < objects.size(); ++i) {
    if (i > 0) body_ += ',';
    body_ += objects[i];
  }
  body_ += ']';
  return *this;
}

JsonWriter& JsonWriter::Texts(std::string_view name, const std::vector<std::string>& values) {
  Name(name);
  body_ += '[';
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i > 0) body_ += ',';
    body_ += JsonString(values[i]);
  }
  body_ += ']';
  return *this;
}

}  // namespace rasterbok
