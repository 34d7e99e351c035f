// Stand-in word lists for the generator tests until the shared builder lands: the same three
// functions, built straight into memory without sharing sub-lists.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/wordlist.h"

namespace rasterbok {

std::shared_ptr<const WordList> MakeWordList(const std::vector<std::string>& words);
std::shared_ptr<const WordList> DutchWordList();
std::vector<std::string> ListWords(const WordList& list);

}  // namespace rasterbok
