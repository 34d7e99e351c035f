// Helpers of the game-file and export tests: a fresh folder per test, file bytes, and games
// built from lines in the game-file layout.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/analysis.h"
#include "engine/game_state.h"
#include "engine/settings.h"
#include "files/file_set.h"
#include "files/game_file.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wordlists.h"

namespace rasterbok::files_test {

using rasterbok::TempFolder;  // a folder of its own for one test, removed afterwards

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// The names in folder but the lock file that every save leaves there (file_set.h).
inline std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().filename() != FolderLockName) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A game at process start with the given word list.
inline GameState NewState(std::shared_ptr<const WordList> words, int turnCount = DefaultTurnCount) {
  GameState state;
  InitGameState(state, std::move(words), turnCount);
  return state;
}

// The game of these lines, loaded and analysed as a game file is.
inline GameState GameFromLines(const std::vector<std::string>& lines, std::shared_ptr<const WordList> words,
                               const Settings& settings = Settings{}, int turnCount = DefaultTurnCount) {
  GameState state = NewState(std::move(words), turnCount);
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  LoadGameText(state, settings, text);
  return state;
}

// Everything of a game that a writer must leave as it was.
inline void ExpectSameGame(const GameState& before, const GameState& after) {
  EXPECT_EQ(before.turnCount, after.turnCount);
  EXPECT_EQ(before.turns, after.turns);
  for (int i = 0; i < SquareCount; ++i) {
    EXPECT_EQ(before.board[i].letter, after.board[i].letter) << "square " << i;
    EXPECT_EQ(before.board[i].turnLaid, after.board[i].turnLaid) << "square " << i;
  }
  EXPECT_EQ(before.bag, after.bag);
  EXPECT_EQ(before.totalScore, after.totalScore);
  EXPECT_EQ(before.currentTurn, after.currentTurn);
  EXPECT_EQ(before.currentRackText, after.currentRackText);
  EXPECT_EQ(before.bestMoves, after.bestMoves);
  EXPECT_EQ(before.squareMoves, after.squareMoves);
  EXPECT_EQ(before.zevenzetFound, after.zevenzetFound);
}

}  // namespace rasterbok::files_test
