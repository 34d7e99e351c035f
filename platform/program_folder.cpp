/*
 * Keeps the choice of folder apart from reading the environment: the values come in as arguments,
 * so the choice can be tried without setting variables.
 */
#include "platform/program_folder.h"

#include <cstdlib>
#include <string>

namespace rasterbok {

std::filesystem::path ProgramFolder(const std::optional<std::filesystem::path>& rasterbokHome,
                                    const std::optional<std::filesystem::path>& home) {
  if (rasterbokHome && !rasterbokHome->empty()) return *rasterbokHome;
#ifdef _WIN32
  (void)home;
  return "C:\\Rasterbok";
#else
  if (home && !home->empty()) return *home / "Rasterbok";
  return "Rasterbok";
#endif
}

std::optional<std::filesystem::path> EnvironmentPath(const char* name) {
#ifdef _WIN32
  // Widens byte by byte, which is right for ASCII names.
  const std::wstring wideName(name, name + std::char_traits<char>::length(name));
  const wchar_t* value = _wgetenv(wideName.c_str());
#else
  const char* value = std::getenv(name);
#endif
  if (value == nullptr) return std::nullopt;
  // The path holds its own copy, so later environment changes do not reach it.
  return std::filesystem::path(value);
}

}  // namespace rasterbok
