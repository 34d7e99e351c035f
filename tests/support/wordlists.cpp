/*
 * Turns words or a trie file on disk into read-only lists for tests, throwing on a loader error so
 * that no caller receives a refused list.
 */
#include "tests/support/wordlists.h"

#include <stdexcept>

#include "files/wordlist_file.h"
#include "tools/trie_builder.h"

namespace rasterbok {
namespace {

std::shared_ptr<const WordList> LoadDutchWordList() {
  auto list = std::make_shared<WordList>();
  // The macro must be a string literal, because the message below joins it to its neighbours at
  // compile time.
  const WordListError error = LoadWordList(RASTERBOK_DUTCH_TRIE, *list);
  if (error != WordListError::None) {
    throw std::runtime_error(std::string("cannot load the Dutch word list " RASTERBOK_DUTCH_TRIE ": ") +
                             WordListErrorText(error));
  }
  return list;
}

}  // namespace

std::shared_ptr<const WordList> MakeWordList(const std::vector<std::string>& words) {
  const std::vector<std::uint8_t> image = BuildTrieFile(words);
  auto list = std::make_shared<WordList>();
  const WordListError error = ParseWordList(image, *list);
  // A refusal here means builder and loader disagree about the format, hence logic_error.
  if (error != WordListError::None) {
    throw std::logic_error(std::string("the trie builder made a file the loader refuses: ") + WordListErrorText(error));
  }
  return list;
}

std::shared_ptr<const WordList> DutchWordList() {
  // If loading throws, the static stays uninitialised and the next call tries again.
  static const std::shared_ptr<const WordList> list = LoadDutchWordList();
  return list;
}

}  // namespace rasterbok
