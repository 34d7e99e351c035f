/*
 * Builds word lists in memory in the engine's packed node format and reads them back as plain
 * words. Build first grows an ordinary trie, then numbers its child lists breadth first and packs
 * each node into one integer; Collect walks the packed form depth first. Lists passed to Build may
 * be unsorted, in mixed case or hold duplicates.
 */
#include "tests/support/interim_wordlists.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <stdexcept>

namespace rasterbok {
namespace {

struct TrieNode {
  bool endOfWord = false;
  std::map<char, int> children;  // letter a..z -> node
};

std::shared_ptr<const WordList> Build(std::vector<std::string> words) {
  for (std::string& w : words) {
    for (char& c : w) c = static_cast<char>(c | 32);
  }
  std::sort(words.begin(), words.end());
  words.erase(std::unique(words.begin(), words.end()), words.end());
  std::vector<TrieNode> trie(1);
  for (const std::string& w : words) {
    int node = 0;
    for (char c : w) {
      auto it = trie[node].children.find(c);
      if (it == trie[node].children.end()) {
        // push_back may move all nodes, so trie[node] is indexed anew afterwards instead of being
        // kept as a reference.
        trie.push_back({});
        it = trie[node].children.emplace(c, static_cast<int>(trie.size()) - 1).first;
      }
      node = it->second;
    }
    trie[node].endOfWord = true;
  }
  // Breadth first: each node's children become one consecutive list.
  std::vector<std::uint32_t> listStart(trie.size(), 0);
  std::vector<int> order{0};
  // Lists start at 1 because a start of 0 means no children.
  std::uint32_t next = 1;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const TrieNode& node = trie[order[i]];
    if (node.children.empty()) continue;
    listStart[order[i]] = next;
    next += static_cast<std::uint32_t>(node.children.size());
    for (const auto& [letter, child] : node.children) order.push_back(child);
  }
  auto list = std::make_shared<WordList>();
  // Slot 0 stays unused and the extra slot at the end takes a copy of the root.
  list->nodes.assign(next + 1, 0);
  for (std::size_t i = 0; i < order.size(); ++i) {
    const TrieNode& node = trie[order[i]];
    std::uint32_t index = listStart[order[i]];
    std::size_t left = node.children.size();
    for (const auto& [letter, child] : node.children) {
      --left;
      // Bits 0-4 hold the letter, 64 ends a word, 128 ends the list, and the child list's start
      // sits from bit 8. For the single word "ab", a is 1 + 128 + (2 << 8) = 641 and b is 2 + 64 +
      // 128 = 194.
      list->nodes[index++] = static_cast<Node>(letter & 31) | (trie[child].endOfWord ? 64u : 0u) |
                             (left == 0 ? 128u : 0u) | (listStart[child] << 8);
    }
  }
  list->root = listStart[0] << 8;
  list->nodes.back() = list->root;
  return list;
}

void Collect(const WordList& list, Node node, std::string& prefix, std::vector<std::string>& words) {
  if (!NodeHasChildren(node)) return;
  // The list has no stored length; only the last-sibling flag ends the loop.
  for (std::uint32_t i = NodeFirstChild(node);; ++i) {
    const Node child = list.nodes[i];
    prefix.push_back(static_cast<char>(NodeLetter(child) | 96));
    if (NodeEndOfWord(child)) words.push_back(prefix);
    Collect(list, child, prefix, words);
    prefix.pop_back();
    if (NodeLastSibling(child)) break;
  }
}

}  // namespace

std::shared_ptr<const WordList> MakeWordList(const std::vector<std::string>& words) { return Build(words); }

std::shared_ptr<const WordList> DutchWordList() {
  // Built on the first call and shared by later ones; if the file is missing, the exception leaves
  // it unset and the next call tries again.
  static const std::shared_ptr<const WordList> list = [] {
    std::ifstream in(RASTERBOK_DUTCH_DICTIONARY);
    if (!in) throw std::runtime_error("no Dutch dictionary");
    std::vector<std::string> words;
    std::string line;
    while (std::getline(in, line)) {
      if (line.size() < 2 || line.size() > 15) continue;
      if (std::all_of(line.begin(), line.end(), [](char c) { return c >= 'a' && c <= 'z'; })) words.push_back(line);
    }
    return Build(words);
  }();
  return list;
}

std::vector<std::string> ListWords(const WordList& list) {
  std::vector<std::string> words;
  std::string prefix;
  Collect(list, list.root, prefix, words);
  return words;
}

}  // namespace rasterbok
