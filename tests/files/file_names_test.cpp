// Saving where Windows differs from Linux: file names outside ASCII, among them letters of the
// ANSI code page that Latin-1 does not have (Œ) and letters that neither has (ő), and a read-only
// file in the way. Tested through the save functions, whatever way they replace a file.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "files/file_output.h"
#include "files/file_set.h"
#include "files/game_file.h"
#include "files/html_export.h"
#include "tests/files/files_test_util.h"

namespace rasterbok {
namespace {

using files_test::ReadBytes;
using files_test::TempFolder;

const std::vector<std::string> ThreeTurns = {"FRWKJEE WERKJE 8 D", "HEERSTN HEERSTEN E 6", "AEINRST"};

std::filesystem::path Utf8Path(const std::string& text) { return std::u8string(text.begin(), text.end()); }

std::vector<std::string> Utf8Names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename() == FolderLockName) continue;  // the saves' lock (file_set.h)
    const std::u8string name = entry.path().filename().u8string();
    names.emplace_back(name.begin(), name.end());
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool IsReadOnly(const std::filesystem::path& path) {
  return (std::filesystem::status(path).permissions() & std::filesystem::perms::owner_write) ==
         std::filesystem::perms::none;
}

const char* const NonAsciiBases[] = {"\xC3\xA9\xC3\xA9n", "\xC5\x92uvre", "Erd\xC5\x91s \xE2\x82\xAC"};  // één, Œuvre, Erdős €

TEST(NonAsciiNames, AGameFileIsSavedAndLoadedUnderItsOwnName) {
  const GameState game = files_test::GameFromLines(ThreeTurns, DutchWordList());
  for (const std::string base : NonAsciiBases) {
    TempFolder folder;
    const std::filesystem::path path = folder.Path() / Utf8Path(base + ".txt");
    ASSERT_EQ(SaveGame(game, Settings{}, path, false), 0) << base;
    EXPECT_EQ(Utf8Names(folder.Path()), std::vector<std::string>{base + ".txt"});
    // CR LF on disk on every system.
    EXPECT_EQ(ReadBytes(path), TextModeBytes(GameText(game, Settings{}, {})));
    GameState loaded = files_test::NewState(DutchWordList());
    ASSERT_EQ(LoadGame(loaded, Settings{}, path), 0) << base;
    EXPECT_EQ(loaded.turns, game.turns);
  }
}

TEST(NonAsciiNames, TheTurnPagesCarryTheNameAndLinkToItInUtf8) {
  const GameState game = files_test::GameFromLines(ThreeTurns, DutchWordList());
  for (const std::string base : NonAsciiBases) {
    TempFolder folder;
    ASSERT_EQ(SaveGame(game, Settings{}, folder.Path() / Utf8Path(base + ".htm"), false), 0) << base;
    const std::vector<std::string> names = Utf8Names(folder.Path());
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names, (std::vector<std::string>{base + ".htm", base + "1.htm", base + "2.htm"}));
    const std::string first = ReadBytes(folder.Path() / Utf8Path(base + ".htm"));
    EXPECT_NE(first.find(EncodeLinkName(base + "1.htm")), std::string::npos) << base;
  }
}

// Saving over a file marked read-only replaces its contents and leaves the mark, on Windows as on
// Linux, where the folder and not the file decides whether a file may be replaced.
TEST(ReadOnlyTarget, TheSaveReplacesTheContentsAndKeepsTheMark) {
  const GameState game = files_test::GameFromLines(ThreeTurns, DutchWordList());
  for (const char* name : {"partij.txt", "partij.max", "partij.html", "partij.htm"}) {
    TempFolder folder;
    const std::filesystem::path path = folder / name;
    files_test::WriteBytes(path, "oud");
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read |
                                           std::filesystem::perms::others_read);
    ASSERT_TRUE(IsReadOnly(path));
#ifdef _WIN32
    if (std::ofstream(path, std::ios::binary | std::ios::app)) {
      GTEST_SKIP() << "a file marked read-only can be written here (Wine run as root), so the mark proves nothing";
    }
#endif
    ASSERT_EQ(SaveGame(game, Settings{}, path, false), 0) << name;
    EXPECT_NE(ReadBytes(path), "oud") << name;
    EXPECT_EQ(ReadBytes(path).find('\n'), ReadBytes(path).find("\r\n") + 1) << name;
    EXPECT_TRUE(IsReadOnly(path)) << name;
    const std::vector<std::string> names = Utf8Names(folder.Path());
    for (const std::string& entry : names) EXPECT_EQ(entry.find(".tmp"), std::string::npos) << entry;
    std::filesystem::permissions(path, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  }
}

}  // namespace
}  // namespace rasterbok
