// The word list on the disk: comp.trie read with one read into one buffer, and the checksum file
// beside it. The engine decodes the bytes (engine/wordlist.h); this is where they come from.
#pragma once

#include <filesystem>

#include "engine/wordlist.h"

namespace rasterbok {

// The checksum file beside a list: the list's path with ".sha256" added ("comp.trie.sha256"),
// in the text form of sha256sum. mktrie writes it; lists from elsewhere may come without one.
std::filesystem::path WordListChecksumPath(const std::filesystem::path& list);

// The long words' letter tables beside a list: the list's path with ".letters" added
// ("comp.trie.letters"). mktrie writes them; the program never does, and makes them itself
// when they are missing or not the list's (engine/long_word_letters.h).
std::filesystem::path WordListLettersPath(const std::filesystem::path& list);

// Reads the file with one read into one buffer and hands the bytes to TakeWordListBytes. A list
// is refused as damaged when it holds no word at all, or when a checksum file lies beside it that
// does not name its bytes (one that cannot be read or is no regular file counts as not naming
// them); CannotOpen when it is missing, no regular file or unreadable. list.letterTable reads the
// letter tables beside it when asked (empty when there are none or they cannot be read).
WordListError LoadWordList(const std::filesystem::path& path, WordList& list);

}  // namespace rasterbok
