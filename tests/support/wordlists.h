// Word lists for tests: small ones built in memory, and the Dutch list the build makes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/wordlist.h"

namespace rasterbok {

// A word list holding exactly these words (letters a..z, 2 to 15 long; case ignored), built with
// the same builder as comp.trie. Throws when a word breaks those rules.
std::shared_ptr<const WordList> MakeWordList(const std::vector<std::string>& words);

// The full Dutch comp.trie of the build (RASTERBOK_DUTCH_TRIE), loaded once per process and
// shared. Throws std::runtime_error when the file is missing or refused.
std::shared_ptr<const WordList> DutchWordList();

}  // namespace rasterbok
