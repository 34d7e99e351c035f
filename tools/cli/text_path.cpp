/*
 * Converts between UTF-8 strings and filesystem paths and collects the arguments as UTF-8; the
 * Windows branch goes through UTF-16, the other hands the bytes on unchanged.
 */
#include "tools/cli/text_path.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#endif

namespace rasterbok::cli {

#ifdef _WIN32
namespace {

std::string Utf8Of(const wchar_t* text) {
  // Length -1 makes the size include the terminating null: "é" gives 3 for its two bytes. A size
  // of 1 is empty text and 0 a failed call.
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string out(static_cast<std::size_t>(size - 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  return out;
}

}  // namespace

std::filesystem::path PathFromText(const std::string& text) {
  // The char8_t string makes path decode UTF-8; plain char would be read in the ANSI code page.
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string TextFromPath(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  // When the two counts disagree, argv is used as it stands.
  if (wide == nullptr || count != argc) {
    if (wide != nullptr) LocalFree(wide);
    return std::vector<std::string>(argv + 1, argv + argc);
  }
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(Utf8Of(wide[i]));
  LocalFree(wide);
  return arguments;
}


#else

std::filesystem::path PathFromText(const std::string& text) { return text; }

std::string TextFromPath(const std::filesystem::path& path) { return path.string(); }

std::vector<std::string> ProgramArguments(int argc, char** argv) { return std::vector<std::string>(argv + 1, argv + argc); }

#endif

}  // namespace rasterbok::cli
