// Opens the word list that a subcommand works with: --trie, or comp.trie in the program folder
// (or the packaged list when the folder has none).
#pragma once

#include <memory>
#include <string>

#include "engine/wordlist.h"
#include "files/wordlist_file.h"
#include "tools/cli/commands.h"

namespace rasterbok::cli {

// What is wrong with a damaged word list, in Dutch (files/wordlist_file.h).
using rasterbok::WordListDamageText;

// comp.trie in the program folder when anything is there by that name (a link to nothing too,
// refused then as a missing list would be); when it has none, the first spare list that is there
// (the packaged one, or the build's); when there is none either, the program folder's again.
std::filesystem::path DefaultWordList(const Environment& environment);

// The list a subcommand works with: --trie, else DefaultWordList.
std::filesystem::path WordListPath(const EngineOptions& options, const Environment& environment);

// The message for a list that could not be loaded, in the tools' form: the list or its checksum
// file that cannot be read, with the reason, or the damage; empty when it loaded.
std::string WordListLoadMessage(const std::filesystem::path& path, const WordListLoad& load);

// The loaded list, or nullptr after one message on the messages stream: the list or its checksum
// file that cannot be read, with the reason, or the damage.
std::shared_ptr<const WordList> OpenWordList(const EngineOptions& options, const Environment& environment,
                                             Streams& streams);

}  // namespace rasterbok::cli
