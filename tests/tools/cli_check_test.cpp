#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/tools/cli_fixture.h"

namespace rasterbok::testing {
namespace {

using ::testing::HasSubstr;

TEST_F(CliTest, CheckAnswersEachWordAndFailsWhenOneIsMissing) {
  const ProcessResult found = Run({"check", "KAT", "werkje"});
  EXPECT_EQ(found.exitStatus, 0);
  EXPECT_EQ(found.out, "KAT: Woord staat in de woordenlijst\nwerkje: Woord staat in de woordenlijst\n");
  EXPECT_EQ(found.err, "");

  // A prefix of a word, a word with more letters, and characters whose low bits spell a word
  // ("a!" would read as AA) are not in the list.
  const ProcessResult missing = Run({"check", "kat", "WER", "katjes", "a!", "zee"});
  EXPECT_EQ(missing.exitStatus, 1);
  EXPECT_EQ(missing.out,
            "kat: Woord staat in de woordenlijst\n"
            "WER: Woord staat NIET in de woordenlijst\n"
            "katjes: Woord staat NIET in de woordenlijst\n"
            "a!: Woord staat NIET in de woordenlijst\n"
            "zee: Woord staat in de woordenlijst\n");
}

TEST_F(CliTest, CheckFindsTheWordListByTheProgramFolderRule) {
  // --trie first, then RASTERBOK_HOME, then ~/Rasterbok.
  WriteTrie(folder / "other.trie", {"boom"});
  EXPECT_EQ(Run({"check", "--trie", "other.trie", "boom"}).exitStatus, 0);
  EXPECT_EQ(Run({"--trie=other.trie", "check", "kat"}).exitStatus, 1);

  std::filesystem::create_directory(folder / "Rasterbok");
  WriteTrie(folder / "Rasterbok" / "comp.trie", {"huis"});
  const ProcessResult fromHome = Run({"check", "huis"}, {{"RASTERBOK_HOME", std::nullopt}, {"HOME", folder.string()}});
  EXPECT_EQ(fromHome.exitStatus, 0) << fromHome.err;
  EXPECT_EQ(Run({"check", "huis"}, {{"RASTERBOK_HOME", ""}, {"HOME", folder.string()}}).exitStatus, 0);
}

// The tool copied to root/usr/bin, as a package unpacked there has it.
std::filesystem::path CopyOfTheTool(const std::filesystem::path& root) {
  std::filesystem::create_directories(root / "usr/bin");
  std::filesystem::copy_file(RASTERBOK_CLI, root / "usr/bin/rasterbok-cli");
  return root / "usr/bin/rasterbok-cli";
}

TEST_F(CliTest, WithoutAListInTheProgramFolderThePackagedListOrTheBuildsIsTaken) {
  std::filesystem::remove(home / "comp.trie");
  const std::filesystem::path tool = CopyOfTheTool(folder / "root");
  std::filesystem::create_directories(folder / "root/usr/share/rasterbok");
  WriteTrie(folder / "root/usr/share/rasterbok/comp.trie", {"huis", "tuin"});
  const ProcessResult packaged = RunProcess(tool.string(), {"check", "tuin"}, {folder, {{"RASTERBOK_HOME", home.string()}}});
  EXPECT_EQ(packaged.exitStatus, 0) << packaged.err;
  EXPECT_EQ(packaged.out, "tuin: Woord staat in de woordenlijst\n");

  // The program folder's own list comes first.
  WriteTrie(home / "comp.trie", {"kat"});
  EXPECT_EQ(RunProcess(tool.string(), {"check", "tuin"}, {folder, {{"RASTERBOK_HOME", home.string()}}}).exitStatus, 1);
  std::filesystem::remove(home / "comp.trie");

  // The tool of the build tree takes the Dutch list the build made.
  const ProcessResult build = Run({"check", "huis", "kwispelt"});
  EXPECT_EQ(build.exitStatus, 0) << build.err;
}

TEST_F(CliTest, MissingOrDamagedWordListIsStatusTwo) {
  std::filesystem::remove(home / "comp.trie");
  // A tool with neither a packaged list beside it nor a build's list.
  const std::filesystem::path tool = CopyOfTheTool(folder / "elsewhere");
  const ProcessResult missing = RunProcess(tool.string(), {"check", "kat"}, {folder, {{"RASTERBOK_HOME", home.string()}}});
  EXPECT_EQ(missing.exitStatus, 2);
  EXPECT_EQ(missing.out, "");
  EXPECT_THAT(missing.err, HasSubstr("kan de woordenlijst " + (home / "comp.trie").string() + " niet openen"));

  WriteFile(home / "comp.trie", std::string("12345678\x01\x02", 10));  // ends inside a record
  const ProcessResult damaged = Run({"check", "kat"});
  EXPECT_EQ(damaged.exitStatus, 2);
  EXPECT_EQ(damaged.out, "");
  EXPECT_THAT(damaged.err, HasSubstr("is beschadigd"));
  EXPECT_EQ(Lines(damaged.err).size(), 1u);

  // Damage that only the checksum beside the list shows, and a list of zeros.
  const std::string trie = (home / "comp.trie").string();
  WriteTrie(home / "comp.trie", {"kat"});
  WriteFile(home / "comp.trie.sha256", std::string(64, 'a') + "  comp.trie\n");
  EXPECT_EQ(Run({"check", "kat"}).err,
            "rasterbok-cli: de woordenlijst " + trie + " is beschadigd: de controlesom ernaast klopt niet\n");
  std::filesystem::remove(home / "comp.trie.sha256");
  WriteFile(home / "comp.trie", std::string(8 + 4 * 50, '\0'));
  EXPECT_EQ(Run({"check", "kat"}).err, "rasterbok-cli: de woordenlijst " + trie + " is beschadigd: er staat geen enkel woord in\n");
}

}  // namespace
}  // namespace rasterbok::testing
