#include "tools/trie_builder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <memory>
#include <stdexcept>
#include <utility>

#include "files/wordlist_file.h"
#include "tests/support/run_process.h"
#include "engine/long_word_letters.h"
#include "engine/sha256.h"
#include "engine/word_index.h"
#include "resources/version.h"
#include "tests/support/wordlists.h"

namespace rasterbok {
namespace {

using Bytes = std::vector<std::uint8_t>;

// ---- Folding ---------------------------------------------------------------------------------

TEST(FoldWord, AccentsBecomeTheirBaseLetter) {
  const std::pair<const char*, const char*> cases[] = {
      {"kat", "kat"},
      {"café", "cafe"},
      {"ideeën", "ideeen"},
      {"één", "een"},
      {"crèmeglacé", "cremeglace"},
      {"êáàäâ", "eaaaa"},
      {"íïóöô", "iiooo"},
      {"úüûçñ", "uuucn"},
      {"ãåøýÿ", "aaoyy"},
      {"ĳsje", "ijsje"},           // the Dutch ij as one character
      {"œuvre", "oeuvre"},
      {"straße", "strasse"},
      {"æon", "aeon"},
      {"cafe\xCC\x81", "cafe"},    // e followed by a combining acute accent
      {"a\xCC\x88\xCC\x81" "b", "ab"},  // two combining accents
      {"łódź", "lodz"},
      {"şţžčř", "stzcr"},
      {"ab", "ab"},
      {"abcdefghijklmno", "abcdefghijklmno"},
      {"abcdefghijklmnö", "abcdefghijklmno"},
  };
  for (const auto& [input, folded] : cases) {
    EXPECT_EQ(FoldWord(input), std::optional<std::string>(folded)) << input;
  }
}

TEST(FoldWord, WordsTheGameCannotHoldAreDropped) {
  const char* const cases[] = {
      "",
      "a",                 // too short
      "é",                 // too short after folding
      "abcdefghijklmnop",  // 16 letters
      "abcdefghijklmnoß",  // 16 after folding
      "Amsterdam", "kaT", "Émile", "ÀÉÎ", "İstanbul", "ĲSSEL",
      "06-nummer", "100e", "zee-eend", "zo'n", "à la carte", "kat ", "kat\t",
      "x.y", "b&b", "co₂", "m²", "ðe", "þorn", "ŋa", "ŉa",
  };
  for (const char* input : cases) EXPECT_EQ(FoldWord(input), std::nullopt) << input;
}

TEST(FoldWord, InvalidUtf8IsDropped) {
  const char* const cases[] = {
      "ka\x80t",             // stray continuation byte
      "kat\xC3",             // sequence cut at the end
      "ka\xC3t",             // lead byte without continuation
      "ka\xC0\xAFt",         // overlong '/'
      "ka\xC3\xA9\xA9t",     // é with one continuation too many
      "ka\xE0\x80\xAFt",     // overlong three-byte form
      "ka\xED\xA0\x80t",     // surrogate
      "ka\xF4\x90\x80\x80t", // above U+10FFFF
      "ka\xF8\x88\x80\x80\x80t",
      "ka\xFFt",
      "\xCC\x81kat",         // a combining accent with no letter before it
      "kat\xEF\xBB\xBF",     // a byte-order mark inside a word
  };
  for (const char* input : cases) EXPECT_EQ(FoldWord(input), std::nullopt) << input;
  EXPECT_EQ(FoldWord(std::string("ka\0t", 4)), std::nullopt);
}

// ---- The file a builder makes ------------------------------------------------------------------

struct Record {
  std::size_t size;
  Node value;
};

// The records of an image in file order, decoded here independently of the engine's loader.
std::vector<Record> SplitRecords(const Bytes& image) {
  std::vector<Record> records;
  for (std::size_t at = WordListHeaderSize; at < image.size();) {
    const std::uint32_t t = image.at(at + 2);
    if (t >= 15) {
      records.push_back({3, image[at] | image[at + 1] << 8 | (t - 15) << 16});
      at += 3;
    } else {
      records.push_back({4, image[at] | image[at + 1] << 8 | std::uint32_t{image.at(at + 3)} << 16 | t << 24});
      at += 4;
    }
  }
  return records;
}

bool FitsThreeBytes(Node value) { return (value >> 24) == 0 && ((value >> 16) & 0xFF) <= 240; }

WordList Parsed(const Bytes& image) {
  WordList list;
  EXPECT_EQ(ParseWordList(image, list), WordListError::None);
  return list;
}

// Checks the promises of the builder on any image it made: the header, the filler at record 0,
// alphabetical lists ending with a lastSibling bit, and the short record wherever it fits.
void ExpectWellFormed(const Bytes& image) {
  ASSERT_GE(image.size(), WordListHeaderSize);
  EXPECT_TRUE(std::equal(image.begin(), image.begin() + WordListHeaderSize, std::begin(TrieFileHeader)));
  const std::vector<Record> records = SplitRecords(image);
  ASSERT_GE(records.size(), 2u);
  EXPECT_EQ(records.front().value, 0u);
  for (const Record& record : records) {
    EXPECT_EQ(record.size, FitsThreeBytes(record.value) ? 3u : 4u) << std::hex << record.value;
  }
  const WordList list = Parsed(image);
  std::set<std::uint32_t> lists{list.FirstList()};
  for (std::size_t i = 1; i + 1 < records.size(); ++i) {
    if (NodeHasChildren(records[i].value)) lists.insert(NodeFirstChild(records[i].value));
  }
  lists.erase(0);
  for (std::uint32_t start : lists) {
    for (std::uint32_t i = start; !NodeLastSibling(list.nodes[i]); ++i) {
      EXPECT_LT(NodeLetter(list.nodes[i]), NodeLetter(list.nodes[i + 1])) << "list at " << start;
    }
  }
}

TEST(BuildTrieFile, SmallListIsWellFormedAndAlphabetical) {
  const std::vector<std::string> words{"zon", "kat", "katten", "kater", "aa", "zo", "az", "kap"};
  const Bytes image = BuildTrieFile(words);
  ExpectWellFormed(image);
  const WordList list = Parsed(image);
  EXPECT_THAT(ListWords(list), ::testing::ElementsAre("aa", "az", "kap", "kat", "kater", "katten", "zo", "zon"));
}

TEST(BuildTrieFile, IdenticalListsAndTailsAreStoredOnce) {
  // The children of a, e and i are the same list [k].
  EXPECT_EQ(Parsed(BuildTrieFile({"bak", "bek", "bik"})).nodes.size(), 7u);  // filler, b, a e i, k, root
  // The children of b, [c], are the tail of the children of a, [b c].
  EXPECT_EQ(Parsed(BuildTrieFile({"ab", "ac", "bc"})).nodes.size(), 6u);  // filler, a b, b c, root
  const WordList tails = Parsed(BuildTrieFile({"ab", "ac", "bc"}));
  EXPECT_THAT(ListWords(tails), ::testing::ElementsAre("ab", "ac", "bc"));
  EXPECT_FALSE(LookupWord(tails, "bb"));
}

TEST(BuildTrieFile, CaseAndDuplicatesAreIgnored) {
  const WordList list = Parsed(BuildTrieFile({"Kat", "kat", "KAT", "kat"}));
  EXPECT_THAT(ListWords(list), ::testing::ElementsAre("kat"));
}

TEST(BuildTrieFile, NoWordsGiveAnEmptyButValidFile) {
  const Bytes image = BuildTrieFile({});
  ExpectWellFormed(image);
  const WordList list = Parsed(image);
  EXPECT_EQ(list.nodes.size(), 2u);
  EXPECT_FALSE(LookupWord(list, "kat"));
  EXPECT_TRUE(ListWords(list).empty());
}

TEST(BuildTrieFile, RefusesWhatIsNotAWord) {
  for (const char* word : {"a", "", "ka t", "kät", "k-t", "abcdefghijklmnop", "k4t"}) {
    EXPECT_THROW(BuildTrieFile({"kat", word}), std::invalid_argument) << word;
  }
}

// Short words over a small alphabet share many prefixes and tails, as a real list does.
std::vector<std::string> RandomWords(std::mt19937& random, std::size_t count, const std::string& alphabet) {
  std::uniform_int_distribution<std::size_t> length(MinWordLetters, 8);
  std::uniform_int_distribution<std::size_t> letter(0, alphabet.size() - 1);
  std::vector<std::string> words;
  for (std::size_t i = 0; i < count; ++i) {
    std::string word(length(random), ' ');
    for (char& c : word) c = alphabet[letter(random)];
    words.push_back(word);
  }
  return words;
}

TEST(BuildTrieFile, RoundTripOfRandomLists) {
  std::mt19937 random(2002);
  const int rounds = std::getenv("RASTERBOK_SANITIZER_BUILD") ? 5 : 20;
  for (int round = 0; round < rounds; ++round) {
    const std::vector<std::string> words = RandomWords(random, 3000, round % 2 ? "aeiknst" : "abcdefghijklmnopqrstuvwxyz");
    const Bytes image = BuildTrieFile(words);
    ExpectWellFormed(image);
    const WordList list = Parsed(image);
    std::set<std::string> expected(words.begin(), words.end());
    EXPECT_EQ(ListWords(list), std::vector<std::string>(expected.begin(), expected.end()));
    for (const std::string& word : words) ASSERT_TRUE(LookupWord(list, word)) << word;
    for (const std::string& other : RandomWords(random, 3000, "aeiknstz")) {
      ASSERT_EQ(LookupWord(list, other), expected.count(other) == 1) << other;
    }
  }
}

TEST(ListWords, RefusesATreeThatLoops) {
  // a (word) whose children are its own list: a, aa, aaa, ... without end.
  const Bytes image{'l', 'o', 'o', 'p', 0, 0, 0, 0, 0x00, 0x00, 0x0F, 0xC1, 0x01, 0x0F, 0x00, 0x01, 0x0F};
  const WordList list = Parsed(image);
  EXPECT_TRUE(LookupWord(list, "aaaa"));
  EXPECT_FALSE(IsLoopFree(list));
  bool visited = false;
  EXPECT_FALSE(ForEachWord(list, [&](std::string_view) { visited = true; }));
  EXPECT_FALSE(visited);
  EXPECT_TRUE(ListWords(list).empty());
  EXPECT_TRUE(IsLoopFree(Parsed(BuildTrieFile({"bak", "bek", "bik"}))));
}

// ---- The Dutch list ----------------------------------------------------------------------------

std::vector<std::string> FoldedDictionary() {
  std::ifstream in(RASTERBOK_DUTCH_DICTIONARY);
  std::vector<std::string> words;
  for (std::string line; std::getline(in, line);) {
    if (auto word = FoldWord(line)) words.push_back(std::move(*word));
  }
  return words;
}

TEST(DutchWordList, HoldsEveryFoldedWordInFewerRecordsThanWords) {
  std::ifstream file(RASTERBOK_DUTCH_TRIE, std::ios::binary);
  ExpectWellFormed(Bytes(std::istreambuf_iterator<char>(file), {}));  // large enough for 4-byte records
  const auto list = DutchWordList();
  const std::vector<std::string> words = FoldedDictionary();
  ASSERT_GT(words.size(), 200000u);
  for (const std::string& word : words) ASSERT_TRUE(LookupWord(*list, word)) << word;
  const std::vector<std::string> listed = ListWords(*list);
  EXPECT_LT(list->nodes.size(), listed.size());
  EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end()));
  EXPECT_EQ(listed.size(), std::set<std::string>(words.begin(), words.end()).size());

  for (const char* word : {"kat", "fiets", "ideeen", "reunie", "kwartjesvinder"}) EXPECT_TRUE(LookupWord(*list, word)) << word;
  for (const char* word : {"amsterdam", "xqzw", "katt", "fietsq"}) EXPECT_FALSE(LookupWord(*list, word)) << word;
  std::mt19937 random(7);
  const std::set<std::string> known(listed.begin(), listed.end());
  for (const std::string& other : RandomWords(random, 20000, "abcdefghijklmnopqrstuvwxyz")) {
    ASSERT_EQ(LookupWord(*list, other), known.count(other) == 1) << other;
  }
}

// ---- mktrie as a process -----------------------------------------------------------------------

class MktrieProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> serial{0};
    folder_ = std::filesystem::temp_directory_path() /
              ("rasterbok-mktrie-" + std::to_string(std::random_device()()) + "-" + std::to_string(serial++));
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::filesystem::path Write(const std::string& name, const std::string& bytes) {
    const std::filesystem::path path = folder_ / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  static std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Runs mktrie with the arguments, separated by single spaces (paths inside the test folder have
  // none), and gives its exit code; Out() and Err() give what it wrote.
  int Run(const std::string& arguments) {
    std::vector<std::string> split;
    for (std::size_t start = 0; start < arguments.size();) {
      const std::size_t end = std::min(arguments.find(' ', start), arguments.size());
      split.push_back(arguments.substr(start, end - start));
      start = end + 1;
    }
    const testing::ProcessResult result = testing::RunProcess(RASTERBOK_MKTRIE, split);
    out_ = result.out;
    err_ = result.err;
    return result.exitStatus;
  }
  std::string Out() const { return out_; }
  std::string Err() const { return err_; }

  std::filesystem::path folder_;
  std::string out_, err_;
};

TEST_F(MktrieProcess, BuildsFromADirtyListAndListsItBack) {
  std::string input = "\xEF\xBB\xBFkat\r\n";  // byte-order mark, CR LF
  input += "\n\r\n   \n";
  input += "kat\nKat\nkat  \r\n\tfiets\n";
  input += "ideeën\r\nideeen\n";
  input += "zo'n\nzee-eend\n06-nummer\nAmsterdam\nà la carte\n";
  input += "ka\xFF\xFEt\n\xC3\n\xE2\x82\n";  // invalid UTF-8
  input += std::string("nu\0l\n", 5);
  input += std::string(100000, 'x') + "\n";
  input += "a\nabcdefghijklmnop\n";
  input += "café";  // no line end at the end
  const auto source = Write("words.txt", input);
  const auto output = folder_ / "comp.trie";

  ASSERT_EQ(Run(source.string() + " " + output.string()), 0) << Err();
  EXPECT_THAT(Out(), ::testing::HasSubstr("4 verschillende woorden"));
  WordList list;
  ASSERT_EQ(LoadWordList(output, list), WordListError::None);
  EXPECT_THAT(ListWords(list), ::testing::ElementsAre("cafe", "fiets", "ideeen", "kat"));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "comp.trie.part"));

  ASSERT_EQ(Run("--list " + output.string()), 0) << Err();
  EXPECT_EQ(Out(), "cafe\nfiets\nideeen\nkat\n");
}

// The checksum beside the list is the one sha256sum writes and checks, with a line for the long
// words' letter tables, which lie beside it too and are the list's; a new run replaces all three.
TEST_F(MktrieProcess, WritesTheChecksumOfTheListBesideIt) {
  const auto output = folder_ / "comp.trie";
  Write("comp.trie.sha256", "oud\n");
  Write("comp.trie.letters", "oud\n");
  const auto asBytes = [](const std::string& text) {
    return std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  };
  for (const char* words : {"kat\npoes\nkapsters\n", "kat\nkater\nrekenaar\n"}) {
    ASSERT_EQ(Run(Write("words.txt", words).string() + " " + output.string()), 0) << Err();
    const std::string bytes = Read(output);
    const std::string letters = Read(folder_ / "comp.trie.letters");
    EXPECT_EQ(Read(folder_ / "comp.trie.sha256"),
              Sha256SumLine(asBytes(bytes), "comp.trie") + Sha256SumLine(asBytes(letters), "comp.trie.letters"));
    WordList loaded;
    ASSERT_EQ(LoadWordList(output, loaded), WordListError::None);
    ASSERT_TRUE(loaded.letterTable);
    const std::vector<std::uint8_t> table = loaded.letterTable();
    EXPECT_EQ(std::string(table.begin(), table.end()), letters);
    const auto index = BuildWordIndex(std::make_shared<const WordList>(std::move(loaded)));
    EXPECT_NE(LongWordLetters::FromBytes(table, *index), nullptr);
#ifndef _WIN32  // no sha256sum there
    const std::string check = "cd " + folder_.string() + " && sha256sum --check --status comp.trie.sha256";
    EXPECT_EQ(std::system(check.c_str()), 0);
#endif
    WordList list;
    EXPECT_EQ(LoadWordList(output, list), WordListError::None);
  }
}

TEST_F(MktrieProcess, ReportsBadUseAndBadFilesInDutchWithTheExitCodesOfTheCli) {
  EXPECT_EQ(Run(""), 2);
  EXPECT_THAT(Err(), ::testing::HasSubstr("Gebruik: mktrie"));
  EXPECT_EQ(Run("--list"), 2);
  EXPECT_EQ(Run("a b c"), 2);
  EXPECT_EQ(Run("--bogus x"), 2);
  EXPECT_EQ(Run("--help"), 0);
  EXPECT_THAT(Out(), ::testing::HasSubstr("--list BESTAND"));
  EXPECT_EQ(Run("--version"), 0);
  EXPECT_EQ(Out(), std::string("mktrie ") + RASTERBOK_PACKAGE_VERSION + " (" + VersionText + ")\n");

  // An input without a usable word is the tool's "no" (1); a file that cannot be read is an error (2).
  const auto output = folder_ / "comp.trie";
  EXPECT_EQ(Run(Write("nothing.txt", "\n\nAmsterdam\n").string() + " " + output.string()), 1);
  EXPECT_EQ(Err(), "mktrie: " + (folder_ / "nothing.txt").string() + " bevat geen bruikbaar woord\n");
  EXPECT_EQ(Run((folder_ / "absent.txt").string() + " " + output.string()), 2);
  EXPECT_EQ(Err(), "mktrie: kan " + (folder_ / "absent.txt").string() + " niet openen (bestand of map bestaat niet)\n");
  EXPECT_EQ(Run(folder_.string() + " " + output.string()), 2);
  EXPECT_EQ(Err(), "mktrie: kan " + folder_.string() + " niet lezen (is een map)\n");
  EXPECT_FALSE(std::filesystem::exists(output));
  // The output path is a folder: nothing is replaced, nothing is left behind.
  std::filesystem::create_directory(output);
  EXPECT_EQ(Run(Write("ok.txt", "kat\n").string() + " " + output.string()), 2);
  EXPECT_THAT(Err(), ::testing::HasSubstr("niet vervangen"));
  EXPECT_TRUE(std::filesystem::is_directory(output));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "comp.trie.part"));

  EXPECT_EQ(Run("--list " + (folder_ / "absent.trie").string()), 2);
  EXPECT_THAT(Err(), ::testing::HasSubstr("kan de woordenlijst"));
  EXPECT_EQ(Run("--list " + Write("cut.trie", std::string("12345678\x01\x02", 10)).string()), 2);
  EXPECT_THAT(Err(), ::testing::HasSubstr("is beschadigd: het bestand houdt op midden in een knoop"));
  EXPECT_EQ(Run("--list " + Write("loop.trie", std::string("loop\0\0\0\0\0\0\x0F\xC1\x01\x0F\0\x01\x0F", 17)).string()), 2);
  EXPECT_THAT(Err(), ::testing::HasSubstr("loopt in een kring"));
}

}  // namespace
}  // namespace rasterbok
