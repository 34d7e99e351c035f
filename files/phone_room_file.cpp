/*
 * Turns a PhoneRoomCopy into lines of tab-separated fields and back, and reads or removes the file
 * holding them in a given folder. The writer leaves out seats that do not fit on a line and puts
 * the number it did write in the closing line. The parser accepts a text only when that number
 * matches and nothing follows it, so a half-written file counts as no copy.
 */
#include "files/phone_room_file.h"

#include <charconv>

#include "files/native_file.h"

namespace rasterbok {
namespace {

// Reading stops at this size, so a longer copy loses its closing line and is refused.
constexpr std::size_t MaxPhoneRoomBytes = 1024 * 1024;

bool Plain(std::string_view text) { return !text.empty() && text.find_first_of("\t\r\n") == std::string_view::npos; }

// There is at least one field, even for an empty line, so the parser may use fields[0] unchecked.
// A tab at the end adds an empty field.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::size_t start = 0;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

template <typename Number>
bool ReadNumber(std::string_view text, Number& out) {
  // The whole text must be the number and fit its type: for the 16-bit port "8080" is read, while
  // "70000" and "80x" are refused.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

}  // namespace

std::string PhoneRoomText(const PhoneRoomCopy& copy) {
  std::string text = std::string(RecoveryPhonesHeader) + "\n";
  if (Plain(copy.address)) text += "adres\t" + copy.address + ":" + std::to_string(copy.port) + "\n";
  if (Plain(copy.code)) text += "code\t" + copy.code + "\n";
  std::size_t seats = 0;
  for (const PhoneRoomCopy::Seat& seat : copy.seats) {
    if (!Plain(seat.player) || !Plain(seat.token)) continue;
    text += "plaats\t" + seat.player + "\t" + seat.token + "\n";
    ++seats;
  }
  return text + "einde\t" + std::to_string(seats) + "\n";
}

std::optional<PhoneRoomCopy> ParsePhoneRoomText(std::string_view text) {
  PhoneRoomCopy copy;
  bool header = false;
  bool hasAddress = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return std::nullopt;  // cut off
    const std::string_view line = text.substr(0, end);
    text = text.substr(end + 1);
    if (!header) {
      if (line != RecoveryPhonesHeader) return std::nullopt;
      header = true;
      continue;
    }
    const std::vector<std::string_view> fields = Fields(line);
    if (fields[0] == "adres" && fields.size() == 2 && !hasAddress) {
      const std::size_t colon = fields[1].rfind(':');
      if (colon == std::string_view::npos || colon == 0 || !ReadNumber(fields[1].substr(colon + 1), copy.port) ||
          copy.port == 0) {
        return std::nullopt;
      }
      copy.address = std::string(fields[1].substr(0, colon));
      hasAddress = true;
    } else if (fields[0] == "code" && fields.size() == 2 && copy.code.empty() && !fields[1].empty()) {
      copy.code = std::string(fields[1]);
    } else if (fields[0] == "plaats" && fields.size() == 3 && !fields[1].empty() && !fields[2].empty()) {
      copy.seats.push_back({std::string(fields[1]), std::string(fields[2])});
    } else if (fields[0] == "einde" && fields.size() == 2) {
      std::size_t seats = 0;
      // The address is required, but a text without a code line passes and leaves the code empty.
      if (!ReadNumber(fields[1], seats) || seats != copy.seats.size() || !text.empty() || !hasAddress) return std::nullopt;
      return copy;
    } else {
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::optional<PhoneRoomCopy> ReadPhoneRoomCopy(const std::filesystem::path& folder) {
  std::string content;
  if (folder.empty() || ReadRegularFile(folder / RecoveryPhonesFile, MaxPhoneRoomBytes, content) != 0) return std::nullopt;
  return ParsePhoneRoomText(content);
}

bool RemovePhoneRoomCopy(const std::filesystem::path& folder) {
  if (folder.empty()) return true;
  std::error_code error;
  // Removing a file that is not there sets no error, so that counts as success too.
  std::filesystem::remove(folder / RecoveryPhonesFile, error);
  return !error;
}

}  // namespace rasterbok
