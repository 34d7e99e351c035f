#include "engine/word_index.h"

namespace rasterbok {

std::shared_ptr<const WordIndex> BuildWordIndex(std::shared_ptr<const WordList> list) {
  auto index = std::make_shared<WordIndex>();
  index->list = list;
  if (!list || list->nodes.empty()) {
    index->nodes.assign(1, TreeNode{});
    return index;
  }
  const std::vector<Node>& nodes = list->nodes;
  // The letters of each reachable list, by the index of its first record.
  std::vector<LetterMask> listLetters(nodes.size(), 0);
  std::vector<bool> seen(nodes.size(), false);
  std::vector<std::uint32_t> pending;
  auto visit = [&](std::uint32_t start) {
    if (start != 0 && start < nodes.size() && !seen[start]) {
      seen[start] = true;
      pending.push_back(start);
    }
  };
  visit(NodeFirstChild(list->root));
  while (!pending.empty()) {
    const std::uint32_t start = pending.back();
    pending.pop_back();
    LetterMask letters = 0;
    unsigned previous = 0;
    // The loader has made sure that every reachable list ends inside the array.
    for (std::uint32_t i = start; i < nodes.size(); ++i) {
      const unsigned letter = NodeLetter(nodes[i]);
      if (letter <= previous) index->ascending = false;
      previous = letter;
      letters |= LetterMask{1} << letter;
      visit(NodeFirstChild(nodes[i]));
      if (NodeLastSibling(nodes[i])) break;
    }
    listLetters[start] = letters;
  }
  auto treeNode = [&](Node value) {
    const std::uint32_t first = NodeFirstChild(value);
    return TreeNode{value, first < listLetters.size() ? listLetters[first] : 0};
  };
  index->nodes.resize(nodes.size());
  for (std::size_t i = 0; i < nodes.size(); ++i) index->nodes[i] = treeNode(nodes[i]);
  index->nodes[0].children = 0;
  index->root = treeNode(list->root);
  return index;
}

}  // namespace rasterbok
