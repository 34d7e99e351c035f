// Conversion between the program's ANSI texts (Windows-1252 byte strings) and UTF-8, the
// encoding of file names and of Qt's strings outside Windows. Bytes that Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) pass through as the control characters of the same
// number, so that every byte string survives the round trip.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace rasterbok {

std::string AnsiToUtf8(std::string_view ansi);
// Characters that Windows-1252 cannot hold become '?'; invalid UTF-8 bytes too.
std::string Utf8ToAnsi(std::string_view utf8);
// A file name as the program's messages show it.
std::string PathToAnsi(const std::filesystem::path& path);

}  // namespace rasterbok
