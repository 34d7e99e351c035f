#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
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

// The tool copied to root/usr/bin, as a package unpacked there has it.
std::filesystem::path CopyOfTheTool(const std::filesystem::path& root) {
  std::filesystem::create_directories(root / "usr/bin");
  std::filesystem::copy_file(RASTERBOK_CLI, root / "usr/bin/rasterbok-cli");
  return root / "usr/bin/rasterbok-cli";
}

TEST_F(CliTest, CheckFindsTheWordListByTheProgramFolderRule) {
  // --trie first, then RASTERBOK_HOME, then ~/Rasterbok (C:\Rasterbok on Windows).
  WriteTrie(folder / "other.trie", {"boom"});
  EXPECT_EQ(Run({"check", "--trie", "other.trie", "boom"}).exitStatus, 0);
  EXPECT_EQ(Run({"--trie=other.trie", "check", "kat"}).exitStatus, 1);

#ifdef _WIN32
  // There the program folder is C:\Rasterbok whatever HOME says; the test makes nothing there. A
  // copy of the tool away from the build, which has no list to fall back on, names what it wanted.
  if (std::filesystem::exists("C:\\Rasterbok\\comp.trie")) GTEST_SKIP() << "C:\\Rasterbok holds a word list";
  const std::filesystem::path tool = CopyOfTheTool(folder / "elsewhere");
  const ProcessResult fromHome = RunProcess(tool.string(), {"check", "huis"},
                                            {folder, {{"RASTERBOK_HOME", std::nullopt}, {"HOME", folder.string()}}});
  EXPECT_EQ(fromHome.exitStatus, 2);
  EXPECT_EQ(fromHome.err,
            "rasterbok-cli: kan de woordenlijst C:\\Rasterbok\\comp.trie niet openen (bestand of map bestaat niet)\n");
#else
  std::filesystem::create_directory(folder / "Rasterbok");
  WriteTrie(folder / "Rasterbok" / "comp.trie", {"huis"});
  const ProcessResult fromHome = Run({"check", "huis"}, {{"RASTERBOK_HOME", std::nullopt}, {"HOME", folder.string()}});
  EXPECT_EQ(fromHome.exitStatus, 0) << fromHome.err;
  EXPECT_EQ(Run({"check", "huis"}, {{"RASTERBOK_HOME", ""}, {"HOME", folder.string()}}).exitStatus, 0);
#endif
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

#ifndef _WIN32
// A list or checksum file that cannot be read is named with the reason, in one line, and never
// called damage; a link to nothing where the program folder's list belongs is refused like a
// missing list, not passed over for the build's.
TEST_F(CliTest, AWordListFileThatCannotBeReadIsNamedWithItsReason) {
  const std::string trie = (home / "comp.trie").string();
  const std::string checksum = trie + ".sha256";
  struct Case {
    const char* what;
    std::function<void()> make;
    std::string message;
  };
  const Case cases[] = {
      {"checksum folder", [&] { std::filesystem::create_directory(checksum); },
       "kan " + checksum + " niet lezen (is een map)"},
      {"checksum pipe", [&] { ASSERT_EQ(mkfifo(checksum.c_str(), 0600), 0); },
       "kan " + checksum + " niet lezen (geen gewoon bestand)"},
      {"checksum dangling link", [&] { std::filesystem::create_symlink(folder / "gone", checksum); },
       "kan " + checksum + " niet lezen (koppeling naar iets dat niet bestaat)"},
      {"list dangling link",
       [&] {
         std::filesystem::remove(trie);
         std::filesystem::create_symlink(folder / "gone", trie);
       },
       "kan de woordenlijst " + trie + " niet openen (koppeling naar iets dat niet bestaat)"},
      {"list pipe",
       [&] {
         std::filesystem::remove(trie);
         ASSERT_EQ(mkfifo(trie.c_str(), 0600), 0);
       },
       "kan de woordenlijst " + trie + " niet openen (geen gewoon bestand)"},
      {"truncated list",
       [&] {
         const std::string whole = ReadFile(trie);
         WriteFile(trie, whole.substr(0, whole.size() - 1));
       },
       "de woordenlijst " + trie + " is beschadigd: het bestand houdt op midden in een knoop"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(trie);
    std::filesystem::remove_all(checksum);
    WriteTrie(trie, {"kat"});
    c.make();
    const ProcessResult result = Run({"check", "kat"});
    EXPECT_EQ(result.exitStatus, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "rasterbok-cli: " + c.message + "\n");
  }
}

// Root reads a file without permission: run as a user in WordListFilesAsUser_tools_tests.
TEST_F(CliTest, AChecksumFileWithoutPermissionIsNamed) {
  const std::filesystem::path checksum = home / "comp.trie.sha256";
  WriteFile(checksum, std::string(64, 'a') + "  comp.trie\n");
  std::filesystem::permissions(checksum, std::filesystem::perms::none);
  if (std::ifstream(checksum)) GTEST_SKIP() << "files without permission are read here (run as root)";
  const ProcessResult result = Run({"check", "kat"});
  EXPECT_EQ(result.exitStatus, 2);
  EXPECT_EQ(result.err, "rasterbok-cli: kan " + checksum.string() + " niet lezen (geen toegang)\n");
}
#endif

}  // namespace
}  // namespace rasterbok::testing
