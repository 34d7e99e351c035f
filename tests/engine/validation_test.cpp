/*
 * Plays small games against the turn validation and compares the first fault it reports with the
 * expected Dutch message, where an empty string means the entry is accepted. A table of rows
 * supplies stored earlier turns plus one typed entry; stored turns count rows and columns from 1,
 * typed entries from 0. A snapshot taken before each validation and compared after it shows that
 * the state was left alone. A separate test calls the placement check directly and inspects the
 * scratch board and tile counts it fills. The last test feeds seeded random bytes through the same
 * validation and accepts only messages of a known form.
 */
#include "engine/validation.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <ostream>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/game_state.h"
#include "engine/settings.h"
#include "engine/wordlist.h"
#include "tests/support/wordlists.h"

namespace rasterbok {
namespace {

std::shared_ptr<const WordList> TestWordList() {
  // Built on the first call and then shared by all games. The table also relies on what is absent:
  // KSAA, NK, NT and KZ must stay out of the list, or the rows that expect them to be refused
  // would fail.
  static const std::shared_ptr<const WordList> list =
      MakeWordList({"ALFABET", "DE", "EN", "IK", "KAAS", "PAARD", "QUIZ", "TAK", "TEN", "XENON", "ZO", "ZOEN"});
  return list;
}

// A move in the notation of the board: square "H8", direction 'H' or 'V'.
struct Placement {
  std::string rack;
  std::string word;
  // The defaults let a row give just a rack and a word when the position plays no part in the
  // outcome.
  std::string square = "A1";
  char direction = 'H';
};

// Both indices count from 0, so "H8" gives column 7 and row 7, and "C13" gives column 2 and row
// 12.
int ColumnIndex(const std::string& square) { return square.at(0) - 'A'; }
int RowIndex(const std::string& square) { return std::stoi(square.substr(1)) - 1; }

Turn StoredTurn(const Placement& p) {
  Turn turn;
  turn.rack = p.rack;
  turn.word = p.word;
  // Stored turns count from 1, so the 0-based indices go up by one: "H8" is kept as 8, 8 while the
  // same square typed as an entry is 7, 7.
  turn.column = ColumnIndex(p.square) + 1;
  turn.row = RowIndex(p.square) + 1;
  turn.horizontal = p.direction == 'H';
  return turn;
}

// What a validation must leave exactly as it was.
struct Snapshot {
  std::array<Turn, MaxTurns> turns;
  std::vector<char> boardLetters;
  std::vector<int> boardTurns;
  Bag bag;
  LetterTable letterTable;
  std::string currentRackText;
  int totalScore;
  int currentTurn;
  BestMoveList bestMoves;

  explicit Snapshot(const GameState& s)
      : turns(s.turns), bag(s.bag), letterTable(s.letterTable), currentRackText(s.currentRackText),
        totalScore(s.totalScore), currentTurn(s.currentTurn), bestMoves(s.bestMoves) {
    // Of each square just the letter and the turn that laid it are copied. If validation could
    // touch another field of a square, that field would have to be added here to be watched.
    for (const Square& square : s.board) {
      boardLetters.push_back(square.letter);
      boardTurns.push_back(square.turnLaid);
    }
  }
  // The defaulted comparison takes in each member, so a new member is compared without further
  // work once the constructor fills it.
  bool operator==(const Snapshot&) const = default;
};

// ---------------------------------------------------------------------------------------------
// The messages, one small game per row.

const Placement Kaas{"KAASDER", "KAAS", "H8", 'H'};   // H8 K, I8 A, J8 A, K8 S
const Placement Tak{"TKEEEEE", "TAK", "I7", 'V'};     // I7 T, I8 A (laid), I9 K
const Placement Quiz{"QUIZABC", "QUIZ", "H8", 'H'};   // H8 Q .. K8 Z

// Rows are filled by position, so the order of these fields is part of the table; the fields with
// defaults come last so that rows can leave them out.
struct Row {
  const char* what;
  std::vector<Placement> earlier;  // turns 0, 1, ... as stored
  Placement entry;
  // When false, words are not looked up in the list, which lets a row reach the checks that come
  // after an unknown cross word.
  bool lookups;
  std::string expected;
  int turnIndex = -1;              // -1: the turn right after the earlier ones
  char blankSymbol = '*';
  bool blankStays = false;
};

// Several rows carry two faults on purpose, to pin down which one is reported first. With KAAS and
// TAK laid, EN at G7 puts its N above the K on H8 and also runs into the T on I7. With lookups the
// message is about NK; without them it is about the letter just after. QAS from N1 lacks its Q and
// would leave the board at its third letter, and the missing Q is reported first.
const std::vector<Row>& Rows() {
  // In the blank rows, kaAS is laid with two blanks. By default these count as the K and A tiles,
  // so a further blank can be drawn; with blankStays they are used up. After QUIZ the Q is gone,
  // so the blank in qUA cannot be exchanged and a rack with two more blanks is refused. An earlier
  // KSAA does not block a later turn even with lookups on, because the replay of stored turns does
  // not look up their words.
  static const std::vector<Row> rows = {
      // Sound entries.
      {"first turn, rack alone", {}, {"KAASDER", ""}, true, ""},
      {"later turn, neither rack nor word", {Kaas}, {"", ""}, true, ""},
      {"first word D8..H8 covers the centre", {}, {"PAARDEN", "PAARD", "D8", 'H'}, true, ""},
      {"first word H4..H8 covers the centre", {}, {"PAARDEN", "PAARD", "H4", 'V'}, true, ""},
      {"a blank of the rack for a lower-case letter", {}, {"ALF*BET", "ALFaBET", "B8", 'H'}, true, ""},
      {"lower-case rack letters count as tiles", {}, {"xenonab", "XENON", "D8", 'H'}, true, ""},
      {"a blank on the board matches its letter", {{"**ASDEF", "kaAS", "H8", 'H'}}, {"IABCDEF", "IK", "H7", 'V'},
       true, ""},
      {"an earlier word stored unchecked does not block", {{"KSAADER", "KSAA", "H8", 'H'}},
       {"IABCDEF", "IK", "H7", 'V'}, true, ""},
      {"without lookups a cross word connects", {Kaas}, {"ZOABCDE", "ZO", "H9", 'H'}, false, ""},
      {"without lookups an unknown word passes", {}, {"KSAADER", "KSAA", "H8", 'H'}, false, ""},
      {"'+' is the blank when it is the symbol", {}, {"ABC+EFG", ""}, true, "", -1, '+'},

      // Earlier turns are replayed first.
      {"one-letter word after the earlier turns' replay", {{"KAASDER", "KAAS", "M8", 'H'}}, {"ABCDEFG", "A"}, true,
       "Beurt 1:Woord valt buiten bord"},
      {"a third turn off the board blocks the fourth", {Kaas, Tak, {"ZOENDER", "ZOEN", "M3", 'H'}},
       {"ABCDEFG", ""}, true, "Beurt 3:Woord valt buiten bord"},
      {"... and every later one", {Kaas, Tak, {"ZOENDER", "ZOEN", "M3", 'H'}}, {"ENABCDF", "EN", "G9", 'H'}, true,
       "Beurt 3:Woord valt buiten bord", 5},
      {"a stored rack with the other blank symbol", {{"KAAS*ER", "KAAS", "H8", 'H'}}, {"", ""}, true,
       "Beurt 1:Alleen letters, '*' of '+' zijn toegelaten", -1, '+'},

      // The validated turn itself, in the order of the checks.
      {"one-letter word before the rack", {Kaas}, {"ABC1EFG", "A"}, true,
       "Gelegd woord moet minstens 2 letters lang zijn"},
      {"one-letter first word before the centre", {}, {"KAASDER", "K", "H8", 'H'}, true,
       "Gelegd woord moet minstens 2 letters lang zijn"},
      {"first word C8..G8 misses the centre", {}, {"PAARDEN", "PAARD", "C8", 'H'}, true,
       "Eerste woord moet het centrale vakje bestrijken"},
      {"first word in row 7 misses the centre", {}, {"PAARDEN", "PAARD", "H7", 'H'}, true,
       "Eerste woord moet het centrale vakje bestrijken"},
      {"vertical first word outside column H", {}, {"PAARDEN", "PAARD", "G4", 'V'}, true,
       "Eerste woord moet het centrale vakje bestrijken"},
      {"vertical first word below H8", {}, {"PAARDEN", "PAARD", "H9", 'V'}, true,
       "Eerste woord moet het centrale vakje bestrijken"},
      {"the centre before the rack", {}, {"ABC1EFG", "PAARD", "C8", 'H'}, true,
       "Eerste woord moet het centrale vakje bestrijken"},
      {"a digit in the rack", {}, {"ABC1EFG", ""}, true, "Alleen letters, '*' of '+' zijn toegelaten"},
      {"'+' while the symbol is '*'", {}, {"ABC+EFG", ""}, true, "Alleen letters, '*' of '+' zijn toegelaten"},
      {"'*' while the symbol is '+'", {}, {"ABC*EFG", ""}, true, "Alleen letters, '*' of '+' zijn toegelaten", -1,
       '+'},
      {"the only X is on the board", {{"XENONAB", "XENON", "D8", 'H'}}, {"XAAAAAA", ""}, true,
       "Letter 'X' is niet meer voorradig"},
      {"two Q on one rack", {}, {"QQABCDE", ""}, true, "Letter 'Q' is niet meer voorradig"},
      {"blanks laid stay blanks", {{"**ASDEF", "kaAS", "H8", 'H'}}, {"*ABCDEF", ""}, true,
       "Blanco is niet meer voorradig", -1, '*', true},
      {"blanks laid stand for tiles still in the set", {{"**ASDEF", "kaAS", "H8", 'H'}}, {"*ABCDEF", ""}, true, ""},
      {"a blank for a letter no longer in the set", {Quiz, {"*AEEEEE", "qUA", "I7", 'V'}}, {"**ABCDE", ""}, true,
       "Blanco is niet meer voorradig"},
      {"a letter just before, horizontal", {Kaas}, {"ENABCDF", "EN", "L8", 'H'}, true,
       "Er staat een letter vlak voor het gelegde woord"},
      {"a letter just above, vertical", {{"KAASDER", "KAAS", "H5", 'V'}}, {"ENABCDF", "EN", "H9", 'V'}, true,
       "Er staat een letter vlak boven het gelegde woord"},
      {"a letter just after is no connection, horizontal", {Kaas}, {"DEABCFG", "DE", "F8", 'H'}, true,
       "Woord is niet verbonden met rest van bord"},
      {"a letter just below is no connection, vertical", {{"KAASDER", "KAAS", "H5", 'V'}},
       {"DEABCFG", "DE", "H3", 'V'}, true, "Woord is niet verbonden met rest van bord"},
      {"apart from the board", {Kaas}, {"ENABCDF", "EN", "A1", 'H'}, true, "Woord is niet verbonden met rest van bord"},
      {"right of column O", {Kaas}, {"KAASDER", "KAAS", "M3", 'H'}, true, "Woord valt buiten bord"},
      {"below row 15", {Kaas}, {"KAASDER", "KAAS", "C13", 'V'}, true, "Woord valt buiten bord"},
      {"an early letter's fault before a later one's", {Kaas}, {"ABCDEFG", "QAS", "N1", 'H'}, true,
       "Letter 'Q' werd niet getrokken"},
      {"a letter not on the rack", {}, {"KAXDEFG", "KAAS", "H8", 'H'}, true, "Letter 'A' werd niet getrokken"},
      {"the rack before the letter's cross word", {Kaas, Tak}, {"EABCDFG", "EN", "G7", 'H'}, true,
       "Letter 'N' werd niet getrokken"},
      {"a lower-case letter without a blank", {}, {"KAASDER", "kAAS", "H8", 'H'}, true, "Blanco (k) werd niet getrokken"},
      {"two lower-case letters, one blank", {Kaas}, {"*TEEEEE", "tAk", "I7", 'V'}, true,
       "Blanco (k) werd niet getrokken"},
      {"a letter that disagrees with the board", {Kaas}, {"TOKEEEE", "TOK", "I7", 'V'}, true,
       "Woord bevat letter die niet overkomt met wat op bord ligt"},
      {"a digit in the word", {}, {"KAASDER", "KA1S", "H8", 'H'}, true,
       "Woord bevat ongeldige letter (alleen a-z toegelaten!)"},
      // '1' has the five low bits of Q: it agrees with the tile but is still no letter.
      {"a digit over a tile it shares five bits with", {Quiz}, {"ENABCDF", "1UIZEN", "H8", 'H'}, false,
       "Woord bevat ongeldige letter (alleen a-z toegelaten!)"},
      {"cross word of a horizontal word", {Kaas, Tak}, {"ENABCDF", "EN", "G7", 'H'}, true,
       "Kruisend woord NK werd niet gevonden in de woordenlijst"},
      {"cross word of a vertical word, in upper case", {Kaas, Tak}, {"E*ABCDF", "En", "H6", 'V'}, true,
       "Kruisend woord NT bestaat niet"},
      {"cross word looked up only with lookups", {Kaas}, {"ZOABCDE", "ZO", "H9", 'H'}, true,
       "Kruisend woord KZ werd niet gevonden in de woordenlijst"},
      {"connected by a cross word, a letter just after", {Kaas, Tak}, {"ENABCDF", "EN", "G7", 'H'}, false,
       "Er staat een letter vlak na het gelegde woord"},
      {"connected by a cross word, a letter just below", {Kaas, Tak}, {"E*ABCDF", "En", "H6", 'V'}, false,
       "Er staat een letter vlak onder het gelegde woord"},
      {"only letters already on the board", {Kaas}, {"ABCDEFG", "KAAS", "H8", 'H'}, true,
       "Er moet minstens 1 nieuwe letter op het bord worden gelegd"},
      {"a word not in the list", {}, {"KSAADER", "KSAA", "H8", 'H'}, true,
       "Gelegd woord werd niet gevonden in woordenlijst"},
  };
  return rows;
}

// GoogleTest finds this through the namespace of Row and prints the label of a failing row instead
// of its raw bytes, so it must stay in the same namespace.
void PrintTo(const Row& row, std::ostream* os) { *os << row.what; }

class ValidationMessages : public testing::TestWithParam<Row> {};

TEST_P(ValidationMessages, FirstFaultFound) {
  const Row& row = GetParam();
  GameState state;
  InitGameState(state, TestWordList());
  state.blankStays = row.blankStays;
  // The earlier turns are only stored and no refresh follows, so the state's own board remains
  // empty. The validation has to replay them itself to know what the entry meets.
  for (std::size_t t = 0; t < row.earlier.size(); ++t) state.turns[t] = StoredTurn(row.earlier[t]);
  Settings settings;
  settings.blankSymbol = row.blankSymbol;
  // The entry normally lands right after the earlier turns. A row that gives 5 after three earlier
  // turns leaves turns 3 and 4 empty, showing that a fault in the third turn still blocks later
  // ones.
  const int turnIndex = row.turnIndex >= 0 ? row.turnIndex : static_cast<int>(row.earlier.size());
  // Taken after the whole setup and before the call, so a difference can only come from the
  // validation.
  const Snapshot before(state);

  const Placement& e = row.entry;
  EXPECT_EQ(ValidateTurnEntry(state, settings,
                              PlacedMove{e.rack, e.word, RowIndex(e.square), ColumnIndex(e.square), e.direction == 'H'},
                              PlacementOptions{.turnIndex = turnIndex, .lookUpWords = row.lookups}),
            row.expected);
  // Checked for accepted and refused entries alike, since a check that stops halfway must not
  // leave traces either.
  EXPECT_TRUE(Snapshot(state) == before);
}

INSTANTIATE_TEST_SUITE_P(Table, ValidationMessages, testing::ValuesIn(Rows()),
                         [](const testing::TestParamInfo<Row>& info) {
                           // GoogleTest allows only letters, digits and underscores in these names
                           // and requires them to be unique. The row's index guarantees
                           // uniqueness, even if two labels become equal once their other
                           // characters are dropped: the first row is named 0_firstturnrackalone.
                           std::string name = std::to_string(info.index) + "_";
                           for (const char* p = info.param.what; *p; ++p) {
                             if (IsLetter(*p) || (*p >= '0' && *p <= '9')) name += *p;
                           }
                           return name;
                         });

// The placement check leaves the move on the scratch board and counts its tiles out; a blank
// takes its letter's tile while the set still has one, unless blanks stay blanks.
TEST(CheckPlacement, LaysTheMoveAndCountsItsTiles) {
  for (const bool blankStays : {false, true}) {
    GameState state;
    InitGameState(state, TestWordList());
    state.blankStays = blankStays;
    ScratchBoard board;
    // A copy, because the check subtracts the laid tiles from the array it is given. The state's
    // own table stays whole and serves as the starting point for the expected counts.
    LetterArray counts = state.letterTable.counts;
    EXPECT_EQ(CheckPlacement(state, Settings{}, PlacedMove{"*AASDEF", "kAAS", 7, 7, true}, PlacementOptions{}, board, counts),
              "");
    // The squares lie row after row, so H8 is at row 7 times the board size plus column 7. The
    // length of 4 is given because the letters on the board are not a terminated string.
    EXPECT_EQ(std::string(&board.squares[7 * BoardSize + 7], 4), "kAAS");
    // G8 and L8, the squares on either side of the word, must remain empty.
    EXPECT_EQ(board.At(7, 6), '\0');
    EXPECT_EQ(board.At(7, 11), '\0');

    LetterArray expected = state.letterTable.counts;
    // Only the tiles of the word are counted out. D, E and F stay on the rack and leave their
    // counts as they were.
    expected[LetterCode('A')] -= 2;
    expected[LetterCode('S')] -= 1;
    // Slot 0 holds the blanks. The lower-case k costs a K tile when blanks are exchanged, and a
    // blank when they stay blanks; in both cases exactly one tile.
    expected[blankStays ? 0 : LetterCode('K')] -= 1;
    EXPECT_EQ(counts, expected) << "blankStays " << blankStays;
  }
}

// ---------------------------------------------------------------------------------------------
// Arbitrary bytes as racks and words, stored and typed: always one of the messages above.

bool IsKnownMessage(const std::string& message) {
  // The whole message has to match, not a part of it. The first alternative is empty, which admits
  // the answer for a sound entry. A new or reworded message must be added here as well as in the
  // table. The expression is static because compiling it for each of the thousands of cases would
  // be slow.
  static const std::regex known(
      "(Beurt [1-9][0-9]?:)?("
      "|Gelegd woord moet minstens 2 letters lang zijn"
      "|Eerste woord moet het centrale vakje bestrijken"
      "|Alleen letters, '\\*' of '\\+' zijn toegelaten"
      "|Blanco is niet meer voorradig"
      "|Letter '[A-Z]' is niet meer voorradig"
      "|Er staat een letter vlak (voor|boven|na|onder) het gelegde woord"
      "|Woord valt buiten bord"
      "|Woord bevat letter die niet overkomt met wat op bord ligt"
      "|Blanco \\([a-z]\\) werd niet getrokken"
      "|Letter '[A-Z]' werd niet getrokken"
      "|Woord bevat ongeldige letter \\(alleen a-z toegelaten!\\)"
      "|Kruisend woord [A-Z]{2,15} (werd niet gevonden in de woordenlijst|bestaat niet)"
      "|Woord is niet verbonden met rest van bord"
      "|Er moet minstens 1 nieuwe letter op het bord worden gelegd"
      "|Gelegd woord werd niet gevonden in woordenlijst)");
  return std::regex_match(message, known);
}

class ByteSource {
 public:
  explicit ByteSource(unsigned seed) : random_(seed) {}
  // Both ends are included, so Between(0, 4) is zero once in five draws on average.
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  // Mostly characters that reach deep into the checks, a fifth any byte at all.
  char Character() {
    switch (Between(0, 9)) {
      case 0: case 1: return static_cast<char>(Between(0, 255));
      case 2: return Between(0, 1) ? '*' : '+';
      case 3: case 4: return static_cast<char>('a' + Between(0, 25));
      // The string has 19 letters, so the upper bound of the index is 18; the two must change
      // together. A and E occur twice and are drawn twice as often as the others.
      default: return "KAASTENDEZOIQUXLFBP"[Between(0, 18)];
    }
  }
  std::string Text(int maxLength) {
    // The length itself is drawn, so the text may be empty, and it may contain zero bytes.
    std::string text(Between(0, maxLength), '\0');
    for (char& c : text) c = Character();
    return text;
  }
  std::int32_t Position() {
    // For stored turns, which count from 1. One draw in ten gives an extreme 32-bit value, where
    // adding a word length could overflow, and one in ten lies on or near the board; the others
    // are valid positions.
    switch (Between(0, 9)) {
      case 0: return Between(0, 1) ? std::numeric_limits<std::int32_t>::min() : std::numeric_limits<std::int32_t>::max();
      case 1: return Between(-3, 20);
      default: return Between(1, 15);
    }
  }
  // 0..14 as the dialog passes it, near the centre mostly, now and then off the board.
  int EntryPosition() { return Between(0, 4) ? Between(5, 10) : Between(-2, 16); }

 private:
  // Each draw advances this one generator, so adding, removing or reordering a draw changes all
  // the cases that follow.
  std::mt19937 random_;
};

TEST(ValidationRobustness, ArbitraryBytesGetAMessageAndChangeNothing) {
  // The variable only has to be present; its value is not looked at. Builds that run slower under
  // a sanitizer then do a tenth of the cases.
  const int cases = std::getenv("RASTERBOK_SANITIZER_BUILD") ? 3000 : 30000;
  // A fixed seed makes a run repeatable with the same standard library, so the case number in a
  // failure leads back to the same input.
  ByteSource bytes(20240611);
  for (int n = 0; n < cases; ++n) {
    GameState state;
    // Cases 0, 7, 14 and so on have no word list at all, which the validation must withstand even
    // when lookups are asked for.
    InitGameState(state, n % 7 == 0 ? nullptr : TestWordList());
    state.blankStays = bytes.Between(0, 1);
    if (n % 11 == 0) {
      // In every eleventh case the letter table holds nonsense: counts from -2 to 3, or the lowest
      // 32-bit value, from which subtracting a tile would overflow.
      for (std::int32_t& count : state.letterTable.counts) {
        count = bytes.Between(0, 4) ? bytes.Between(-2, 3) : std::numeric_limits<std::int32_t>::min();
      }
    }
    // Earlier turns: arbitrary bytes, or a sound opening (so that the entry meets a real board),
    // or that opening followed by arbitrary bytes.
    const int turnIndex = bytes.Between(0, 6);
    // Drawn independently of turnIndex, so the opening may be cut short: with one earlier turn and
    // two sound ones, only KAAS is stored.
    const int soundTurns = bytes.Between(0, 2);
    for (int t = 0; t < turnIndex; ++t) {
      Turn& turn = state.turns[t];
      if (t < soundTurns) {
        turn = StoredTurn(t == 0 ? Kaas : Tak);
      } else if (soundTurns == 0 || bytes.Between(0, 3) == 0) {
        // After a sound opening only about one later turn in four is filled this way and the
        // others stay empty, so the replay often gets as far as the entry. Racks of up to 9 and
        // words of up to 17 characters go beyond seven tiles and the 15 squares of a line.
        turn.rack = bytes.Text(9);
        // About a quarter of these turns have a rack but no word.
        turn.word = bytes.Between(0, 3) ? bytes.Text(17) : "";
        turn.row = bytes.Position();
        turn.column = bytes.Position();
        turn.horizontal = bytes.Between(0, 1);
      }
    }
    Settings settings;
    settings.blankSymbol = bytes.Between(0, 1) ? '*' : '+';
    const Snapshot before(state);

    // Half of the words have at most 5 characters, which fit on the board more easily; the others
    // may be longer than a whole line.
    const std::string word = bytes.Text(bytes.Between(0, 1) ? 5 : 17);
    std::string rack = bytes.Text(9);
    if (bytes.Between(0, 1)) {  // mostly the tiles the word needs, so that the placement checks run
      rack.clear();
      // A lower-case letter needs a blank, so kAAS with '*' as the symbol gives the rack *AAS.
      // Other bytes are copied as they are, so an invalid character in the word reaches the rack
      // too.
      for (char c : word) rack += IsLowerLetter(c) ? settings.blankSymbol : c;
    }
    // Drawn one by one, so that their order is fixed (as the arguments of one call it was not).
    const bool skipLookups = bytes.Between(0, 1);
    const bool horizontal = bytes.Between(0, 1);
    const int row = bytes.EntryPosition();
    const int column = bytes.EntryPosition();
    const std::string message = ValidateTurnEntry(state, settings, PlacedMove{rack, word, row, column, horizontal},
                                                  PlacementOptions{.turnIndex = turnIndex, .lookUpWords = !skipLookups});
    // ASSERT stops at the first bad case, and the number printed with it identifies the input.
    ASSERT_TRUE(IsKnownMessage(message)) << "case " << n << ": " << message;
    ASSERT_TRUE(Snapshot(state) == before) << "case " << n;
  }
}

}  // namespace
}  // namespace rasterbok
