// The Dutch word list the benchmarks run on, loaded once per process and shared by every
// position (the build's comp.trie).
#pragma once

#include <memory>
#include <stdexcept>

#include "engine/wordlist.h"
#include "files/wordlist_file.h"

namespace rasterbok::bench {

inline std::shared_ptr<const WordList> DutchList() {
  static const std::shared_ptr<const WordList> list = [] {
    auto loaded = std::make_shared<WordList>();
    if (LoadWordList(RASTERBOK_DUTCH_TRIE, *loaded) != WordListError::None) {
      throw std::runtime_error("cannot load " RASTERBOK_DUTCH_TRIE);
    }
    return loaded;
  }();
  return list;
}

}  // namespace rasterbok::bench
