// Where the room display stands, kept in "zaalscherm.txt" in the program folder: "x y w h screen
// fullscreen" on one line.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace rasterbok {

inline constexpr char RoomDisplayFileName[] = "zaalscherm.txt";

struct RoomDisplayPlace {
  int x = 100;
  int y = 100;
  int width = 1024;
  int height = 768;
  int screen = 1;  // the second screen when there is one
  bool fullScreen = false;
  friend bool operator==(const RoomDisplayPlace&, const RoomDisplayPlace&) = default;
};

// The place of the file's first line; anything else than six integers with a size of 1..100000
// and a full-screen flag of 0 or 1 gives the defaults.
RoomDisplayPlace ParseRoomDisplayPlace(std::string_view content);
std::string FormatRoomDisplayPlace(const RoomDisplayPlace& place);
// The place kept in the program folder; the defaults when there is none or it cannot be read.
RoomDisplayPlace ReadRoomDisplayPlace(const std::filesystem::path& programFolder);
// Replaces the file through the file layer. False when it could not be written (the place is then
// forgotten, nothing else happens; the file before stays as it was).
bool WriteRoomDisplayPlace(const std::filesystem::path& programFolder, const RoomDisplayPlace& place);

}  // namespace rasterbok
