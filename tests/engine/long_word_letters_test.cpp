#include "engine/long_word_letters.h"

#include <string>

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

TEST(LongWordLetters, AnEmptyListSpellsNoLongWord) {
  const auto index = BuildWordIndex(nullptr);
  const LongWordLetters& words = LongWordLettersOf(*index);
  EXPECT_FALSE(words.MayBeWord(BagOf("kapster")));
  EXPECT_FALSE(words.MayBeWordWithMore(BagOf("kapst"), 2));
  // Made once per index.
  EXPECT_EQ(&LongWordLettersOf(*index), &words);
}

}  // namespace
}  // namespace rasterbok
