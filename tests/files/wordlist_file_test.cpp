// Loading a word list file: a list whose checksum file names other bytes, and a list without a
// single word, are refused; a list without checksum file loads as it is.
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/sha256.h"
#include "engine/wordlist.h"
#include "files/wordlist_file.h"
#include "tests/support/temp_folder.h"
#include "tools/trie_builder.h"

namespace rasterbok {
namespace {

std::string AsText(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

class WordListChecksum : public ::testing::Test {
 protected:
  WordListChecksum() : image_(BuildTrieFile({"kat", "kater", "poes"})) {}

  WordListError Load(const std::string& listBytes) {
    folder_.Write("comp.trie", listBytes);
    WordList list;
    const WordListError error = LoadWordList(folder_ / "comp.trie", list);
    if (error != WordListError::None) {
      EXPECT_TRUE(list.nodes.empty());
    }
    return error;
  }

  std::vector<std::uint8_t> image_;
  TempFolder folder_;
};

TEST_F(WordListChecksum, AMatchingOrMissingChecksumLoads) {
  EXPECT_EQ(Load(AsText(image_)), WordListError::None);
  folder_.Write("comp.trie.sha256", Sha256SumLine(image_, "comp.trie"));
  EXPECT_EQ(Load(AsText(image_)), WordListError::None);
}

TEST_F(WordListChecksum, DamageThatTheFormatCannotSeeIsFoundByTheChecksum) {
  auto flipped = [this](std::size_t at) {
    std::string damaged = AsText(image_);
    damaged[at] = static_cast<char>(damaged[at] ^ 0x01);
    return damaged;
  };
  int loadedUnseen = 0;
  for (std::size_t at = 0; at < image_.size(); ++at) loadedUnseen += Load(flipped(at)) == WordListError::None;
  EXPECT_GT(loadedUnseen, 0) << "some one-bit damage still reads as a plausible list";

  folder_.Write("comp.trie.sha256", Sha256SumLine(image_, "comp.trie"));
  for (std::size_t at = 0; at < image_.size(); ++at) EXPECT_EQ(Load(flipped(at)), WordListError::ChecksumMismatch) << at;
}

TEST_F(WordListChecksum, ZerosAreRefusedWithOrWithoutChecksum) {
  // Sound records in form (ten 4-byte records), none of which spells a word.
  const std::string zeros(WordListHeaderSize + 4 * 10, '\0');
  EXPECT_EQ(Load(zeros), WordListError::NoWords);
  folder_.Write("comp.trie.sha256", Sha256SumLine(std::span(reinterpret_cast<const std::uint8_t*>(zeros.data()),
                                                            zeros.size()),
                                                  "comp.trie"));
  EXPECT_EQ(Load(zeros), WordListError::NoWords);
}

// The letter tables beside the list are read only when asked for, and none where there is no
// file of them to read.
TEST_F(WordListChecksum, TheLetterTablesBesideTheListAreReadWhenAsked) {
  folder_.Write("comp.trie", AsText(image_));
  WordList list;
  ASSERT_EQ(LoadWordList(folder_ / "comp.trie", list), WordListError::None);
  ASSERT_TRUE(list.letterTable);
  EXPECT_TRUE(list.letterTable().empty());
  folder_.Write("comp.trie.letters", "tabellen");
  EXPECT_EQ(AsText(list.letterTable()), "tabellen");
  std::filesystem::remove(folder_ / "comp.trie.letters");
  std::filesystem::create_directory(folder_ / "comp.trie.letters");
  EXPECT_TRUE(list.letterTable().empty());
}

TEST_F(WordListChecksum, AChecksumFileThatCannotBeReadDoesNotMatch) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no named pipe in a folder of files (mkfifo)";
#else
  ASSERT_EQ(mkfifo((folder_ / "comp.trie.sha256").c_str(), 0600), 0);  // would block a reader
#endif
  EXPECT_EQ(Load(AsText(image_)), WordListError::ChecksumMismatch);
  std::filesystem::remove(folder_ / "comp.trie.sha256");
  folder_.Write("comp.trie.sha256", "kapot\n");
  EXPECT_EQ(Load(AsText(image_)), WordListError::ChecksumMismatch);
}

}  // namespace
}  // namespace rasterbok
