#include "engine/ranking.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <optional>

#include "engine/utf8.h"

namespace rasterbok {
namespace {

// The code points of UTF-8 text; an invalid piece counts as U+FFFD.
std::vector<char32_t> CodePoints(std::string_view text) {
  std::vector<char32_t> points;
  for (const Utf8Sequence& sequence : Utf8Sequences(text)) points.push_back(sequence.codePoint);
  return points;
}

// Simple case folding of the alphabets our players write in; other characters stay as they are.
char32_t FoldCase(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  if (c >= 0x100 && c <= 0x17F) {
    const bool evenUpper = (c < 0x138 && c != 0x130 && c != 0x131) || (c >= 0x14A && c < 0x178);
    const bool oddUpper = (c >= 0x139 && c < 0x149) || (c >= 0x179 && c < 0x17F);
    if (evenUpper && c % 2 == 0) return c + 1;
    if (oddUpper && c % 2 == 1) return c + 1;
    if (c == 0x178) return 0xFF;
    return c;
  }
  if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) return c + 32;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  return c;
}

// What names are ordered by: the folded code points, then the code points themselves.
struct NameKey {
  std::vector<char32_t> folded;
  std::vector<char32_t> points;
  explicit NameKey(std::string_view name) : points(CodePoints(name)) {
    folded.resize(points.size());
    std::transform(points.begin(), points.end(), folded.begin(), FoldCase);
  }
};

int Compare(const NameKey& a, const NameKey& b) {
  if (a.folded != b.folded) return a.folded < b.folded ? -1 : 1;
  if (a.points != b.points) return a.points < b.points ? -1 : 1;
  return 0;
}

}  // namespace

int CompareNames(std::string_view a, std::string_view b) { return Compare(NameKey(a), NameKey(b)); }

long long PerMille(long long total, long long tops) {
  if (tops <= 0) return 0;
  // round half up of 1000 x total / tops, on whole numbers: floor((2000 total + tops) / 2 tops).
  const long long twice = 2000 * total + tops;
  const long long denominator = 2 * tops;
  long long perMille = twice / denominator;
  if (twice % denominator != 0 && twice < 0) --perMille;
  return perMille;
}

std::string PerMilleText(long long perMille) {
  const bool negative = perMille < 0;
  const long long magnitude = negative ? -perMille : perMille;
  return (negative ? "-" : "") + std::to_string(magnitude / 10) + "," + std::to_string(magnitude % 10);
}

std::string PercentageText(long long total, long long tops) { return PerMilleText(PerMille(total, tops)); }

std::vector<RankingEntry> RankPlayers(const std::vector<Player>& players, const EveningResults& results) {
  return RankingTotals(players, results).Rank(players);
}

RankingTotals::RankingTotals(const std::vector<Player>& players, const EveningResults& results) {
  std::vector<std::size_t> counting;  // the turns that count, in order
  counting.reserve(results.tops.size());
  counting_.assign(results.tops.size(), 0);
  for (std::size_t t = 0; t < results.tops.size(); ++t) {
    if (!results.tops[t].counts) continue;
    topSum_ += results.tops[t].top;
    counting_[t] = 1;
    counting.push_back(t);
  }
  const std::size_t count = std::min(players.size(), results.answers.size());
  totals_.assign(count, 0);
  tops_.assign(count, 0);
  for (std::size_t p = 0; p < count; ++p) {
    const std::vector<AnswerResult>& answers = results.answers[p];
    for (const std::size_t t : counting) {
      if (t >= answers.size()) break;
      totals_[p] += answers[t].score;
      tops_[p] += answers[t].reachedTop ? 1 : 0;
    }
  }
}

void RankingTotals::Replace(EveningResults& results, std::size_t player, std::size_t turn, AnswerResult answer) {
  if (player >= results.answers.size() || turn >= results.answers[player].size()) return;
  AnswerResult& stored = results.answers[player][turn];
  if (player < totals_.size() && turn < counting_.size() && counting_[turn] != 0) {
    totals_[player] += static_cast<long long>(answer.score) - stored.score;
    tops_[player] += (answer.reachedTop ? 1 : 0) - (stored.reachedTop ? 1 : 0);
  }
  stored = std::move(answer);
}

std::vector<RankingEntry> RankingTotals::Rank(const std::vector<Player>& players) {
  const std::size_t count = std::min(players.size(), totals_.size());
  // Names are compared only between equal totals, which are few: their keys are made on demand.
  std::vector<std::optional<NameKey>> keys;
  auto key = [&](std::size_t p) -> const NameKey& {
    if (keys.empty()) keys.resize(count);
    if (!keys[p]) keys[p].emplace(players[p].name);
    return *keys[p];
  };
  auto before = [&](std::size_t a, std::size_t b) {
    if (totals_[a] != totals_[b]) return totals_[a] > totals_[b];
    const int byName = Compare(key(a), key(b));
    return byName != 0 ? byName < 0 : a < b;
  };
  // Every pair of players is ordered (by index when all else is equal), so the order found is the
  // same from any start.
  if (order_.size() != count) {
    order_.resize(count);
    std::iota(order_.begin(), order_.end(), std::size_t{0});
    std::sort(order_.begin(), order_.end(), before);
  } else {
    // From the last ranking's order: a player whose total moved is walked to its new place.
    for (std::size_t i = 1; i < count; ++i) {
      const std::size_t p = order_[i];
      std::size_t j = i;
      for (; j > 0 && before(p, order_[j - 1]); --j) order_[j] = order_[j - 1];
      order_[j] = p;
    }
  }
  std::vector<RankingEntry> ranking(count);
  for (std::size_t i = 0; i < count; ++i) {
    RankingEntry& entry = ranking[i];
    entry.player = order_[i];
    entry.total = totals_[entry.player];
    entry.tops = tops_[entry.player];
    entry.difference = entry.total - topSum_;
    entry.perMille = PerMille(entry.total, topSum_);
    const bool shared = i > 0 && entry.total == ranking[i - 1].total;
    entry.rank = shared ? ranking[i - 1].rank : static_cast<int>(i) + 1;
  }
  return ranking;
}

}  // namespace rasterbok
