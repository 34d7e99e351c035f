/*
 * Checks the decoding of a packed letter tree, the lookup of words in it, the index built from it
 * and the loading of such a file from disk. Most tests turn bytes or words into a WordList and
 * then ask LookupWord about it. Byte-exact cases start from one small hand-made tree, and the
 * damaged files are mostly that tree with one record overwritten. Lookup by the linked tree and
 * start table is held against a copy of the list without them, which is scanned record by record.
 * The tests on disk each work in a scratch folder of their own, removed afterwards.
 */
#include "engine/wordlist.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/word_index.h"
#include "files/wordlist_file.h"
#include "tests/support/wordlists.h"
#include "tools/trie_builder.h"

namespace rasterbok {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The records follow eight header bytes, so offsets into the records start at byte 8 of the
// result.
Bytes WithHeader(std::initializer_list<std::uint8_t> records) {
  Bytes bytes{'t', 'e', 's', 't', 0, 0, 0, 0};
  bytes.insert(bytes.end(), records);
  return bytes;
}

// A hand-made tree of "ab", "ba", "bab" and "bz", written without the builder: the list of b's
// children holds z before a, the a that ends it and the first-letter a share one child list,
// and records come in both sizes.
//   1: b -> 4      2: a (last) -> 3      3: b (word, last)
//   4: z (word)    5: a (word, last) -> 3      6: root -> 1
Bytes HandMadeTree() {
  // The low byte of a record holds the letter in bits 0..4, 0x40 for the end of a word and 0x80
  // for the last of a list; the child index starts at bit 8. So 0xC2 is b (2) with both flags. A
  // third byte below 0x0F marks the 4-byte form; from 0x0F up the record has 3 bytes.
  return WithHeader({
      0x00, 0x00, 0x0F,        // 0: filler
      0x02, 0x04, 0x0F,        // 1
      0x81, 0x03, 0x00, 0x00,  // 2 (4-byte form)
      0xC2, 0x00, 0x0F,        // 3
      0x5A, 0x00, 0x00, 0x00,  // 4 (4-byte form)
      0xC1, 0x03, 0x0F,        // 5
      0x00, 0x01, 0x0F,        // 6: root
  });
}

WordList Parsed(const Bytes& bytes) {
  // EXPECT and not ASSERT, since an ASSERT can't be used in a function that returns a value. After
  // a failed parse the caller still gets the list, so tests that index into nodes assert its size
  // first.
  WordList list;
  EXPECT_EQ(ParseWordList(bytes, list), WordListError::None);
  return list;
}

// In the 3-byte form the third byte less 0x0F gives bits 16..23: 0x0F gives 0, 0x10 gives 1 and
// 0xFF gives 0xF0. In the 4-byte form the third byte goes to bits 24..31 and the fourth to bits
// 16..23, so 34 12 0E AB becomes 0x0EAB1234. 0x0E is the highest third byte there, because 0x0F
// already means the short form.
TEST(WordListDecoding, BothRecordFormsGiveTheSameValues) {
  // Unreachable records are decoded but not checked, so any value can be shown here.
  const WordList list = Parsed(WithHeader({
      0x00, 0x00, 0x0F,        // filler
      0x01, 0x02, 0x0F,        // 3-byte 0x00000201
      0x01, 0x02, 0x00, 0x00,  // 4-byte 0x00000201
      0x41, 0x05, 0x00, 0x01,  // 4-byte: A, endOfWord, firstChild 261
      0x41, 0x05, 0x10,        // 3-byte: the same node
      0x34, 0x12, 0x0E, 0xAB,  // 4-byte with the highest allowed bits 24..31
      0xFF, 0xFF, 0xFF,        // 3-byte with the highest bits 16..23 (240)
      0x00, 0x00, 0x0F,        // root without children
  }));
  ASSERT_EQ(list.nodes.size(), 8u);
  EXPECT_EQ(list.nodes[1], 0x00000201u);
  EXPECT_EQ(list.nodes[2], 0x00000201u);
  EXPECT_EQ(list.nodes[3], list.nodes[4]);
  // 41 05 00 01 is 0x00010541: low byte 0x41 is letter 1 with the end-of-word flag, and the rest,
  // 0x105, is child 261.
  const Node node = list.nodes[3];
  EXPECT_EQ(NodeLetter(node), 1u);
  EXPECT_TRUE(NodeEndOfWord(node));
  EXPECT_FALSE(NodeLastSibling(node));
  EXPECT_EQ(NodeFirstChild(node), 261u);
  EXPECT_TRUE(NodeHasChildren(node));
  EXPECT_EQ(list.nodes[5], 0x0EAB1234u);
  EXPECT_EQ(list.nodes[6], 0x00F0FFFFu);
  EXPECT_EQ(list.root, 0u);
  EXPECT_FALSE(NodeHasChildren(list.nodes[0]));
  // Child index 0 means no children. 0x100 is the smallest value with a child; 0xFF has the letter
  // bits and both flags set but still index 0.
  EXPECT_TRUE(NodeHasChildren(0x100u));
  EXPECT_FALSE(NodeHasChildren(0xFFu));
}

TEST(WordListDecoding, RootIsTheLastRecord) {
  const WordList list = Parsed(HandMadeTree());
  ASSERT_EQ(list.nodes.size(), 7u);
  EXPECT_EQ(list.root, list.nodes.back());
  EXPECT_EQ(list.FirstList(), 1u);
}

// "bab" goes from the root to list 1, passes a and b in records 1 and 2 as needed to find b, goes
// on to list 4, passes z to reach a in record 5, and ends at record 3, which carries the word
// flag.
TEST(WordListLookup, HandMadeTree) {
  const WordList list = Parsed(HandMadeTree());
  EXPECT_TRUE(LookupWord(list, "ab"));
  EXPECT_TRUE(LookupWord(list, "bz"));
  EXPECT_TRUE(LookupWord(list, "ba")) << "the last node of a list is compared too";
  EXPECT_TRUE(LookupWord(list, "bab")) << "a shared child list";
  EXPECT_TRUE(LookupWord(list, "BAB")) << "text is reduced to letter codes";
  EXPECT_FALSE(LookupWord(list, "b")) << "a prefix whose node ends no word";
  EXPECT_FALSE(LookupWord(list, "abb")) << "past a node without children";
  EXPECT_FALSE(LookupWord(list, "babab"));
  EXPECT_FALSE(LookupWord(list, "bq")) << "a letter not in the list";
  EXPECT_FALSE(LookupWord(list, "c"));
  EXPECT_FALSE(LookupWord(list, ""));
}

TEST(WordListLookup, CodesAndLengths) {
  const auto list = MakeWordList({"kat", "katten", "zo", "az"});
  const std::uint8_t kat[] = {11, 1, 20};
  EXPECT_TRUE(LookupWord(*list, kat, 3));
  EXPECT_FALSE(LookupWord(*list, kat, 2));
  EXPECT_FALSE(LookupWord(*list, kat, 0));
  EXPECT_FALSE(LookupWord(*list, kat, -1));
  // Only the first code is wrong here and only the second in the next array, so a bad code must be
  // refused wherever it stands in the word.
  const std::uint8_t blank[] = {0, 1, 20};
  const std::uint8_t beyondZ[] = {11, 27, 20};
  EXPECT_FALSE(LookupWord(*list, blank, 3));
  EXPECT_FALSE(LookupWord(*list, beyondZ, 3));
  EXPECT_FALSE(LookupWord(*list, "katte"));
  EXPECT_TRUE(LookupWord(*list, "katten"));
  EXPECT_FALSE(LookupWord(*list, "kattenx"));
  EXPECT_FALSE(LookupWord(*list, "zoo"));
  EXPECT_TRUE(LookupWord(*list, "az")) << "z ends the list of a's children and of the first letters";
  EXPECT_FALSE(LookupWord(*list, std::string(100, 'a')));
  EXPECT_FALSE(LookupWord(WordList{}, "kat")) << "an empty list holds nothing";
}

TEST(WordListLookup, StartTableAndLinkedTreeAgreeWithTheScan) {
  const auto parsed = MakeWordList({"ab", "abc", "ba", "bab", "za", "zz", "zzz", "kat", "kater"});
  ASSERT_EQ(parsed->threeLetterNodes.size(), ThreeLetterSlots);
  // Without an ascending tree both sides of the comparison would scan, and their agreement would
  // prove nothing.
  ASSERT_TRUE(parsed->linked.ascending);
  WordList scanned;  // the same nodes without the tree and the table, as a list filled in by hand
  scanned.nodes = parsed->nodes;
  scanned.root = parsed->root;
  std::uint8_t codes[4];
  // Codes 0, 27, 31 and 255 are no letters; the others occur in the words above. The mix gives
  // present words, absent ones and invalid codes at each position.
  const std::uint8_t letters[] = {0, 1, 2, 3, 11, 20, 26, 27, 31, 255};
  for (int length = 1; length <= 4; ++length) {
    for (int combination = 0; combination < 10 * 10 * 10 * 10; ++combination) {
      // The decimal digits of combination pick the letters, lowest digit first: 21 gives
      // letters[1], letters[2] and then twice letters[0], so codes 1, 2, 0, 0, which at length 2
      // is "ab".
      for (int i = 0, rest = combination; i < 4; ++i, rest /= 10) codes[i] = letters[rest % 10];
      ASSERT_EQ(LookupWord(*parsed, codes, length), LookupWord(scanned, codes, length))
          << int(codes[0]) << " " << int(codes[1]) << " " << int(codes[2]) << " length " << length;
    }
  }
  // Five letters, beyond the four the loops reach.
  EXPECT_TRUE(LookupWord(scanned, "kater"));
  EXPECT_TRUE(LookupWord(*parsed, "zzz"));
}

// The same nodes without the linked tree and the start table, as a list filled in by hand: the
// lookup scans every list for the letter.
WordList ScannedCopy(const WordList& list) {
  WordList scanned;
  scanned.nodes = list.nodes;
  scanned.root = list.root;
  return scanned;
}

TEST(WordListLookup, LinkedTreeAgreesWithTheScanOnTheDutchList) {
  // Every word, its prefixes and the word with its last letter replaced by codes no list holds
  // (some equal to it in their low five bits), or by the next letter: paths through the lists that the minimised tree shares between words.
  const WordList& dutch = *DutchWordList();
  ASSERT_TRUE(dutch.linked.ascending);
  const WordList scanned = ScannedCopy(dutch);
  const std::vector<std::string> words = ListWords(dutch);
  // Whether the variable is set counts, not its value: then one word in seven is tried, otherwise
  // all of them.
  const std::size_t step = std::getenv("RASTERBOK_SANITIZER_BUILD") ? 7 : 1;
  for (std::size_t w = 0; w < words.size(); w += step) {
    std::uint8_t codes[MaxWordLetters];
    const int length = static_cast<int>(words[w].size());
    // The low five bits of an ASCII letter are its code: 'k' is 0x6B, which gives 11.
    for (int i = 0; i < length; ++i) codes[i] = static_cast<std::uint8_t>(words[w][i] & 31);
    ASSERT_TRUE(LookupWord(dutch, codes, length)) << words[w];
    for (int prefix = 1; prefix < length; ++prefix) {
      ASSERT_EQ(LookupWord(dutch, codes, prefix), LookupWord(scanned, codes, prefix)) << words[w] << " " << prefix;
    }
    const std::uint8_t last = codes[length - 1];
    // For t (20) the sums are 52 and 244, both 20 in their low five bits, so a lookup that masked
    // the code would wrongly find the word. The last entry is the next letter, with z (26)
    // wrapping round to 1. Since last is at most 26, the sums stay within a byte.
    for (const std::uint8_t code : {std::uint8_t{0}, std::uint8_t{27}, std::uint8_t{31}, std::uint8_t(last + 32),
                                    std::uint8_t(last + 224), std::uint8_t(last % 26 + 1)}) {
      codes[length - 1] = code;
      ASSERT_EQ(LookupWord(dutch, codes, length), LookupWord(scanned, codes, length)) << words[w] << " " << int(code);
    }
  }
}

TEST(WordListLookup, ListsOutOfOrderAreScanned) {
  // The hand-made tree holds z before a in one list: its lookups must not count letters.
  const WordList list = Parsed(HandMadeTree());
  // In an ascending list a letter's place is the number of smaller letters in the list. For "ba"
  // that would be place 0, record 4, which holds z here, while a is in record 5.
  EXPECT_FALSE(list.linked.ascending);
  const WordList scanned = ScannedCopy(list);
  for (const char* word : {"ab", "ba", "bz", "bab", "bzb", "baba", "b", "aa"}) {
    EXPECT_EQ(LookupWord(list, word), LookupWord(scanned, word)) << word;
  }
}

TEST(WordListTree, EachNodeHoldsTheLettersOfItsChildList) {
  const WordList list = Parsed(HandMadeTree());
  const std::vector<TreeNode>& tree = list.linked.nodes;
  ASSERT_EQ(tree.size(), list.nodes.size());
  auto letters = [](std::initializer_list<char> set) {
    LetterMask mask = 0;
    // Bit 1 stands for a and bit 26 for z, so {a, z} gives 0x04000002.
    for (char c : set) mask |= LetterMask{1} << (c & 31);
    return mask;
  };
  EXPECT_EQ(tree[0].children, 0u) << "record 0 stands for no children";
  EXPECT_EQ(tree[1].children, letters({'a', 'z'}));
  EXPECT_EQ(tree[2].children, letters({'b'}));
  EXPECT_EQ(tree[3].children, 0u);
  EXPECT_EQ(tree[5].children, letters({'b'})) << "a list shared by two nodes";
  EXPECT_EQ(list.linked.root.children, letters({'a', 'b'}));
  for (std::size_t i = 0; i < tree.size(); ++i) EXPECT_EQ(tree[i].value, list.nodes[i]);
}

TEST(WordListTree, TheGeneratorIndexSharesTheParsedTree) {
  const auto parsed = MakeWordList({"ab", "abc", "ba", "bab", "za", "zz", "zzz", "kat", "kater", "later"});
  const auto index = BuildWordIndex(parsed);
  // Equal addresses show that the index uses the parsed tree itself and not a copy with the same
  // contents.
  EXPECT_EQ(index->nodes.data(), parsed->linked.nodes.data());
  EXPECT_TRUE(index->ascending);
  // A list filled in by hand gets a tree of its own, the same as parsing gives.
  const auto byHand = std::make_shared<const WordList>(ScannedCopy(*parsed));
  const auto own = BuildWordIndex(byHand);
  ASSERT_EQ(own->nodes.size(), parsed->linked.nodes.size());
  for (std::size_t i = 0; i < own->nodes.size(); ++i) {
    EXPECT_EQ(own->nodes[i].value, parsed->linked.nodes[i].value);
    EXPECT_EQ(own->nodes[i].children, parsed->linked.nodes[i].children) << i;
  }
  EXPECT_EQ(own->root.children, parsed->linked.root.children);
  EXPECT_TRUE(own->ascending);
  // A null list still gives an index, with a single node.
  EXPECT_EQ(BuildWordIndex(nullptr)->nodes.size(), 1u);
}

// ---- Damaged files ---------------------------------------------------------------------------

struct DamagedFile {
  const char* name;
  Bytes bytes;
  WordListError error;
};

// Takes its own copy of the bytes, so the caller's good tree stays as it is. It overwrites without
// moving what follows: the new bytes must have the length and form of the old record, or all later
// records shift.
Bytes Replaced(Bytes bytes, std::size_t offset, std::initializer_list<std::uint8_t> with) {
  std::copy(with.begin(), with.end(), bytes.begin() + static_cast<std::ptrdiff_t>(WordListHeaderSize + offset));
  return bytes;
}

std::vector<DamagedFile> DamagedFiles() {
  const Bytes good = HandMadeTree();
  // Byte offsets after the header of the records of HandMadeTree.
  constexpr std::size_t node1 = 3, node2 = 6, node4 = 13, node5 = 17, root = 20;
  // Drops the root's third byte, leaving two bytes of a record.
  Bytes truncated = good;
  truncated.resize(truncated.size() - 1);
  Bytes truncatedLong = good;
  truncatedLong.insert(truncatedLong.end(), {0x00, 0x01, 0x00});  // a 4-byte record cut after 3
  // Each group 0F 0F 0F is a 3-byte record, so this makes exactly one record more than
  // MaxNodeCount.
  Bytes tooMany = WithHeader({});
  tooMany.resize(WordListHeaderSize + 3 * (std::size_t{MaxNodeCount} + 1), 0x0F);
  // Each case must reach its own check and no earlier one. In "list runs past the end" the root
  // bears letter 2, so the unended list that starts at record 1 passes through it as a valid b and
  // then meets the end of the file. In "list runs into the root" the root's letter is 0, so the
  // same missing flag shows up as BadLetter.
  return {
      {"empty file", {}, WordListError::NoRecords},
      {"shorter than the header", {1, 2, 3}, WordListError::NoRecords},
      {"header only", WithHeader({}), WordListError::NoRecords},
      {"last record cut short", truncated, WordListError::TruncatedRecord},
      {"4-byte record cut short", truncatedLong, WordListError::TruncatedRecord},
      {"too many records", tooMany, WordListError::TooManyNodes},
      {"child index past the end", Replaced(good, node1, {0x02, 0x07, 0x0F}), WordListError::ChildOutOfRange},
      {"child index far outside", Replaced(good, node2, {0x81, 0xFF, 0x0D, 0xFF}), WordListError::ChildOutOfRange},
      {"root index outside", Replaced(good, root, {0x00, 0x09, 0x0F}), WordListError::ChildOutOfRange},
      {"list runs past the end", WithHeader({0x00, 0x00, 0x0F, 0x41, 0x00, 0x0F, 0x02, 0x01, 0x0F}),
       WordListError::UnterminatedList},
      {"letter 0", Replaced(good, node4, {0x40, 0x00, 0x00, 0x00}), WordListError::BadLetter},
      {"letter 27", Replaced(good, node4, {0x5B, 0x00, 0x00, 0x00}), WordListError::BadLetter},
      {"letter 31 in the first list", Replaced(good, node1, {0x1F, 0x04, 0x0F}), WordListError::BadLetter},
      {"list runs into the root", Replaced(good, node5, {0x41, 0x03, 0x0F}), WordListError::BadLetter},
      {"letter twice in a list", Replaced(good, node4, {0x41, 0x00, 0x00, 0x00}), WordListError::DuplicateLetter},
  };
}

TEST(WordListDamage, EveryDamagedFileIsRefused) {
  for (const DamagedFile& damaged : DamagedFiles()) {
    SCOPED_TRACE(damaged.name);
    // Filled anew for each case, so that an empty list afterwards is the work of the refusal.
    WordList list = *MakeWordList({"kat"});  // a refused file must leave nothing behind
    EXPECT_EQ(ParseWordList(damaged.bytes, list), damaged.error) << WordListErrorText(damaged.error);
    EXPECT_TRUE(list.nodes.empty());
    EXPECT_FALSE(LookupWord(list, "kat"));
  }
}

TEST(WordListDamage, ErrorTextsAreDistinct) {
  const WordListError all[] = {WordListError::None,           WordListError::CannotOpen,      WordListError::NoRecords,
                               WordListError::TruncatedRecord, WordListError::TooManyNodes,    WordListError::ChildOutOfRange,
                               WordListError::UnterminatedList, WordListError::BadLetter,      WordListError::DuplicateLetter};
  for (WordListError a : all) {
    for (WordListError b : all) {
      if (a != b) {
        EXPECT_STRNE(WordListErrorText(a), WordListErrorText(b));
      }
    }
  }
}

// ---- Loading from disk -----------------------------------------------------------------------

class WordListFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time apart, the serial number the
    // tests within one process.
    static std::atomic<int> serial{0};
    folder_ = std::filesystem::temp_directory_path() /
              ("rasterbok-wordlist-" + std::to_string(::getpid()) + "-" + std::to_string(serial++));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path Write(const std::string& name, const Bytes& bytes) {
    const std::filesystem::path path = folder_ / name;
    // The stream is a temporary that ends with this statement, so the file is flushed and closed
    // before its path is returned. Binary mode keeps bytes of value 0x0A as they are on every
    // system.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  std::filesystem::path folder_;
};

TEST_F(WordListFile, LoadsWhatParseReads) {
  WordList list;
  ASSERT_EQ(LoadWordList(Write("comp.trie", HandMadeTree()), list), WordListError::None);
  EXPECT_EQ(list.nodes, Parsed(HandMadeTree()).nodes);
  EXPECT_TRUE(LookupWord(list, "bab"));
}

TEST_F(WordListFile, MissingFolderAndDamagedFilesAreReported) {
  WordList list;
  EXPECT_EQ(LoadWordList(folder_ / "absent.trie", list), WordListError::CannotOpen);
  // Linux lets a folder be opened for reading and fails only at the read, so this must not pass
  // for an empty file, which is NoRecords.
  EXPECT_EQ(LoadWordList(folder_, list), WordListError::CannotOpen);
  Bytes truncated = HandMadeTree();
  truncated.resize(truncated.size() - 1);
  EXPECT_EQ(LoadWordList(Write("cut.trie", truncated), list), WordListError::TruncatedRecord);
  EXPECT_TRUE(list.nodes.empty());
}

TEST_F(WordListFile, HugeFileIsRefusedBeforeReading) {
  const std::filesystem::path path = Write("huge.trie", {});
  // 2^32 bytes is also the first size that becomes 0 when cut to 32 bits, which would make the
  // file look empty.
  std::filesystem::resize_file(path, std::uintmax_t{1} << 32);  // sparse: no disk space used
  WordList list;
  EXPECT_EQ(LoadWordList(path, list), WordListError::TooManyNodes);
}

}  // namespace
}  // namespace rasterbok
