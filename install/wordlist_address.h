// Where the word list is downloaded from: the build option RASTERBOK_WORDLIST_URL, unless the
// environment variable of the same name sets another address.
#pragma once

#include <string>

namespace rasterbok {

// The address built into the program.
std::string BuiltInWordListAddress();
// environmentValue is the value of RASTERBOK_WORDLIST_URL, or null when it is not set; an empty
// value counts as not set.
std::string WordListAddress(const char* environmentValue);
// The download page named in the word-list failure message: the address without "/comp.trie".
std::string DownloadPageAddress(const std::string& wordListAddress);

}  // namespace rasterbok
