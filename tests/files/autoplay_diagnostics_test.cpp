// The automatic game's diagnostics of a kept rack without a move: a log line appended and the
// game's page, under resultaten of the working folder, and nothing without that folder.
#include "files/autoplay_diagnostics.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "engine/analysis.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wordlists.h"

namespace rasterbok {
namespace {

GameState SmallGame(const Settings& settings) {
  GameState state;
  InitGameState(state, MakeWordList({"kaas", "aas", "as"}));
  state.turns[0] = Turn{"KAASNET", "KAAS", 8, 8, -1, true};
  StandardRefresh(state, settings);
  return state;
}

TEST(NoMoveDiagnostics, EachKeptRackAddsALineAndAPageUnderResultaten) {
  const Settings settings;
  const GameState state = SmallGame(settings);
  TempFolder folder;
  const std::filesystem::path results = folder / "resultaten";
  std::filesystem::create_directory(results);

  WriteNoMoveDiagnostics(folder.Path(), state, settings, 5, "ZQXEEIA", 1);
  EXPECT_EQ(TempFolder::Read(results / "0trekkingen.txt"), "5\tZQXEEIA\r\n");
  EXPECT_TRUE(std::filesystem::is_regular_file(results / "NOBESTE_1.html"));

  WriteNoMoveDiagnostics(folder.Path(), state, settings, 12, "ABCDEFG", 2);
  EXPECT_EQ(TempFolder::Read(results / "0trekkingen.txt"), "5\tZQXEEIA\r\n12\tABCDEFG\r\n");
  EXPECT_EQ(TempFolder::Read(results / "NOBESTE_2.html"), TempFolder::Read(results / "NOBESTE_1.html"));
}

TEST(NoMoveDiagnostics, WithoutTheirFolderTheyAreDroppedQuietly) {
  const Settings settings;
  const GameState state = SmallGame(settings);
  TempFolder folder;
  WriteNoMoveDiagnostics(folder.Path(), state, settings, 5, "ZQXEEIA", 1);
  EXPECT_FALSE(std::filesystem::exists(folder / "resultaten"));

  // A folder where the log belongs is passed over; the page is written all the same.
  std::filesystem::create_directories(folder / "resultaten/0trekkingen.txt");
  WriteNoMoveDiagnostics(folder.Path(), state, settings, 5, "ZQXEEIA", 1);
  EXPECT_TRUE(std::filesystem::is_directory(folder / "resultaten/0trekkingen.txt"));
  EXPECT_TRUE(std::filesystem::is_regular_file(folder / "resultaten/NOBESTE_1.html"));
}

}  // namespace
}  // namespace rasterbok
