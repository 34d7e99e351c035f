// Runs the built rasterbok-cli in a fresh folder per test: <folder>/home is the program folder
// (RASTERBOK_HOME) with a small comp.trie, and <folder> is the working directory.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/run_process.h"

namespace rasterbok::testing {

// A comp.trie image of words (letters only, case ignored), every node in a 4-byte record.
inline std::vector<std::uint8_t> SmallTrieFile(const std::vector<std::string>& words) {
  struct TreeNode {
    std::map<char, int> children;
    bool endOfWord = false;
  };
  std::vector<TreeNode> tree(1);
  for (const std::string& word : words) {
    int at = 0;
    for (char c : word) {
      const char letter = static_cast<char>(c & ~32);
      auto found = tree[at].children.find(letter);
      if (found == tree[at].children.end()) {
        tree.push_back({});
        found = tree[at].children.emplace(letter, static_cast<int>(tree.size()) - 1).first;
      }
      at = found->second;
    }
    tree[at].endOfWord = true;
  }
  std::vector<std::uint32_t> nodes{0};  // record 0 is never reached
  auto place = [&](auto& self, int at) -> std::uint32_t {
    if (tree[at].children.empty()) return 0;
    const std::uint32_t first = static_cast<std::uint32_t>(nodes.size());
    nodes.resize(nodes.size() + tree[at].children.size());
    std::uint32_t index = first;
    for (const auto& [letter, child] : tree[at].children) {
      const bool last = index == first + tree[at].children.size() - 1;
      const std::uint32_t firstChild = self(self, child);
      nodes[index++] = static_cast<std::uint32_t>(letter & 31) | (tree[child].endOfWord ? 64u : 0u) |
                       (last ? 128u : 0u) | (firstChild << 8);
    }
    return first;
  };
  nodes.push_back(place(place, 0) << 8);
  std::vector<std::uint8_t> bytes(8, 0);
  for (std::uint32_t v : nodes) {
    bytes.insert(bytes.end(), {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                               static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16)});
  }
  return bytes;
}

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
    std::string pattern = (std::filesystem::temp_directory_path() / "rasterbok-cli-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
    home = folder / "home";
    std::filesystem::create_directory(home);
    WriteTrie(home / "comp.trie", {"aa", "kat", "katten", "werk", "werkje", "zee"});
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  static void WriteTrie(const std::filesystem::path& path, const std::vector<std::string>& words) {
    const std::vector<std::uint8_t> bytes = SmallTrieFile(words);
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

}  // namespace rasterbok::testing
