#include "tools/trie_builder.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <unordered_map>

#include "engine/utf8.h"

namespace rasterbok {
namespace {

// ---- Folding -------------------------------------------------------------------------------

// Base letters of the lower-case Latin letters U+00E0..U+017F; '.' marks a capital, a sign or a
// letter of its own (ð, þ, ŋ), which the game cannot hold. The ligatures are handled apart.
constexpr std::string_view LatinBaseLetters =
    "aaaaaa.ceeeeiiii.nooooo.ouuuuy.y"                                  // U+00E0..U+00FF
    ".a.a.a.c.c.c.c.d.d.e.e.e.e.e.g.g.g.g.h.h.i.i.i.i.i...j.kk.l.l.l."  // U+0100..U+013F
    "l.l.n.n.n....o.o.o...r.r.r.s.s.s.s.t.t.t.u.u.u.u.u.u.w.y..z.z.zs";  // U+0140..U+017F
static_assert(LatinBaseLetters.size() == 0x180 - 0xE0);
constexpr long FirstLatinLetter = 0xE0;

bool IsCombiningAccent(long c) { return c >= 0x300 && c <= 0x36F; }

// Appends the folded form of one code point; false when the code point rules the word out.
bool AppendFolded(long c, std::string& out) {
  if (c >= 'a' && c <= 'z') {
    out.push_back(static_cast<char>(c));
    return true;
  }
  switch (c) {
    case 0xDF: out += "ss"; return true;
    case 0xE6: out += "ae"; return true;
    case 0x133: out += "ij"; return true;
    case 0x153: out += "oe"; return true;
    default: break;
  }
  if (c < FirstLatinLetter || c >= FirstLatinLetter + static_cast<long>(LatinBaseLetters.size())) return false;
  const char base = LatinBaseLetters[static_cast<std::size_t>(c - FirstLatinLetter)];
  if (base == '.') return false;
  out.push_back(base);
  return true;
}

// ---- Building ------------------------------------------------------------------------------

// One entry of a child list: letter code | endOfWord << 5 | child list id << 6 (0: no children).
// List ids start at 1 and stay below MaxNodeCount, so an entry fits 32 bits.
using ListKey = std::vector<std::uint32_t>;
constexpr unsigned EntryEndOfWord = 1u << 5;
constexpr unsigned EntryChildShift = 6;

struct ListKeyHash {
  std::size_t operator()(const ListKey& key) const {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (std::uint32_t entry : key) h = (h ^ entry) * 0x100000001b3ull;
    return static_cast<std::size_t>(h ^ (h >> 32));
  }
};

// The distinct child lists of the tree, each stored once (hash-consing, built bottom-up).
class ListTable {
 public:
  // Id of the child list of the words words[begin..end), which share their first depth letters
  // and are all longer than depth.
  std::uint32_t Build(const std::vector<std::string>& words, std::size_t begin, std::size_t end, std::size_t depth) {
    ListKey entries;
    for (std::size_t group = begin; group < end;) {
      const char letter = words[group][depth];
      std::size_t groupEnd = group;
      while (groupEnd < end && words[groupEnd][depth] == letter) ++groupEnd;
      // Sorted and distinct: only the first word of the group can end at this letter.
      std::size_t longer = group;
      std::uint32_t entry = static_cast<std::uint32_t>(letter - 'a' + 1);
      if (words[group].size() == depth + 1) {
        entry |= EntryEndOfWord;
        ++longer;
      }
      if (longer < groupEnd) entry |= Build(words, longer, groupEnd, depth + 1) << EntryChildShift;
      entries.push_back(entry);
      group = groupEnd;
    }
    return Intern(std::move(entries));
  }

  std::size_t Count() const { return lists_.size(); }
  const ListKey& List(std::uint32_t id) const { return *lists_[id - 1]; }
  // Id of a list with exactly these entries, 0 when the tree has none.
  std::uint32_t Find(const ListKey& entries) const {
    const auto it = ids_.find(entries);
    return it == ids_.end() ? 0 : it->second;
  }

 private:
  std::uint32_t Intern(ListKey&& entries) {
    const auto [it, added] = ids_.try_emplace(std::move(entries), static_cast<std::uint32_t>(lists_.size() + 1));
    if (added) {
      if (lists_.size() + 2 > MaxNodeCount) throw std::length_error("the word list needs more records than comp.trie can address");
      lists_.push_back(&it->first);  // keys of an unordered_map keep their address
    }
    return it->second;
  }

  std::unordered_map<ListKey, std::uint32_t, ListKeyHash> ids_;
  std::vector<const ListKey*> lists_;
};

// Where each list's records go. A list that is the tail of a longer list is stored inside it
// (the lookup reads from the start index to the lastSibling bit, so the tail reads the same);
// every other list gets its own run. Runs follow the order in which a depth-first walk from the
// root first meets them, so that a subtree mostly lies together, as the move generator walks it.
struct Layout {
  std::vector<std::uint32_t> runs;   // lists stored in their own run, in file order
  std::vector<std::uint32_t> start;  // record index of each list's first entry, by id
  std::size_t recordCount = 0;       // filler, runs and root
};

Layout PlaceLists(const ListTable& table, std::uint32_t rootList) {
  const std::uint32_t count = static_cast<std::uint32_t>(table.Count());
  std::vector<std::uint32_t> byLength(count);
  for (std::uint32_t id = 1; id <= count; ++id) byLength[id - 1] = id;
  std::stable_sort(byLength.begin(), byLength.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return table.List(a).size() > table.List(b).size(); });

  // Longest lists first, so that a list is always placed before its tails are looked for.
  std::vector<std::uint32_t> host(count + 1, 0), offset(count + 1, 0);
  for (std::uint32_t id : byLength) {
    if (host[id] != 0) continue;
    host[id] = id;
    const ListKey& entries = table.List(id);
    for (std::size_t from = 1; from < entries.size(); ++from) {
      const std::uint32_t tail = table.Find(ListKey(entries.begin() + static_cast<std::ptrdiff_t>(from), entries.end()));
      if (tail != 0 && host[tail] == 0) {
        host[tail] = id;
        offset[tail] = static_cast<std::uint32_t>(from);
      }
    }
  }

  Layout layout;
  std::vector<bool> placed(count + 1, false);
  struct Visit {
    std::uint32_t run;
    std::size_t entry;  // the next entry whose child list is to be placed
  };
  std::vector<Visit> stack;
  auto place = [&](std::uint32_t id) {
    const std::uint32_t run = host[id];
    if (placed[run]) return;
    placed[run] = true;
    layout.runs.push_back(run);
    stack.push_back({run, 0});
  };
  if (rootList != 0) place(rootList);
  while (!stack.empty()) {
    Visit& top = stack.back();
    const ListKey& entries = table.List(top.run);
    if (top.entry == entries.size()) {
      stack.pop_back();
      continue;
    }
    if (const std::uint32_t child = entries[top.entry++] >> EntryChildShift; child != 0) place(child);
  }

  layout.start.assign(count + 1, 0);
  std::size_t next = 1;  // record 0 is the filler
  for (std::uint32_t id : layout.runs) {
    layout.start[id] = static_cast<std::uint32_t>(next);
    next += table.List(id).size();
  }
  for (std::uint32_t id = 1; id <= count; ++id) {
    if (host[id] != id) layout.start[id] = layout.start[host[id]] + offset[id];
  }
  layout.recordCount = next + 1;
  if (layout.recordCount > MaxNodeCount) throw std::length_error("the word list needs more records than comp.trie can address");
  return layout;
}

// Appends one node record, 3 bytes where the value allows it.
void AppendRecord(Node value, std::vector<std::uint8_t>& out) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  const unsigned high = value >> 24;
  const unsigned third = (value >> 16) & 0xFFu;
  if (high == 0 && third <= 0xFF - 15) {
    out.push_back(static_cast<std::uint8_t>(third + 15));
  } else {
    out.push_back(static_cast<std::uint8_t>(high));  // below 15: the layout keeps indices under MaxNodeCount
    out.push_back(static_cast<std::uint8_t>(third));
  }
}

std::vector<std::string> CheckedSortedWords(const std::vector<std::string>& words) {
  std::vector<std::string> sorted;
  sorted.reserve(words.size());
  for (const std::string& word : words) {
    std::string lower = word;
    bool letters = word.size() >= MinWordLetters && word.size() <= MaxWordLetters;
    for (char& c : lower) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      letters = letters && c >= 'a' && c <= 'z';
    }
    if (!letters) throw std::invalid_argument("not a word of 2 to 15 letters a..z: \"" + word + "\"");
    sorted.push_back(std::move(lower));
  }
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  return sorted;
}

constexpr std::uint32_t EndOfList = std::numeric_limits<std::uint32_t>::max();

}  // namespace

std::optional<std::string> FoldWord(std::string_view utf8) {
  std::string out;
  for (const Utf8Sequence& sequence : Utf8Sequences(utf8)) {
    if (!sequence.IsValid()) return std::nullopt;
    const long c = static_cast<long>(sequence.codePoint);
    if (IsCombiningAccent(c) && !out.empty()) continue;
    if (!AppendFolded(c, out)) return std::nullopt;
    if (out.size() > MaxWordLetters) return std::nullopt;
  }
  if (out.size() < MinWordLetters) return std::nullopt;
  return out;
}

std::vector<std::uint8_t> BuildTrieFile(const std::vector<std::string>& words) {
  const std::vector<std::string> sorted = CheckedSortedWords(words);
  ListTable table;
  const std::uint32_t rootList = sorted.empty() ? 0 : table.Build(sorted, 0, sorted.size(), 0);
  const Layout layout = PlaceLists(table, rootList);

  std::vector<std::uint8_t> out(std::begin(TrieFileHeader), std::end(TrieFileHeader));
  out.reserve(WordListHeaderSize + layout.recordCount * 4);
  AppendRecord(0, out);  // the filler: index 0 means "no children"
  for (std::uint32_t id : layout.runs) {
    const ListKey& entries = table.List(id);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const std::uint32_t entry = entries[i];
      const std::uint32_t child = entry >> EntryChildShift;
      Node value = entry & 31u;
      if (entry & EntryEndOfWord) value |= 1u << 6;
      if (i + 1 == entries.size()) value |= 1u << 7;
      if (child != 0) value |= layout.start[child] << 8;
      AppendRecord(value, out);
    }
  }
  AppendRecord(rootList == 0 ? 0 : layout.start[rootList] << 8, out);
  return out;
}

bool IsLoopFree(const WordList& list) {
  if (list.nodes.empty()) return true;
  enum : std::uint8_t { Unseen, Open, Done };
  std::vector<std::uint8_t> state(list.nodes.size(), Unseen);
  struct Frame {
    std::uint32_t start;
    std::uint32_t next;  // next node of the list to follow, EndOfList when all are followed
  };
  std::vector<Frame> stack;
  auto enter = [&](std::uint32_t start) {
    if (start == 0 || state[start] == Done) return true;
    if (state[start] == Open) return false;  // a list below itself
    state[start] = Open;
    stack.push_back({start, start});
    return true;
  };
  if (!enter(list.FirstList())) return false;
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.next == EndOfList) {
      state[top.start] = Done;
      stack.pop_back();
      continue;
    }
    const Node v = list.nodes[top.next];
    top.next = NodeLastSibling(v) ? EndOfList : top.next + 1;
    if (!enter(NodeFirstChild(v))) return false;
  }
  return true;
}

bool ForEachWord(const WordList& list, const std::function<void(std::string_view word)>& visit) {
  if (!IsLoopFree(list)) return false;
  if (list.nodes.empty() || list.FirstList() == 0) return true;
  std::string word;
  std::vector<std::uint32_t> next{list.FirstList()};  // per depth: the next node of that list
  while (!next.empty()) {
    std::uint32_t& at = next.back();
    if (at == EndOfList) {
      next.pop_back();
      continue;
    }
    const Node v = list.nodes[at];
    at = NodeLastSibling(v) ? EndOfList : at + 1;
    word.resize(next.size() - 1);
    word.push_back(static_cast<char>('a' - 1 + NodeLetter(v)));
    if (NodeEndOfWord(v)) visit(word);
    if (NodeHasChildren(v)) next.push_back(NodeFirstChild(v));
  }
  return true;
}

std::vector<std::string> ListWords(const WordList& list) {
  std::vector<std::string> words;
  ForEachWord(list, [&](std::string_view word) { words.emplace_back(word); });
  return words;
}

}  // namespace rasterbok
