// Runs the built rasterbok-cli in a fresh folder per test: <folder>/home is the program folder
// (RASTERBOK_HOME) with a small comp.trie, and <folder> is the working directory.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/game_state.h"
#include "engine/settings.h"
#include "files/game_file.h"
#include "tests/support/run_process.h"
#include "tests/support/wordlists.h"
#include "tools/trie_builder.h"

namespace rasterbok::testing {

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device seed;
    folder = std::filesystem::temp_directory_path() /
             ("rasterbok-cli-" + std::to_string(seed()) + "-" + std::to_string(seed()));
    ASSERT_TRUE(std::filesystem::create_directory(folder)) << folder;
    home = folder / "home";
    std::filesystem::create_directory(home);
    WriteTrie(home / "comp.trie", {"aa", "kat", "katten", "werk", "werkje", "zee"});
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  static void WriteTrie(const std::filesystem::path& path, const std::vector<std::string>& words) {
    const std::vector<std::uint8_t> bytes = BuildTrieFile(words);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
  }

  // Runs the tool in the test's folder with RASTERBOK_HOME at its program folder, unless
  // environment says otherwise.
  ProcessResult Run(const std::vector<std::string>& args,
                    std::map<std::string, std::optional<std::string>> environment = {}) const {
    environment.try_emplace("RASTERBOK_HOME", home.string());
    return RunProcess(RASTERBOK_CLI, args, {folder, environment});
  }

  std::filesystem::path folder;
  std::filesystem::path home;
};

// The same with the Dutch word list of the build as the program folder's comp.trie, and the game
// loaded in the test's own process for comparison.
class CliDutchTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    std::filesystem::remove(home / "comp.trie");
#ifdef _WIN32
    std::filesystem::copy_file(RASTERBOK_DUTCH_TRIE, home / "comp.trie");  // links need a privilege there
#else
    std::filesystem::create_symlink(RASTERBOK_DUTCH_TRIE, home / "comp.trie");
#endif
  }

  // The game text loaded as LoadGame loads it, with the default settings unless told otherwise.
  static std::unique_ptr<GameState> Loaded(const std::string& text, const Settings& settings = {},
                                           int turnCount = DefaultTurnCount) {
    auto state = std::make_unique<GameState>();
    InitGameState(*state, DutchWordList(), turnCount);
    LoadGameText(*state, settings, text);
    return state;
  }
};

}  // namespace rasterbok::testing
