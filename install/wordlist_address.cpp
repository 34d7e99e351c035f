/*
 * Chooses the download address, a non-empty environment value before the built-in one, and cuts
 * the file name off it for display.
 */
#include "install/wordlist_address.h"

#include <string_view>

namespace rasterbok {

std::string BuiltInWordListAddress() { return RASTERBOK_WORDLIST_URL_DEFAULT; }

std::string WordListAddress(const char* environmentValue) {
  if (environmentValue != nullptr && *environmentValue != '\0') return environmentValue;
  return BuiltInWordListAddress();
}

std::string DownloadPageAddress(const std::string& wordListAddress) {
  constexpr std::string_view FileName = "/comp.trie";
  // The length is tested first, because the subtraction would wrap around for a shorter address.
  // Other endings are returned whole.
  if (wordListAddress.size() >= FileName.size() &&
      wordListAddress.compare(wordListAddress.size() - FileName.size(), FileName.size(), FileName) == 0) {
    return wordListAddress.substr(0, wordListAddress.size() - FileName.size());
  }
  return wordListAddress;
}

}  // namespace rasterbok
