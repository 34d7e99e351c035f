// Word list checksum reader (comp.trie.sha256): any bytes as the checksum file agree with a list
// only when they begin with that list's SHA-256 in hex as sha256sum writes it; any bytes as the
// list agree with the line sha256sum would write for them, and not with another list's line.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/sha256.h"
#include "files/wordlist_file.h"
#include "fuzz/fuzz_setup.h"
#include "tools/trie_builder.h"

using namespace rasterbok;
using namespace rasterbok::fuzz;

namespace {

bool StartsWithHexOf(std::string_view text, std::span<const std::uint8_t> bytes) {
  const std::string hex = Sha256Hex(bytes);
  if (text.size() < hex.size()) return false;
  for (std::size_t i = 0; i < hex.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != hex[i]) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<std::uint8_t> list = BuildTrieFile({"kat", "kater", "poes"});
  const std::string_view text = InputText(data, size);
  if (ChecksumTextAgrees(text, list)) Require(StartsWithHexOf(text, list));

  const std::span<const std::uint8_t> bytes(data, size);
  Require(ChecksumTextAgrees(Sha256SumLine(bytes, "comp.trie"), bytes));
  const bool sameBytes = std::equal(bytes.begin(), bytes.end(), list.begin(), list.end());
  Require(ChecksumTextAgrees(Sha256SumLine(list, "comp.trie"), bytes) == sameBytes);
  return 0;
}
