// Loading the Dutch comp.trie and looking up its words.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/wordlist.h"
#include "files/wordlist_file.h"
#include "tools/trie_builder.h"

namespace rasterbok {
namespace {

WordList LoadDutch() {
  WordList list;
  if (LoadWordList(RASTERBOK_DUTCH_TRIE, list) != WordListError::None) {
    throw std::runtime_error("cannot load " RASTERBOK_DUTCH_TRIE);
  }
  return list;
}

void BM_LoadDutchWordList(benchmark::State& state) {
  for (auto _ : state) {
    WordList list;
    const WordListError error = LoadWordList(RASTERBOK_DUTCH_TRIE, list);
    if (error != WordListError::None) {
      state.SkipWithError(WordListErrorText(error));
      break;
    }
    benchmark::DoNotOptimize(list.nodes.data());
  }
}
BENCHMARK(BM_LoadDutchWordList)->Unit(benchmark::kMillisecond);

// The same without the file: decoding and checking an image already in memory.
void BM_ParseDutchWordList(benchmark::State& state) {
  std::ifstream file(RASTERBOK_DUTCH_TRIE, std::ios::binary);
  const std::vector<std::uint8_t> image(std::istreambuf_iterator<char>(file), {});
  for (auto _ : state) {
    WordList list;
    const WordListError error = ParseWordList(image, list);
    if (error != WordListError::None) {
      state.SkipWithError(WordListErrorText(error));
      break;
    }
    benchmark::DoNotOptimize(list.nodes.data());
  }
}
BENCHMARK(BM_ParseDutchWordList)->Unit(benchmark::kMillisecond);

// Words as letter codes, one after the other.
struct CodedWords {
  std::vector<std::uint8_t> codes;
  std::vector<std::uint32_t> offsets;  // word i is codes[offsets[i] .. offsets[i + 1])

  std::size_t Count() const { return offsets.size() - 1; }
  const std::uint8_t* Word(std::size_t i) const { return codes.data() + offsets[i]; }
  int Length(std::size_t i) const { return static_cast<int>(offsets[i + 1] - offsets[i]); }
};

// Every word of the list; shuffled (with a fixed seed) unless in alphabetical order.
CodedWords DutchCodes(const WordList& list, bool shuffled) {
  std::vector<std::string> words = ListWords(list);
  if (shuffled) std::shuffle(words.begin(), words.end(), std::mt19937(2002));
  CodedWords coded;
  coded.offsets.push_back(0);
  for (const std::string& word : words) {
    for (char c : word) coded.codes.push_back(static_cast<std::uint8_t>(c & 31));
    coded.offsets.push_back(static_cast<std::uint32_t>(coded.codes.size()));
  }
  return coded;
}

// One lookup of every word of the list per iteration. In random order nearly every lookup walks
// lists that are not in the core's cache (the node array is larger than L2), so this measures
// memory latency more than the scan.
void LookupAll(benchmark::State& state, bool shuffled) {
  const WordList list = LoadDutch();
  const CodedWords words = DutchCodes(list, shuffled);
  std::size_t found = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < words.Count(); ++i) found += LookupWord(list, words.Word(i), words.Length(i));
  }
  benchmark::DoNotOptimize(found);
  if (found != words.Count() * state.iterations()) state.SkipWithError("a listed word was not found");
  state.SetItemsProcessed(static_cast<std::int64_t>(words.Count() * state.iterations()));
  state.counters["words"] = static_cast<double>(words.Count());
}

void BM_LookupDutchWordsRandomOrder(benchmark::State& state) { LookupAll(state, true); }
BENCHMARK(BM_LookupDutchWordsRandomOrder)->Unit(benchmark::kMillisecond);

void BM_LookupDutchWordsInOrder(benchmark::State& state) { LookupAll(state, false); }
BENCHMARK(BM_LookupDutchWordsInOrder)->Unit(benchmark::kMillisecond);

// The pattern of the cross-check computation: a real word with one of its letters replaced by
// each of the 26 letters in turn (one, or a few, of the 26 are words).
void BM_LookupCrossCheckPattern(benchmark::State& state) {
  const WordList list = LoadDutch();
  const CodedWords words = DutchCodes(list, true);
  constexpr std::size_t Samples = 20000;
  std::mt19937 random(27);
  std::vector<std::pair<std::size_t, int>> samples;  // word, position of the varied letter
  for (std::size_t i = 0; i < Samples; ++i) {
    const std::size_t word = random() % words.Count();
    samples.emplace_back(word, static_cast<int>(random() % static_cast<unsigned>(words.Length(word))));
  }
  std::size_t found = 0;
  std::uint8_t word[MaxWordLetters];
  for (auto _ : state) {
    for (const auto& [index, position] : samples) {
      const int length = words.Length(index);
      std::copy_n(words.Word(index), length, word);
      for (std::uint8_t code = 1; code <= 26; ++code) {
        word[position] = code;
        found += LookupWord(list, word, length);
      }
    }
  }
  benchmark::DoNotOptimize(found);
  if (found < Samples * state.iterations()) state.SkipWithError("an original word was not found");
  state.SetItemsProcessed(static_cast<std::int64_t>(Samples * 26 * state.iterations()));
}
BENCHMARK(BM_LookupCrossCheckPattern)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rasterbok

// The bench binary's entry point is bench/bench_main.cpp, shared by every bench file.
