// Loading a word list file: a list whose checksum file names other bytes, and a list without a
// single word, are refused as damaged; a list without checksum file loads as it is; a list or
// checksum file that cannot be read is told with its reason.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/sha256.h"
#include "engine/wordlist.h"
#include "files/failure_reason.h"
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

TEST_F(WordListChecksum, AChecksumFileThatDoesNotNameTheBytesIsDamage) {
  folder_.Write("comp.trie.sha256", "kapot\n");
  EXPECT_EQ(Load(AsText(image_)), WordListError::ChecksumMismatch);
}

#ifndef _WIN32
// What lies where the list or its checksum file is expected, and what the loader makes of it: a
// file that cannot be read is named with its reason, never called damage, and nothing waits for
// a pipe's writer. Files without permission need an unprivileged user (root reads them): those
// rows skip themselves under root and run as a user in WordListFilesAsUser_files_tests.
struct WordListFileCase {
  const char* name;
  const char* file;  // "comp.trie" or "comp.trie.sha256"
  enum Setup { Permissionless, Folder, Pipe, DanglingLink, Missing, Truncated } setup;
  WordListError error;
  bool checksumUnreadable;
  const char* reason;  // FailureReason of the error code, with CannotOpen
};

const WordListFileCase WordListFileTable[] = {
    {"ChecksumWithoutPermission", "comp.trie.sha256", WordListFileCase::Permissionless, WordListError::CannotOpen,
     true, "geen toegang"},
    {"ChecksumFolder", "comp.trie.sha256", WordListFileCase::Folder, WordListError::CannotOpen, true, "is een map"},
    {"ChecksumPipe", "comp.trie.sha256", WordListFileCase::Pipe, WordListError::CannotOpen, true,
     "geen gewoon bestand"},
    {"ChecksumDanglingLink", "comp.trie.sha256", WordListFileCase::DanglingLink, WordListError::CannotOpen, true,
     "koppeling naar iets dat niet bestaat"},
    {"ListWithoutPermission", "comp.trie", WordListFileCase::Permissionless, WordListError::CannotOpen, false,
     "geen toegang"},
    {"ListFolder", "comp.trie", WordListFileCase::Folder, WordListError::CannotOpen, false, "is een map"},
    {"ListPipe", "comp.trie", WordListFileCase::Pipe, WordListError::CannotOpen, false, "geen gewoon bestand"},
    {"ListDanglingLink", "comp.trie", WordListFileCase::DanglingLink, WordListError::CannotOpen, false,
     "koppeling naar iets dat niet bestaat"},
    {"ListMissing", "comp.trie", WordListFileCase::Missing, WordListError::CannotOpen, false,
     "bestand of map bestaat niet"},
    {"ListTruncated", "comp.trie", WordListFileCase::Truncated, WordListError::TruncatedRecord, false, ""},
};

void PrintTo(const WordListFileCase& row, std::ostream* out) { *out << row.name; }

class WordListFileCases : public ::testing::TestWithParam<WordListFileCase> {};

TEST_P(WordListFileCases, AreToldAsTheTableSays) {
  const WordListFileCase& row = GetParam();
  TempFolder folder;
  const std::vector<std::uint8_t> image = BuildTrieFile({"kat", "kater", "poes"});
  folder.Write("comp.trie", AsText(image));
  const std::filesystem::path file = folder / row.file;
  std::filesystem::remove(file);
  switch (row.setup) {
    case WordListFileCase::Permissionless:
      folder.Write(row.file, std::string(row.file) == "comp.trie" ? AsText(image) : Sha256SumLine(image, "comp.trie"));
      std::filesystem::permissions(file, std::filesystem::perms::none);
      if (std::ifstream(file)) GTEST_SKIP() << "files without permission are read here (run as root)";
      break;
    case WordListFileCase::Folder: std::filesystem::create_directory(file); break;
    case WordListFileCase::Pipe: ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); break;
    case WordListFileCase::DanglingLink: std::filesystem::create_symlink(folder / "gone", file); break;
    case WordListFileCase::Missing: break;
    case WordListFileCase::Truncated: folder.Write(row.file, AsText(image).substr(0, image.size() - 1)); break;
  }
  WordList list;
  const WordListLoad load = LoadWordListFile(folder / "comp.trie", list);
  EXPECT_EQ(load.error, row.error);
  EXPECT_EQ(load.checksumUnreadable, row.checksumUnreadable);
  EXPECT_EQ(load.error == WordListError::CannotOpen ? FailureReason(load.reason) : "", row.reason);
  EXPECT_TRUE(list.nodes.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, WordListFileCases, ::testing::ValuesIn(WordListFileTable),
                         [](const ::testing::TestParamInfo<WordListFileCase>& info) { return info.param.name; });
#endif

}  // namespace
}  // namespace rasterbok
