// Opens the word list that a subcommand works with: --trie, or comp.trie in the program folder.
#pragma once

#include <memory>

#include "engine/wordlist.h"
#include "tools/cli/commands.h"

namespace rasterbok::cli {

// The loaded list, or nullptr after one message on the messages stream (missing, unreadable or
// damaged file).
std::shared_ptr<const WordList> OpenWordList(const EngineOptions& options, const Environment& environment,
                                             Streams& streams);

}  // namespace rasterbok::cli
