#include "engine/word_index.h"

namespace rasterbok {

std::shared_ptr<const WordIndex> BuildWordIndex(std::shared_ptr<const WordList> list) {
  auto index = std::make_shared<WordIndex>();
  index->list = list;
  const LinkedTree* tree = list ? &list->linked : nullptr;
  if (list && list->linked.nodes.size() != list->nodes.size()) {  // filled in by hand
    index->own = LinkNodes(list->nodes, list->root);
    tree = &index->own;
  }
  if (!tree || tree->nodes.empty()) {
    index->own.nodes.assign(1, TreeNode{});
    index->own.ascending = true;
    tree = &index->own;
  }
  index->nodes = tree->nodes;
  index->root = tree->root;
  index->ascending = tree->ascending;
  // One backward pass: a record's own children, and those of the records after it in its list.
  const std::span<const TreeNode> nodes = index->nodes;
  index->listGrandchildren.resize(nodes.size());
  LetterMask following = 0;
  for (std::size_t i = nodes.size(); i-- > 1;) {
    following = nodes[i].children | (NodeLastSibling(nodes[i].value) ? 0 : following);
    index->listGrandchildren[i] = following;
  }
  index->listGrandchildren[0] = 0;
  return index;
}

}  // namespace rasterbok
