#include "engine/answers.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/analysis.h"
#include "engine/generator.h"
#include "engine/ranking.h"
#include "files/game_file.h"
#include "tests/support/wordlists.h"

namespace rasterbok {
namespace {

using Kind = ParsedAnswer::Kind;

std::unique_ptr<GameState> DutchGame(const std::string& text) {
  auto state = std::make_unique<GameState>();
  InitGameState(*state, DutchWordList());
  LoadGameText(*state, Settings{}, text);
  return state;
}

TEST(AnswerReading, WordAndSquareInEitherOrderAndEveryNotation) {
  struct Case {
    const char* text;
    Kind kind;
    const char* word;
    int row, column;
    bool horizontal;
    int decided;  // -1: none
  };
  const Case cases[] = {
      {"HEERSTEN A8v", Kind::Move, "HEERSTEN", 8, 1, false, -1},
      {"a8v HEERSTEN", Kind::Move, "HEERSTEN", 8, 1, false, -1},
      {"HEERSTEN A8H", Kind::Move, "HEERSTEN", 8, 1, true, -1},
      {"HEERSTEN 8A", Kind::Move, "HEERSTEN", 8, 1, true, -1},
      {"HEERSTEN A8", Kind::Move, "HEERSTEN", 8, 1, false, -1},
      {"  heerStEN\to15h  ", Kind::Move, "heerStEN", 15, 15, true, -1},
      {"15o WOORD", Kind::Move, "WOORD", 15, 15, true, -1},
      {"woord o15V", Kind::Move, "woord", 15, 15, false, -1},
      {"WOORD A08h", Kind::Move, "WOORD", 8, 1, true, -1},
      {"HEERSTEN A8v =0", Kind::Move, "HEERSTEN", 8, 1, false, 0},
      {"=72", Kind::ScoreOnly, "", 0, 0, true, 72},
      {"", Kind::None, "", 0, 0, true, -1},
      {" \t ", Kind::None, "", 0, 0, true, -1},
      {"HEERSTEN", Kind::Unreadable, "", 0, 0, true, -1},
      {"HEERSTEN P8v", Kind::Unreadable, "", 0, 0, true, -1},
      {"HEERSTEN A16v", Kind::Unreadable, "", 0, 0, true, -1},
      {"HEERSTEN A0v", Kind::Unreadable, "", 0, 0, true, -1},
      {"HEERSTEN 8Av", Kind::Unreadable, "", 0, 0, true, -1},
      {"HEERSTEN A8x", Kind::Unreadable, "", 0, 0, true, -1},
      {"HEERSTEN A8vv", Kind::Unreadable, "", 0, 0, true, -1},
      {"HEERSTEN A123", Kind::Unreadable, "", 0, 0, true, -1},
      {"HEER5TEN A8v", Kind::Unreadable, "", 0, 0, true, -1},
      {"A8v B8h", Kind::Unreadable, "", 0, 0, true, -1},
      {"HEERSTEN A8v ZEE", Kind::Unreadable, "", 0, 0, true, -1},
      {"=", Kind::Unreadable, "", 0, 0, true, -1},
      {"=7a", Kind::Unreadable, "", 0, 0, true, -1},
      {"=-3", Kind::Unreadable, "", 0, 0, true, -1},
      {"=1234567", Kind::Unreadable, "", 0, 0, true, -1},
      {"WOORD A8v\xC3\xA9", Kind::Unreadable, "", 0, 0, true, -1},
  };
  for (const Case& c : cases) {
    const ParsedAnswer a = ParseAnswer(c.text);
    EXPECT_EQ(a.kind, c.kind) << c.text;
    if (a.kind == Kind::Move) {
      EXPECT_EQ(a.word, c.word) << c.text;
      EXPECT_EQ(a.row, c.row) << c.text;
      EXPECT_EQ(a.column, c.column) << c.text;
      EXPECT_EQ(a.horizontal, c.horizontal) << c.text;
    }
    EXPECT_EQ(a.decidedScore.value_or(-1), c.decided) << c.text;
  }
}

// Turn 2 of a real game: WERKJE lies at D8 across, the rack HEERS*N holds a blank instead of T.
TEST(AnswerJudging, EveryKindOfSlipOnOnePosition) {
  const auto game = DutchGame("FRWKJEE WERKJE 8 D\nHEERS*N\n");
  const Settings settings;
  const TurnTop top = AnalyseTurnTop(*game, settings, 1);
  ASSERT_FALSE(top.topMoves.empty());
  AnswerBoard board;
  PrepareAnswerBoard(*game, settings, board, 1);

  struct Case {
    const char* text;
    int score;
    bool refused;
    const char* message;
  };
  const Case cases[] = {
      {"HEERStEN E6v", 74, false, ""},
      {"e6 HEERStEN", 74, false, ""},
      {"HEERSTEN E6v", 0, true, "Letter 'T' werd niet getrokken"},
      {"HEERSsEN L3h", 0, true, "Woord valt buiten bord"},
      {"NEERStHE E6v", 0, true, "Gelegd woord werd niet gevonden in woordenlijst"},
      {"HEREN A1h", 0, true, "Woord is niet verbonden met rest van bord"},
      {"=72", 72, false, ""},
      {"HEREN A1h =60", 60, true, "Woord is niet verbonden met rest van bord"},
      {"HEERStEN E6v =0", 0, false, ""},
      {"", 0, false, ""},
      {"HEERStEN", 0, true, "Onleesbaar antwoord"},
  };
  for (const Case& c : cases) {
    const AnswerResult r = JudgeAnswer(*game, board, c.text, top);
    EXPECT_EQ(r.score, c.score) << c.text;
    EXPECT_EQ(r.refused, c.refused) << c.text;
    EXPECT_EQ(r.message, c.message) << c.text;
    EXPECT_EQ(r.top, top.top) << c.text;
    EXPECT_EQ(r.reachedTop, c.score >= top.top && (!c.refused || c.score > 0)) << c.text;
  }
  // The blank scores nothing: with a real T the word scores that tile's two points on the
  // double-word square E11 more. The move the analysis ranks first scores its top here too.
  AnswerBoard withT;
  const auto tGame = DutchGame("FRWKJEE WERKJE 8 D\nHEERSTN\n");
  PrepareAnswerBoard(*tGame, settings, withT, 1);
  const AnswerResult real = JudgeAnswer(*tGame, withT, "HEERSTEN E6v", AnalyseTurnTop(*tGame, settings, 1));
  EXPECT_EQ(real.score, 78);
  EXPECT_TRUE(real.reachedTop);
  const Move& best = top.topMoves.front();
  const std::string bestText = best.word + " " + static_cast<char>(best.column) + std::to_string(best.row) +
                               (best.horizontal ? "h" : "v");
  EXPECT_EQ(JudgeAnswer(*game, board, bestText, top).score, top.top) << bestText;
}

// The slip as the analysis found it and changed into slips the check refuses or scores anew:
// moved a square down or right, turned, a letter the rack may lack, a blank, a letter less or
// more, and laid in the corner.
std::vector<ParsedAnswer> SlipsFrom(const Move& found) {
  ParsedAnswer slip;
  slip.kind = Kind::Move;
  slip.word = found.word;
  slip.row = found.row;
  slip.column = ColumnNumber(static_cast<char>(found.column));
  slip.horizontal = found.horizontal;
  std::vector<ParsedAnswer> slips(9, slip);
  slips[1].row = std::min(found.row + 1, BoardSize);
  slips[2].column = std::min(slip.column + 1, BoardSize);
  slips[3].horizontal = !found.horizontal;
  slips[4].word.back() = 'X';
  slips[5].word.front() = static_cast<char>(slips[5].word.front() | 0x20);
  slips[6].word.pop_back();
  slips[7].word += 'E';
  slips[8].row = 1;
  slips[8].column = 1;
  return slips;
}

// The score ScoreMove gives a sound slip on the grid the analysis of its turn replayed.
int ScoreOnGrid(const GameState& analysed, const ParsedAnswer& slip) {
  const int length = static_cast<int>(slip.word.size());
  std::uint8_t codes[MaxWordLength];
  std::uint8_t blankFlags[MaxWordLength];
  for (int i = 0; i < length; ++i) {
    codes[i] = static_cast<std::uint8_t>(LetterCode(slip.word[i]));
    blankFlags[i] = IsLowerLetter(slip.word[i]) ? 1 : 0;
  }
  const int line = slip.horizontal ? slip.row : slip.column;
  const int start = slip.horizontal ? slip.column : slip.row;
  return ScoreMove(analysed, WordOnLine{slip.horizontal, line, start + length - 1, length, codes, blankFlags}).score;
}

// The check made once per turn gives the turn entry's message for every slip, and a sound slip
// the score ScoreMove gives it: every move of every turn's analysis of a whole game, laid as found
// and changed into slips of every kind, also on the game with a faulty turn among them.
TEST(AnswerJudging, TheCheckIsTheTurnEntrysCheck) {
  const std::string lines =
      "RONRCDT RONDT 8 D\nJNMGNEK KGM C 7\nOZENRDO DOORZEND G 1\nHUTLASW TALUDS 1 C\nDNHBSZU HUBS 2 A\n"
      "K*EYEAN sHAKY A 1\nBERDFOE BEROOFDE E 5\nNIEJSVU JIVEN 13 A\nNECWDSG WEGS D 12\nVFMAWEL WOEF 2 F\n"
      "OAUALIE JUL A 13\nNTOTEAC SCATTEN 15 D\nNNZQLOJ JOL 14 I\nAEPAEIQ QAT G 13\nR*DOANE ZONDAREn 5 G\n"
      "SEAEG*E AGENESiE N 2\n";
  const Settings settings;
  int sound = 0;
  std::set<std::string> messages;
  for (const bool faulty : {false, true}) {
    auto game = DutchGame(lines);
    if (faulty) game->turns[4].word = "HUBSX";  // an X its rack lacks: "Beurt 5:" for later slips
    for (int turn = 0; turn < game->turnCount; ++turn) {
      AnswerBoard board;
      PrepareAnswerBoard(*game, settings, board, turn);
      GameState work = *game;
      for (int t = turn; t < MaxTurns; ++t) work.turns[t].word.clear();
      AnalyseTurns(work, settings);
      for (const Move& found : work.bestMoves) {
        const std::vector<ParsedAnswer> slips = SlipsFrom(found);
        for (std::size_t k = 0; k < slips.size(); ++k) {
          const ParsedAnswer& slip = slips[k];
          const std::string expected =
              ValidateTurnEntry(*game, settings,
                                PlacedMove{game->turns[turn].rack, slip.word, slip.row - 1, slip.column - 1,
                                           slip.horizontal},
                                PlacementOptions{turn, true});
          const AnswerResult result = CheckAndScoreMove(*game, board, slip);
          EXPECT_EQ(result.message, expected) << turn << " " << slip.word << " " << k;
          EXPECT_EQ(result.refused, !expected.empty()) << turn << " " << slip.word << " " << k;
          if (!expected.empty()) {
            EXPECT_EQ(result.score, 0) << turn << " " << slip.word << " " << k;
            messages.insert(expected.substr(0, expected.find_first_of("'(")));
            continue;
          }
          ++sound;
          EXPECT_EQ(result.score, ScoreOnGrid(work, slip)) << turn << " " << slip.word << " " << k;
          if (k == 0 && !faulty) {
            EXPECT_EQ(result.score, found.score) << turn << " " << found.word;
          }
        }
      }
    }
  }
  EXPECT_GT(sound, 1000);
  for (const char* kind : {"Woord valt buiten bord", "Letter ", "Blanco ", "Gelegd woord werd niet gevonden",
                           "Kruisend woord", "Woord is niet verbonden", "Er staat een letter vlak",
                           "Woord bevat letter die niet overkomt", "Gelegd woord moet minstens 2",
                           "Eerste woord moet", "Beurt 5:"}) {
    const bool seen = std::any_of(messages.begin(), messages.end(),
                                  [&](const std::string& m) { return m.rfind(kind, 0) == 0; });
    EXPECT_TRUE(seen) << kind;
  }
}

TEST(AnswerJudging, ChangingATurnRescoresTheAnswersOfEveryLaterTurn) {
  const std::string lines =
      "RONRCDT RONDT 8 D\nJNMGNEK KGM C 7\nOZENRDO DOORZEND G 1\nHUTLASW TALUDS 1 C\nDNHBSZU HUBS 2 A\n";
  const auto game = DutchGame(lines);
  const Settings settings;
  const std::vector<Player> players = {{"Anna", {"RONDT 8D", "", "DOORZEND G1", "TALUDS 1C", "HUBS 2A"}},
                                       {"Bert", {"=20", "KGM C7", "=50", "", "HUBS A2h"}}};
  EveningResults results;
  ScoreEvening(*game, settings, players, results);
  EXPECT_EQ(results.answers[0][3].score, 45);
  EXPECT_EQ(results.answers[0][4].score, 34);
  EXPECT_EQ(results.answers[1][4].score, 34);

  // Turn 3 now lays nothing: the D that TALUDS took from the board is gone, and the board under
  // turn 5 changed.
  game->turns[2].word.clear();
  StandardRefresh(*game, settings);
  const EveningResults before = results;
  ScoreEvening(*game, settings, players, results, 2);
  EXPECT_TRUE(results.answers[0][3].refused);
  EXPECT_EQ(results.answers[0][3].message, "Letter 'D' werd niet getrokken");
  EXPECT_FALSE(results.tops[2].counts);
  for (std::size_t p = 0; p < players.size(); ++p) {
    for (int t = 0; t < 2; ++t) EXPECT_EQ(results.answers[p][t].score, before.answers[p][t].score);
  }
  // The same as judging the changed game from scratch.
  EveningResults fresh;
  ScoreEvening(*game, settings, players, fresh);
  for (std::size_t p = 0; p < players.size(); ++p) {
    for (std::size_t t = 0; t < fresh.tops.size(); ++t) {
      EXPECT_EQ(results.answers[p][t].score, fresh.answers[p][t].score) << p << " " << t;
      EXPECT_EQ(results.answers[p][t].message, fresh.answers[p][t].message) << p << " " << t;
      EXPECT_EQ(results.tops[t].top, fresh.tops[t].top) << t;
    }
  }
}

// A board prepared again empties only the cells it laid before and looks up a cross word once per
// preparation: prepared turn after turn and back again, also with a turn that fails its check, it
// holds the grid of a fresh board and judges every slip as one does.
TEST(AnswerJudging, ABoardPreparedAgainIsAFreshBoard) {
  auto game = DutchGame(
      "RONRCDT RONDT 8 D\nJNMGNEK KGM C 7\nOZENRDO DOORZEND G 1\nHUTLASW TALUDS 1 C\nDNHBSZU HUBS 2 A\n"
      "K*EYEAN sHAKY A 1\nBERDFOE BEROOFDE E 5\n");
  const Settings settings;
  // The moves found for every turn, as laid and a row lower: on the board of another turn their
  // cross words meet other tiles.
  std::vector<std::string> slips;
  for (int turn = 0; turn < game->turnCount; ++turn) {
    GameState work = *game;
    for (int t = turn; t < MaxTurns; ++t) work.turns[t].word.clear();
    AnalyseTurns(work, settings);
    for (const Move& found : work.bestMoves) {
      for (const int row : {found.row, found.row % BoardSize + 1}) {
        slips.push_back(found.word + " " + static_cast<char>(found.column) + std::to_string(row) +
                        (found.horizontal ? "h" : "v"));
      }
    }
  }
  AnswerBoard reused;
  for (const bool faulty : {false, true}) {
    if (faulty) game->turns[3].word = "TALUDX";
    for (const int turn : {0, 1, 2, 3, 4, 5, 6, 2, 5, 1}) {
      PrepareAnswerBoard(*game, settings, reused, turn);
      AnswerBoard fresh;
      PrepareAnswerBoard(*game, settings, fresh, turn);
      for (int row = 0; row < GridSize; ++row) {
        for (int column = 0; column < GridSize; ++column) {
          const GridCell& a = reused.grid.generator.grid[row][column];
          const GridCell& b = fresh.grid.generator.grid[row][column];
          ASSERT_EQ(a.empty, b.empty) << turn << " " << row << " " << column;
          ASSERT_EQ(a.rowCheck, b.rowCheck) << turn << " " << row << " " << column;
          ASSERT_EQ(a.columnCheck, b.columnCheck) << turn << " " << row << " " << column;
          if (!a.empty) {
            ASSERT_EQ(a.letter, b.letter) << turn << " " << row << " " << column;
            ASSERT_EQ(a.value, b.value) << turn << " " << row << " " << column;
          }
        }
      }
      const TurnTop top = AnalyseTurnTop(*game, settings, turn);
      for (const std::string& slip : slips) {
        const AnswerResult a = JudgeAnswer(*game, reused, slip, top);
        const AnswerResult b = JudgeAnswer(*game, fresh, slip, top);
        EXPECT_EQ(a.score, b.score) << turn << " " << slip;
        EXPECT_EQ(a.message, b.message) << turn << " " << slip;
      }
    }
  }
}

TEST(AnswerJudging, DeleteAndInsertMoveTheAnswersWithTheirTurns) {
  std::vector<Player> players = {{"Anna", {"a", "b", "c"}}, {"Bert", {"x"}}, {"Cor", {}}};
  DeleteTurnAnswers(players, 1);
  EXPECT_EQ(players[0].answers, (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(players[1].answers, (std::vector<std::string>{"x"}));
  InsertTurnAnswers(players, 0);
  EXPECT_EQ(players[0].answers, (std::vector<std::string>{"", "a", "c"}));
  EXPECT_EQ(players[1].answers, (std::vector<std::string>{"", "x"}));
  EXPECT_TRUE(players[2].answers.empty());
  SetAnswerCell(players[2], 3, "=5");
  EXPECT_EQ(players[2].answers, (std::vector<std::string>{"", "", "", "=5"}));
  EXPECT_EQ(AnswerCell(players[2], 9), "");
}

// Three counting turns with tops 50, 30 and 20 (100 in all) and one that does not count.
EveningResults HandResults(const std::vector<std::vector<int>>& scores) {
  EveningResults results;
  results.tops = {{true, 50, {}}, {false, 90, {}}, {true, 30, {}}, {true, 20, {}}};
  for (const std::vector<int>& row : scores) {
    std::vector<AnswerResult>& answers = results.answers.emplace_back();
    for (std::size_t t = 0; t < row.size(); ++t) {
      AnswerResult a;
      a.kind = Kind::Move;
      a.score = row[t];
      a.top = results.tops[t].top;
      a.reachedTop = row[t] >= a.top;
      answers.push_back(a);
    }
  }
  return results;
}

TEST(Ranking, TiesShareARankAndAreListedByName) {
  const std::vector<Player> players = {{"bert", {}}, {"Dirk", {}}, {"Anna", {}}, {"\xC3\x89mile", {}}, {"Bert", {}}};
  // Totals of the counting turns: 100, 60, 95, 60, 60; the 90 of turn 2 never counts.
  const EveningResults results = HandResults({{50, 90, 30, 20}, {40, 0, 20, 0}, {45, 90, 30, 20}, {20, 0, 30, 10},
                                              {50, 0, 10, 0}});
  const std::vector<RankingEntry> ranking = RankPlayers(players, results);
  struct Row {
    int rank;
    const char* name;
    long long total, difference;
    const char* percentage;
    int tops;
  };
  const Row expected[] = {{1, "bert", 100, 0, "100,0", 3},  {2, "Anna", 95, -5, "95,0", 2},
                          {3, "Bert", 60, -40, "60,0", 1},  {3, "Dirk", 60, -40, "60,0", 0},
                          {3, "\xC3\x89mile", 60, -40, "60,0", 1}};
  ASSERT_EQ(ranking.size(), std::size(expected));
  for (std::size_t i = 0; i < ranking.size(); ++i) {
    EXPECT_EQ(ranking[i].rank, expected[i].rank) << i;
    EXPECT_EQ(players[ranking[i].player].name, expected[i].name) << i;
    EXPECT_EQ(ranking[i].total, expected[i].total) << i;
    EXPECT_EQ(ranking[i].difference, expected[i].difference) << i;
    EXPECT_EQ(ranking[i].Percentage(), expected[i].percentage) << i;
    EXPECT_EQ(ranking[i].tops, expected[i].tops) << i;
  }
}

TEST(Ranking, TheTwoTiedOfFourShareSecondPlace) {
  const std::vector<Player> players = {{"Dirk", {}}, {"Cor", {}}, {"Bea", {}}, {"Ad", {}}};
  const EveningResults results = HandResults({{10, 0, 0, 0}, {30, 0, 0, 0}, {30, 0, 0, 0}, {50, 0, 30, 0}});
  std::vector<int> ranks;
  std::vector<std::string> names;
  for (const RankingEntry& e : RankPlayers(players, results)) {
    ranks.push_back(e.rank);
    names.push_back(players[e.player].name);
  }
  EXPECT_EQ(ranks, (std::vector<int>{1, 2, 2, 4}));
  EXPECT_EQ(names, (std::vector<std::string>{"Ad", "Bea", "Cor", "Dirk"}));
}

// The sums moved answer by answer give the ranking that counting every answer again gives: scores
// up and down, a top reached and lost, a turn that does not count, a new tie; and, as the kept
// order of the last ranking is where the next one starts, the last player made first and back,
// then all four tied (listed by name, the reverse of their order) and one of them ahead again.
TEST(Ranking, SumsKeptInStepRankAsACountOfEveryAnswer) {
  const std::vector<Player> players = {{"Dirk", {}}, {"Cor", {}}, {"Bea", {}}, {"Ad", {}}};
  EveningResults results = HandResults({{10, 90, 0, 0}, {30, 0, 30, 0}, {30, 0, 0, 20}, {50, 0, 30, 0}});
  RankingTotals totals(players, results);
  struct Change {
    std::size_t player, turn;
    int score;
  };
  const Change changes[] = {{0, 0, 50}, {3, 2, 0},  {1, 1, 70}, {2, 3, 0}, {2, 0, 50}, {0, 0, 20}, {3, 0, 200},
                            {3, 0, 0},  {0, 0, 0},  {1, 0, 0},  {2, 0, 0}, {1, 2, 0},  {2, 2, 0},  {0, 3, 0},
                            {1, 3, 0},  {3, 3, 0},  {0, 2, 0},  {0, 0, 10}};
  for (const Change& c : changes) {
    AnswerResult a;
    a.kind = Kind::Move;
    a.score = c.score;
    a.top = results.tops[c.turn].top;
    a.reachedTop = c.score >= a.top;
    totals.Replace(results, c.player, c.turn, a);
    EXPECT_EQ(results.answers[c.player][c.turn].score, c.score);
    const std::vector<RankingEntry> kept = totals.Rank(players);
    const std::vector<RankingEntry> counted = RankPlayers(players, results);
    ASSERT_EQ(kept.size(), counted.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
      EXPECT_EQ(kept[i].player, counted[i].player) << c.player << " " << c.turn << " " << i;
      EXPECT_EQ(kept[i].rank, counted[i].rank) << i;
      EXPECT_EQ(kept[i].total, counted[i].total) << i;
      EXPECT_EQ(kept[i].perMille, counted[i].perMille) << i;
      EXPECT_EQ(kept[i].tops, counted[i].tops) << i;
    }
  }
}

TEST(Ranking, PercentageRoundsHalfUpToOneDecimal) {
  struct Case {
    long long total, tops;
    const char* text;
  };
  const Case cases[] = {{875, 1000, "87,5"}, {1, 3, "33,3"},  {2, 3, "66,7"},  {1, 16, "6,3"},
                        {1, 2000, "0,1"},    {1, 2001, "0,0"}, {0, 0, "0,0"},   {5, 0, "0,0"},
                        {120, 100, "120,0"}, {7, 7, "100,0"}};
  for (const Case& c : cases) EXPECT_EQ(PercentageText(c.total, c.tops), c.text) << c.total << "/" << c.tops;
}

TEST(Ranking, NamesCompareWithoutCaseFirstThenByCodePoint) {
  EXPECT_LT(CompareNames("Anna", "anna"), 0);
  EXPECT_LT(CompareNames("anna", "Bert"), 0);
  EXPECT_LT(CompareNames("Eva", "\xC3\xA9mile"), 0);                       // é after every ASCII letter
  EXPECT_EQ(CompareNames("\xC3\x89MILE", "\xC3\xA9mile") < 0, true);       // É before é
  EXPECT_LT(CompareNames("\xD0\x96" "a", "\xD0\xB6" "b"), 0);              // Ж and ж fold together
  EXPECT_EQ(CompareNames("Zo\xC3\xAB", "Zo\xC3\xAB"), 0);
}

}  // namespace
}  // namespace rasterbok
