// The word list on the disk: comp.trie read with one read into one buffer, and the checksum file
// beside it. The engine decodes the bytes (engine/wordlist.h); this is where they come from.
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "engine/wordlist.h"

namespace rasterbok {

// The checksum file beside a list: the list's path with ".sha256" added ("comp.trie.sha256"),
// in the text form of sha256sum. mktrie writes it; lists from elsewhere may come without one.
std::filesystem::path WordListChecksumPath(const std::filesystem::path& list);

// The long words' letter tables beside a list: the list's path with ".letters" added
// ("comp.trie.letters"). mktrie writes them; the program never does, and makes them itself
// when they are missing or not the list's (engine/long_word_letters.h).
std::filesystem::path WordListLettersPath(const std::filesystem::path& list);

// The most of a checksum file that is read: its first line is far shorter.
constexpr std::size_t ChecksumFileReadBytes = 256;

// Whether what was read of a checksum file names the list's bytes (its first line, as sha256sum
// writes it).
bool ChecksumTextAgrees(std::string_view text, std::span<const std::uint8_t> bytes);

// What became of loading a list. A file that could not be read (the list, or the checksum file
// beside it) gives CannotOpen and the reason; every other error is damage.
struct WordListLoad {
  WordListError error = WordListError::None;
  bool checksumUnreadable = false;  // with CannotOpen: the checksum file, not the list itself
  int reason = 0;                   // with CannotOpen: the error code (failure_reason.h)
};

// Reads the list with one read into one buffer and hands the bytes to TakeWordListBytes. Nothing
// waits for a writer: a pipe in either place is refused at once. A list is refused as damaged when
// it holds no word at all, or when a checksum file lies beside it that does not name its bytes;
// a checksum file that is there (a dangling link too) but cannot be read is not damage but a file
// that cannot be read, as is a list that is missing, a dangling link, unreadable or no regular
// file. list.letterTable reads the letter tables beside it when asked (empty when there are
// none or they cannot be read).
WordListLoad LoadWordListFile(const std::filesystem::path& path, WordList& list);

// LoadWordListFile's error alone.
WordListError LoadWordList(const std::filesystem::path& path, WordList& list);

// What is wrong with a damaged word list, in Dutch ("er staat geen enkel woord in"); the window,
// rasterbok-cli and mktrie say it the same way.
std::string WordListDamageText(WordListError error);

}  // namespace rasterbok
