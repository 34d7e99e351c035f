/*
 * Turns the room display's position into one line of six numbers and back, and reads or replaces
 * the file holding it. Reading takes all or nothing: a failed read, a malformed line or one value
 * out of range gives a default RoomDisplayPlace, not a mix of stored and default fields. Writing
 * checks no ranges, so a width of 0 is written but reads back as the defaults.
 */
#include "files/room_display_place.h"

#include <sstream>

#include "files/file_output.h"
#include "files/native_file.h"

namespace rasterbok {
namespace {

constexpr int MaxPlaceSize = 100000;

}  // namespace

RoomDisplayPlace ParseRoomDisplayPlace(std::string_view content) {
  const std::string firstLine(content.substr(0, content.find_first_of("\r\n")));
  std::istringstream in(firstLine);
  // Wider than int, so that 3000000000 is still read as a number and then refused by the range
  // check below, before the casts could change it.
  long long values[6] = {};
  for (long long& value : values) {
    if (!(in >> value)) return {};
  }
  std::string rest;
  // A seventh word refuses the line; blanks at its end do not, since >> skips them.
  if (in >> rest) return {};
  const auto inRange = [](long long value, long long low, long long high) { return value >= low && value <= high; };
  if (!inRange(values[0], -MaxPlaceSize, MaxPlaceSize) || !inRange(values[1], -MaxPlaceSize, MaxPlaceSize) ||
      !inRange(values[2], 1, MaxPlaceSize) || !inRange(values[3], 1, MaxPlaceSize) || !inRange(values[4], 0, 255) ||
      !inRange(values[5], 0, 1)) {
    return {};
  }
  return {static_cast<int>(values[0]), static_cast<int>(values[1]), static_cast<int>(values[2]),
          static_cast<int>(values[3]), static_cast<int>(values[4]), values[5] == 1};
}

std::string FormatRoomDisplayPlace(const RoomDisplayPlace& place) {
  return std::to_string(place.x) + ' ' + std::to_string(place.y) + ' ' + std::to_string(place.width) + ' ' +
         std::to_string(place.height) + ' ' + std::to_string(place.screen) + ' ' + (place.fullScreen ? "1" : "0") +
         "\n";
}

RoomDisplayPlace ReadRoomDisplayPlace(const std::filesystem::path& programFolder) {
  std::string content;
  if (programFolder.empty() || ReadRegularFile(programFolder / RoomDisplayFileName, 200, content) != 0) return {};
  return ParseRoomDisplayPlace(content);
}

bool WriteRoomDisplayPlace(const std::filesystem::path& programFolder, const RoomDisplayPlace& place) {
  if (programFolder.empty()) return false;
  // The line's own bytes (LF), as the file always held them.
  return ReplaceFile(programFolder / RoomDisplayFileName, FormatRoomDisplayPlace(place)) == 0;
}

}  // namespace rasterbok
