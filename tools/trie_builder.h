// Making comp.trie files: folding a plain word list to the letters a..z, building the minimised
// letter tree in the file layout of engine/wordlist.h, and listing a file's words back.
//
// Files made here hold every sub-list once (identical child lists, and lists that are the tail
// of a longer list, share their records), store each list in alphabetical order, put the filler
// at record 0 and the root last, and use the 3-byte record wherever the value allows it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/wordlist.h"

namespace rasterbok {

constexpr std::size_t MinWordLetters = 2;
constexpr std::size_t MaxWordLetters = 15;  // a word longer than the board can never be laid

// The first 8 bytes of every file made here; readers ignore them.
constexpr std::uint8_t TrieFileHeader[WordListHeaderSize] = {'R', 'B', 'K', 'T', 'R', 'I', 'E', '1'};

// Folds one UTF-8 word to the letters a..z: accented lower-case Latin letters become their base
// letter (é ë è ê -> e, ç -> c, ñ -> n, ...), the ligatures ß æ œ ĳ become ss ae oe ij, and a
// combining accent after a letter vanishes. Gives nothing for a word the game cannot hold:
// capitals, digits, hyphens, apostrophes, spaces or any other character, invalid UTF-8, or fewer
// than MinWordLetters or more than MaxWordLetters letters after folding.
std::optional<std::string> FoldWord(std::string_view utf8);

// Builds a complete comp.trie image from words of MinWordLetters..MaxWordLetters letters a..z
// (A..Z count as the same letters). Sorts and removes duplicates itself. Throws
// std::invalid_argument naming the first word that breaks those rules, and std::length_error
// when the tree needs more records than a child index can address (MaxNodeCount).
std::vector<std::uint8_t> BuildTrieFile(const std::vector<std::string>& words);

// Whether the letter tree of a parsed file is free of loops (a list that is its own descendant
// holds endlessly many words, which a listing could never finish).
bool IsLoopFree(const WordList& list);

// Calls visit with every word of the list (lower case), in stored order: alphabetical for the
// files made here. Returns false without calling visit when the tree is not loop-free.
bool ForEachWord(const WordList& list, const std::function<void(std::string_view word)>& visit);

// All words of the list, as ForEachWord gives them; empty when the tree is not loop-free.
std::vector<std::string> ListWords(const WordList& list);

}  // namespace rasterbok
