#include "engine/long_word_letters.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/basics.h"
#include "tests/support/wordlists.h"

namespace rasterbok {
namespace {

LetterBag BagOf(const std::string& letters) {
  LetterBag bag;
  for (char c : letters) bag.Add(static_cast<unsigned>(c - 'a' + 1));
  return bag;
}

// A list with words of the kept lengths, one too short and one too long to be kept.
class LongWordLettersTest : public ::testing::Test {
 protected:
  std::shared_ptr<const WordIndex> index_ =
      BuildWordIndex(MakeWordList({"kapster", "rekenaar", "zwaluwen", "abc", "overwinningen"}));
  const LongWordLetters& words_ = LongWordLettersOf(*index_);
};

TEST_F(LongWordLettersTest, KnowsTheBagsOfItsWordsInAnyOrderAndNoOthers) {
  EXPECT_EQ(words_.Bags(), 3u);
  for (const char* bag : {"kapster", "retskap", "aaeeknrr", "zwaluwen"}) EXPECT_TRUE(words_.MayBeWord(BagOf(bag))) << bag;
  // One letter changed, one more, one less: no word has those letters.
  for (const char* bag : {"kapstes", "kapsterr", "aaeeknr", "zwaluwenn"}) EXPECT_FALSE(words_.MayBeWord(BagOf(bag))) << bag;
  // Bags of lengths not kept may always be words.
  for (const char* bag : {"xyz", "qqqqqq", "qqqqqqqqqqq", "overwinningen"}) EXPECT_TRUE(words_.MayBeWord(BagOf(bag))) << bag;
}

TEST_F(LongWordLettersTest, BlanksMayBeAnyLetter) {
  struct Case {
    const char* letters;
    int blanks;
    bool mayBeWord;
  };
  for (const Case& c : {Case{"kapste", 1, true}, Case{"psterk", 1, true}, Case{"kapstx", 1, false},
                        Case{"kapst", 2, true}, Case{"rekaar", 2, true}, Case{"zzzzz", 2, false},
                        Case{"kapster", 0, true}, Case{"abc", 2, true}}) {
    EXPECT_EQ(words_.MayBeWordWithMore(BagOf(c.letters), c.blanks), c.mayBeWord) << c.letters << " + " << c.blanks;
  }
}

// Every letter of a kept word, at every place and in both halves of the bag, may be the blank's
// (and every two of its letters the two blanks').
TEST_F(LongWordLettersTest, AKeptWordLessAnyOfItsLettersIsAWordWithThatManyBlanks) {
  for (const std::string word : {"kapster", "rekenaar", "zwaluwen"}) {
    for (std::size_t i = 0; i < word.size(); ++i) {
      std::string less = word;
      less.erase(i, 1);
      EXPECT_TRUE(words_.MayBeWordWithMore(BagOf(less), 1)) << less;
      for (std::size_t j = i; j < less.size(); ++j) {
        std::string fewer = less;
        fewer.erase(j, 1);
        EXPECT_TRUE(words_.MayBeWordWithMore(BagOf(fewer), 2)) << fewer;
      }
    }
  }
}

// The words of a bag, up to fifteen letters, each with its first letters packed at their places.
TEST_F(LongWordLettersTest, HandsTheWordsOfABagWithTheirLettersInPlace) {
  const auto wordsOf = [&](const char* letters) {
    std::vector<std::string> found;
    const bool any = words_.AnyWord(BagOf(letters), [&](std::uint64_t packed) {
      std::string word;
      for (int i = 0; i < LongWordLetters::PackedLetters && (packed >> (5 * i) & 31u) != 0; ++i) {
        word += static_cast<char>('a' - 1 + (packed >> (5 * i) & 31u));
      }
      found.push_back(word);
      return false;
    });
    EXPECT_FALSE(any) << letters;
    return found;
  };
  EXPECT_EQ(wordsOf("retskap"), std::vector<std::string>{"kapster"});
  EXPECT_EQ(wordsOf("nnnnegiivorwe"), std::vector<std::string>{"overwinninge"});
  EXPECT_TRUE(wordsOf("kapstes").empty());
  EXPECT_TRUE(words_.AnyWord(BagOf("rekenaar"), [](std::uint64_t packed) {
    return packed == (LongWordLetters::PackedLetter('r' - 'a' + 1, 0) | LongWordLetters::PackedLetter('e' - 'a' + 1, 1) |
                      LongWordLetters::PackedLetter('k' - 'a' + 1, 2) | LongWordLetters::PackedLetter('e' - 'a' + 1, 3) |
                      LongWordLetters::PackedLetter('n' - 'a' + 1, 4) | LongWordLetters::PackedLetter('a' - 'a' + 1, 5) |
                      LongWordLetters::PackedLetter('a' - 'a' + 1, 6) | LongWordLetters::PackedLetter('r' - 'a' + 1, 7));
  }));
  // Bags of lengths not kept may be any word's.
  for (const char* letters : {"abc", "abcdefghijklmnop"}) {
    EXPECT_TRUE(words_.AnyWord(BagOf(letters), [](std::uint64_t) { return false; })) << letters;
  }
}

// The tables kept as bytes beside the list (comp.trie.letters) are taken again only for that very
// list and only whole; otherwise the tables are made from the words, with the same answers.
TEST_F(LongWordLettersTest, TablesKeptAsBytesAreTakenOnlyForTheirListAndWhole) {
  const std::vector<std::uint8_t> bytes = words_.Bytes(*index_);
  const auto expectAnswersOfTheWords = [](const LongWordLetters& tables, const std::string& label) {
    EXPECT_EQ(tables.Bags(), 3u) << label;
    for (const char* bag : {"retskap", "aaeeknrr", "zwaluwen"}) EXPECT_TRUE(tables.MayBeWord(BagOf(bag))) << label << bag;
    for (const char* bag : {"kapstes", "zwaluwenn"}) EXPECT_FALSE(tables.MayBeWord(BagOf(bag))) << label << bag;
    EXPECT_TRUE(tables.MayBeWordWithMore(BagOf("rekaar"), 2)) << label;
    EXPECT_FALSE(tables.MayBeWordWithMore(BagOf("zzzzz"), 2)) << label;
    EXPECT_TRUE(tables.AnyWord(BagOf("retskap"), [](std::uint64_t) { return true; })) << label;
    EXPECT_FALSE(tables.AnyWord(BagOf("kapstes"), [](std::uint64_t) { return true; })) << label;
  };
  const auto taken = LongWordLetters::FromBytes(bytes, *index_);
  ASSERT_NE(taken, nullptr);
  expectAnswersOfTheWords(*taken, "taken: ");
  EXPECT_EQ(taken->Bytes(*index_), bytes);

  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> refused;
  refused.push_back({"empty", {}});
  refused.push_back({"cut short", {bytes.begin(), bytes.end() - 8}});
  refused.push_back({"one byte more", bytes});
  refused.back().second.push_back(0);
  for (const std::size_t at : {std::size_t{0}, std::size_t{9}, std::size_t{40}, bytes.size() / 2, bytes.size() - 1}) {
    refused.push_back({"byte " + std::to_string(at) + " changed", bytes});
    refused.back().second[at] ^= 0x20;
  }
  for (const auto& [label, damaged] : refused) EXPECT_EQ(LongWordLetters::FromBytes(damaged, *index_), nullptr) << label;
  // Another list's tables.
  const auto other = BuildWordIndex(MakeWordList({"kapster", "rekenaar", "zwaluwen", "abd", "overwinningen"}));
  EXPECT_EQ(LongWordLetters::FromBytes(bytes, *other), nullptr);

  // Through the list: taken when whole, made anew when damaged.
  for (const bool damage : {false, true}) {
    auto list = std::make_shared<WordList>(*MakeWordList({"kapster", "rekenaar", "zwaluwen", "abc", "overwinningen"}));
    std::vector<std::uint8_t> kept = bytes;
    if (damage) kept[bytes.size() / 3] ^= 1;
    int asked = 0;
    list->letterTable = [&asked, kept] {
      ++asked;
      return kept;
    };
    const auto withTables = BuildWordIndex(list);
    EXPECT_EQ(asked, 0) << "asked before they were needed";
    expectAnswersOfTheWords(LongWordLettersOf(*withTables), damage ? "damaged: " : "whole: ");
    LongWordLettersOf(*withTables);
    EXPECT_EQ(asked, 1);
  }
}

TEST(LongWordLetters, AnEmptyListSpellsNoLongWord) {
  const auto index = BuildWordIndex(nullptr);
  const LongWordLetters& words = LongWordLettersOf(*index);
  EXPECT_FALSE(words.MayBeWord(BagOf("kapster")));
  EXPECT_FALSE(words.MayBeWordWithMore(BagOf("kapst"), 2));
  EXPECT_FALSE(words.AnyWord(BagOf("kapster"), [](std::uint64_t) { return true; }));
  // Made once per index.
  EXPECT_EQ(&LongWordLettersOf(*index), &words);
}

}  // namespace
}  // namespace rasterbok
