// Programs the tests start (browsers, their drivers, node), found as a shell finds them. Linux
// only.
#pragma once

#ifndef _WIN32

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>

namespace rasterbok::testing {

// The program the environment variable setting names when it is set, else the first of names
// that the PATH holds and that may be run; empty when there is none.
inline std::filesystem::path FindProgram(const char* setting, std::initializer_list<const char*> names) {
  if (const char* chosen = setting != nullptr ? std::getenv(setting) : nullptr) return chosen;
  const char* path = std::getenv("PATH");
  const std::string folders = path ? path : "/usr/bin:/bin";
  for (std::size_t start = 0; start <= folders.size();) {
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    for (const char* name : names) {
      const std::filesystem::path candidate = std::filesystem::path(folders.substr(start, end - start)) / name;
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    start = end + 1;
  }
  return {};
}

}  // namespace rasterbok::testing

#endif
