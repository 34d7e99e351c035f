// What the fuzz targets share: the check that stops a run, the input as text or as a command
// line, and a small word list for the targets that load games.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/wordlist.h"
#include "tools/trie_builder.h"

namespace rasterbok::fuzz {

// A broken promise of the code under test: stops the run, so that libFuzzer keeps the input.
inline void Require(bool condition) {
  if (!condition) std::abort();
}

inline std::string_view InputText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The input as arguments with a NUL byte after each; reading stops once there are more than
// limit of them.
inline std::vector<std::string> InputArguments(const std::uint8_t* data, std::size_t size,
                                               std::size_t limit = std::numeric_limits<std::size_t>::max()) {
  std::vector<std::string> arguments(1);
  for (std::size_t i = 0; i < size && arguments.size() <= limit; ++i) {
    if (data[i] == 0) {
      arguments.emplace_back();
    } else {
      arguments.back() += static_cast<char>(data[i]);
    }
  }
  return arguments;
}

// A few words of the game's examples and of short plays, built once.
inline std::shared_ptr<const WordList> SmallWordList() {
  static const std::shared_ptr<const WordList> words = [] {
    auto list = std::make_shared<WordList>();
    const std::vector<std::uint8_t> image =
        BuildTrieFile({"taxiend", "bezwijke", "wij", "de", "en", "een", "eer", "er", "te", "tien", "ster", "steen",
                       "rat", "raat", "na", "an", "in", "is", "ja", "nee", "ze", "zee", "kat", "kan", "ken", "oen"});
    Require(ParseWordList(image, *list) == WordListError::None);
    return list;
  }();
  return words;
}

}  // namespace rasterbok::fuzz
