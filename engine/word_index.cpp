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
  return index;
}

}  // namespace rasterbok
