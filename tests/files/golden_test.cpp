// Every output of one real game, compared byte for byte with the files checked in, so that any
// change to a template or a field shows here.
//
// The game (tests/fixtures/games/dutch_2011.txt) was dealt from seed 2011 with the Dutch word list,
// the top move laid each turn except turns 4, 9 and 15, where the fifth best was laid; it has 22
// turns, blanks, vertical words and tied top moves. After an intended change of the output, run
// the test with RASTERBOK_UPDATE_GOLDEN=1 to rewrite tests/fixtures/golden/dutch_2011, and review
// the difference before committing it.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/game_file.h"
#include "tests/files/files_test_util.h"

namespace rasterbok {
namespace {

using files_test::FolderEntries;
using files_test::ReadBytes;
using files_test::TempFolder;

const std::filesystem::path kFixtures = RASTERBOK_TEST_FIXTURES;
const std::filesystem::path kGame = kFixtures / "games" / "dutch_2011.txt";
const std::filesystem::path kGolden = kFixtures / "golden" / "dutch_2011";

// Where two texts first differ, with the line of each around that place.
std::string FirstDifference(const std::string& actual, const std::string& expected) {
  std::size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  auto lineAround = [at](const std::string& text) {
    const std::size_t start = text.rfind('\n', at == 0 ? 0 : at - 1);
    const std::size_t from = start == std::string::npos ? 0 : start + 1;
    return text.substr(from, text.find('\n', at) - from);
  };
  return "first difference at byte " + std::to_string(at) + "\n  written:  " + lineAround(actual) +
         "\n  expected: " + lineAround(expected);
}

TEST(GoldenFiles, EveryOutputOfARealGame) {
  GameState state = files_test::NewState(DutchWordList());
  const Settings settings;
  ASSERT_EQ(LoadGame(state, settings, kGame), 0);
  ASSERT_EQ(state.turns[21].word, "MEIEREN");

  TempFolder folder;
  for (const char* name : {"partij.txt", "partij.max", "partij.html", "partij.htm"}) {
    ASSERT_EQ(SaveGame(state, settings, folder / name, false), 0) << name;
  }
  // The game file reads back as it was written: it is the fixture itself.
  EXPECT_EQ(ReadBytes(folder / "partij.txt"), ReadBytes(kGame));
  std::filesystem::remove(folder / "partij.txt");

  if (std::getenv("RASTERBOK_UPDATE_GOLDEN")) {
    std::filesystem::remove_all(kGolden);
    std::filesystem::create_directories(kGolden);
    for (const std::string& name : FolderEntries(folder.Path())) std::filesystem::copy_file(folder / name, kGolden / name);
  }
  std::vector<std::string> expected = {"partij.htm", "partij.html", "partij.max"};
  for (int k = 1; k <= 22; ++k) expected.push_back("partij" + std::to_string(k) + ".htm");
  std::sort(expected.begin(), expected.end());
  ASSERT_EQ(FolderEntries(folder.Path()), expected);
  ASSERT_EQ(FolderEntries(kGolden), expected);
  for (const std::string& name : expected) {
    const std::string written = ReadBytes(folder / name);
    const std::string golden = ReadBytes(kGolden / name);
    EXPECT_TRUE(written == golden) << name << ": " << FirstDifference(written, golden);
  }
}

}  // namespace
}  // namespace rasterbok
