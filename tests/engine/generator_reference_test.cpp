// The real generator on random games: random racks (0, 1 or 2 blanks) analysed turn after turn,
// a random legal move laid each time. Every position must give the moves that the reference
// generator of tests/support finds from the rules alone, with the same scores, filed at their
// start squares, the best of them in the best-move list; and exactly the moves, in exactly the
// order, of the literal generator, which follows the written steps one by one.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/analysis.h"
#include "engine/generator.h"
#include "engine/word_index.h"
#include "tests/support/literal_generator.h"
#include "tests/support/reference_generator.h"
#include "tests/support/wordlists.h"
#include "tools/trie_builder.h"

namespace rasterbok {
namespace {

bool SanitizerBuild() { return std::getenv("RASTERBOK_SANITIZER_BUILD") != nullptr; }

// Cases to run: fewer in the sanitizer build, which runs many times slower.
int Cases(int normal) { return SanitizerBuild() ? std::max(1, normal / 5) : normal; }

struct Scenario {
  std::shared_ptr<const WordList> list;
  std::vector<std::string> words;
  LetterTable table;
};

std::string Describe(const std::vector<Move>& moves, std::size_t limit = 8) {
  std::ostringstream out;
  for (std::size_t i = 0; i < moves.size() && i < limit; ++i) out << "  " << MoveEntryText(moves[i]) << "\n";
  if (moves.size() > limit) out << "  ... " << moves.size() - limit << " more\n";
  return out.str();
}

// The moves in a but not in b (both sorted by ReferenceOrder).
std::vector<Move> Missing(const std::vector<Move>& a, const std::vector<Move>& b) {
  std::vector<Move> out;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out), ReferenceOrder);
  return out;
}

// The analysis just made (capacity 80) against the moves the rules allow.
void ExpectSameMoves(const GameState& state, const std::vector<Move>& expected, const std::string& where) {
  std::vector<Move> found;
  for (int square = 0; square < SquareCount; ++square) {
    for (const Move& move : state.squareMoves[square]) {
      EXPECT_EQ(SquareIndex(move.row, move.column - 'A' + 1), square) << where << MoveEntryText(move);
      found.push_back(move);
    }
  }
  std::sort(found.begin(), found.end(), ReferenceOrder);
  if (found != expected) {
    ADD_FAILURE() << where << "generator finds " << found.size() << " moves, reference " << expected.size()
                  << "\nonly the generator:\n"
                  << Describe(Missing(found, expected)) << "only the reference:\n"
                  << Describe(Missing(expected, found));
    return;
  }
  std::vector<std::int32_t> scores;
  for (const Move& move : expected) {
    if (move.score > 0) scores.push_back(move.score);
  }
  std::sort(scores.rbegin(), scores.rend());
  scores.resize(std::min<std::size_t>(scores.size(), MaxTopMoveCapacity));
  std::vector<std::int32_t> best;
  for (const Move& move : state.bestMoves) {
    best.push_back(move.score);
    EXPECT_TRUE(std::binary_search(expected.begin(), expected.end(), move, ReferenceOrder)) << where << MoveEntryText(move);
  }
  EXPECT_EQ(best, scores) << where;
}

// The analysis just made against the generator written step by step from the rules: the same
// moves in the same order, in the best-move list and in every square list.
void ExpectSameOrder(const GameState& state, const LiteralResult& literal, const std::string& where) {
  EXPECT_EQ(state.zevenzetFound, literal.zevenzetFound) << where;
  if (state.bestMoves != literal.bestMoves) {
    ADD_FAILURE() << where << "best moves differ in order or content\ngenerator:\n"
                  << Describe(state.bestMoves, 12) << "literal:\n"
                  << Describe(literal.bestMoves, 12);
  }
  for (int square = 0; square < SquareCount; ++square) {
    if (state.squareMoves[square] != literal.squareMoves[square]) {
      ADD_FAILURE() << where << "square list " << square << " differs\ngenerator:\n"
                    << Describe(state.squareMoves[square], 12) << "literal:\n"
                    << Describe(literal.squareMoves[square], 12);
      return;
    }
  }
}

// Racks drawn from the bag with a chosen number of blanks.
std::string DrawRack(const Bag& bag, int blanks, std::mt19937& random) {
  std::string letters;
  for (int k = 1; k < LetterKinds; ++k) letters.append(std::max(0, bag[k]), TileCharacter(k));
  blanks = std::min(blanks, std::max(0, bag[0]));
  if (static_cast<int>(letters.size()) < RackSize - blanks) return std::string();
  std::shuffle(letters.begin(), letters.end(), random);
  return std::string(blanks, '*') + letters.substr(0, RackSize - blanks);
}

// Plays one random game of up to maxTurns turns, comparing every position.
void PlayAndCompare(const Scenario& scenario, const ReferenceWords& reference, int maxTurns, std::mt19937& random,
                    const std::string& name) {
  GameState state;
  InitGameState(state, scenario.list, DefaultTurnCount);
  state.letterTable = scenario.table;
  Settings settings;
  settings.replaceFirstBlank = random() % 2 == 0;
  state.blankStays = random() % 4 == 0;
  int fruitlessDraws = 0;
  for (int t = 0; t < maxTurns && t < state.turnCount; ++t) {
    AnalyseTurns(state, settings);
    const std::string rack = DrawRack(state.bag, static_cast<int>(random() % 3), random);
    if (rack.empty()) return;
    state.turns[t].rack = rack;
    ASSERT_EQ(AnalyseTurns(state, settings), t);
    const std::vector<Move> expected =
        ReferenceMoves(state.board, reference, state.letterTable, state.generator.rackCounts, t == 0);
    std::ostringstream where;
    where << name << " turn " << t << " rack " << rack << ": ";
    ExpectSameMoves(state, expected, where.str());
    ExpectSameOrder(state, LiteralGenerate(state, t == 0), where.str());
    if (::testing::Test::HasFailure()) return;

    if (random() % 3 == 0) {
      // A small table, where moves displace each other all the time: the same kept moves in
      // the same order. Without square lists (capacity 1) the one kept move has the top score.
      const int capacities[] = {1, 2, 3, 7};
      state.topMoveCapacity = capacities[random() % 4];
      AnalyseTurns(state, settings);
      ExpectSameOrder(state, LiteralGenerate(state, t == 0), where.str());
      if (state.topMoveCapacity == 1) {
        for (const auto& list : state.squareMoves) EXPECT_TRUE(list.empty()) << where.str();
        std::int32_t top = 0;
        for (const Move& move : expected) top = std::max(top, move.score);
        if (top > 0) {
          ASSERT_EQ(state.bestMoves.size(), 1u) << where.str();
          EXPECT_EQ(state.bestMoves[0].score, top) << where.str();
        } else {
          EXPECT_TRUE(state.bestMoves.empty()) << where.str();
        }
      }
      state.topMoveCapacity = MaxTopMoveCapacity;
    }
    if (expected.empty()) {
      // Draw again for the same turn, a few times at most.
      if (++fruitlessDraws == 3) return;
      state.turns[t--].rack.clear();
      continue;
    }
    const Move& chosen = expected[random() % expected.size()];
    Turn& turn = state.turns[t];
    turn.word = chosen.word;
    turn.row = chosen.row;
    turn.column = chosen.column - 'A' + 1;
    turn.horizontal = chosen.horizontal;
  }
}

// A small dense list over a few letters, so that boards fill up and cross words abound, with a
// letter table holding only those letters at random values.
Scenario DenseScenario(std::mt19937& random) {
  std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::shuffle(alphabet.begin(), alphabet.end(), random);
  alphabet.resize(4 + random() % 4);
  Scenario scenario;
  const int perLength[16] = {0, 0, 14, 60, 120, 120, 90, 60, 40, 12, 8, 6, 4, 4, 3, 3};
  for (int length = 2; length <= 15; ++length) {
    for (int i = 0; i < perLength[length]; ++i) {
      std::string word;
      for (int j = 0; j < length; ++j) word += alphabet[random() % alphabet.size()];
      scenario.words.push_back(word);
    }
  }
  scenario.list = MakeWordList(scenario.words);
  scenario.table.counts[0] = 2;
  scenario.table.values[0] = random() % 5 == 0 ? 1 : 0;
  for (char c : alphabet) {
    scenario.table.counts[LetterCode(c)] = 4 + random() % 10;
    scenario.table.values[LetterCode(c)] = random() % 11;
  }
  return scenario;
}

// The same words with every list of the letter tree stored in reverse order: the generator must
// find the same moves (in the order that this stored order gives). Lists are copied one by one,
// since a list may share its records with the tail of a longer one.
std::shared_ptr<const WordList> ReversedLists(const WordList& list) {
  std::vector<Node> nodes{0};
  std::map<std::uint32_t, std::uint32_t> moved;  // first record of a list: old index to new
  std::vector<std::uint32_t> pending;
  auto place = [&](std::uint32_t start) {
    if (start == 0 || moved.count(start)) return;
    std::vector<Node> records;
    for (std::uint32_t i = start;; ++i) {
      records.push_back(list.nodes[i]);
      if (NodeLastSibling(list.nodes[i])) break;
    }
    moved[start] = static_cast<std::uint32_t>(nodes.size());
    for (std::size_t i = records.size(); i-- > 0;) nodes.push_back((records[i] & ~128u) | (i == 0 ? 128u : 0u));
    pending.push_back(moved[start]);
  };
  place(NodeFirstChild(list.root));
  while (!pending.empty()) {
    std::uint32_t i = pending.back();
    pending.pop_back();
    for (;; ++i) {
      place(NodeFirstChild(nodes[i]));
      if (NodeLastSibling(nodes[i])) break;
    }
  }
  for (Node& node : nodes) {
    if (NodeFirstChild(node) != 0) node = (node & 255u) | (moved.at(NodeFirstChild(node)) << 8);
  }
  nodes.push_back(moved.at(NodeFirstChild(list.root)) << 8);
  auto reversed = std::make_shared<WordList>();
  reversed->nodes = std::move(nodes);
  reversed->root = reversed->nodes.back();
  return reversed;
}

const std::vector<std::string>& DutchWords() {
  static const std::vector<std::string> words = ListWords(*DutchWordList());
  return words;
}

TEST(GeneratorReference, DenseSmallListsAgree) {
  std::mt19937 random(20240611);
  for (int game = 0; game < Cases(80); ++game) {
    const Scenario scenario = DenseScenario(random);
    const ReferenceWords reference(scenario.words);
    PlayAndCompare(scenario, reference, 14, random, "dense game " + std::to_string(game));
    if (HasFailure()) return;
  }
}

TEST(GeneratorReference, ListsInAnyStoredOrderAgree) {
  std::mt19937 random(99);
  for (int game = 0; game < Cases(15); ++game) {
    Scenario scenario = DenseScenario(random);
    scenario.list = ReversedLists(*scenario.list);
    ASSERT_FALSE(BuildWordIndex(scenario.list)->ascending);
    const ReferenceWords reference(scenario.words);
    PlayAndCompare(scenario, reference, 10, random, "reversed game " + std::to_string(game));
    if (HasFailure()) return;
  }
}

TEST(GeneratorReference, SampledDutchListsAgree) {
  std::mt19937 random(7);
  for (int game = 0; game < Cases(30); ++game) {
    Scenario scenario;
    // Every short word, so that the board keeps growing, and a sample of the longer ones.
    std::vector<std::string> longer;
    for (const std::string& word : DutchWords()) (word.size() <= 3 ? scenario.words : longer).push_back(word);
    std::sample(longer.begin(), longer.end(), std::back_inserter(scenario.words), 20000, random);
    scenario.list = MakeWordList(scenario.words);
    scenario.table = LetterPresetTable(LetterPreset::Nieuw);
    const ReferenceWords reference(scenario.words);
    PlayAndCompare(scenario, reference, 14, random, "sampled game " + std::to_string(game));
    if (HasFailure()) return;
  }
}

TEST(GeneratorReference, FullDutchListAgrees) {
  std::mt19937 random(1234);
  Scenario scenario{DutchWordList(), DutchWords(), LetterPresetTable(LetterPreset::Nieuw)};
  const ReferenceWords reference(scenario.words);
  for (int game = 0; game < Cases(3); ++game) {
    PlayAndCompare(scenario, reference, SanitizerBuild() ? 3 : 7, random, "Dutch game " + std::to_string(game));
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace rasterbok
