#include "engine/validation.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace rasterbok {
namespace {

constexpr int CentreIndex = CentreRow - 1;  // H8 is row 7, column 7 here
constexpr char InvalidLetterMessage[] = "Woord bevat ongeldige letter (alleen a-z toegelaten!)";

// Counts may go below zero when the turns use more tiles of a kind than the set holds; a
// damaged letter table must still not make them wrap.
void TakeOne(LetterArray& counts, int kind) {
  if (counts[kind] > std::numeric_limits<std::int32_t>::min()) --counts[kind];
}

std::string LetterMessage(const char* before, char letter, const char* after) {
  return std::string(before) + letter + after;
}

// An absent word list knows no words.
bool InWordList(const GameState& state, const std::uint8_t* codes, int length) {
  return state.wordList && LookupWord(*state.wordList, codes, length);
}

// The letter codes of a run of letters, at most a line of the board long.
struct LetterRun {
  std::uint8_t codes[BoardSize];
  int length = 0;
  std::string Text() const {
    std::string text;
    for (int i = 0; i < length; ++i) text += TileCharacter(codes[i]);
    return text;
  }
};

// The unbroken run of letters through (row, column) across a main word of the given direction.
LetterRun CrossWordThrough(const ScratchBoard& board, int row, int column, bool horizontal) {
  const int dr = horizontal ? 1 : 0;
  const int dc = horizontal ? 0 : 1;
  while (board.At(row - dr, column - dc) != '\0') {
    row -= dr;
    column -= dc;
  }
  LetterRun run;
  for (; board.At(row, column) != '\0'; row += dr, column += dc) {
    run.codes[run.length++] = static_cast<std::uint8_t>(LetterCode(board.At(row, column)));
  }
  return run;
}

// A Turn counts rows and columns from 1; any stored value, however far off, stays off the board
// without overflowing.
int StoredToIndex(std::int32_t position) {
  constexpr std::int32_t farOff = 1000;
  return static_cast<int>(std::clamp(position, -farOff, farOff)) - 1;
}

}  // namespace

RackCheck CheckRack(const std::string& rack, const LetterArray& counts, char blankSymbol) {
  RackCheck result;
  LetterArray available = counts;
  for (const char c : rack) {
    int kind;
    if (c == blankSymbol) {
      kind = 0;
    } else if (IsLetter(c)) {
      kind = LetterCode(c);
    } else {
      result.message = "Alleen letters, '*' of '+' zijn toegelaten";
      return result;
    }
    ++result.rackCounts[kind];
    if (available[kind] <= 0) {
      result.message = kind == 0 ? std::string("Blanco is niet meer voorradig")
                                 : LetterMessage("Letter '", TileCharacter(kind), "' is niet meer voorradig");
      return result;
    }
    TakeOne(available, kind);
  }
  return result;
}

namespace {

// CheckPlacement of a rack and a word held apart, so that a stored turn is checked without copies.
std::string CheckRackAndWord(const GameState& state, const Settings& settings, const std::string& rack,
                             const WordAt& move, const PlacementOptions& options, ScratchBoard& board,
                             LetterArray& counts) {
  RackCheck rackCheck = CheckRack(rack, counts, settings.blankSymbol);
  if (!rackCheck.message.empty()) return rackCheck.message;
  return CheckWordPlacement(state, move, options, rackCheck.rackCounts, board, counts);
}

}  // namespace

std::string CheckPlacement(const GameState& state, const Settings& settings, const PlacedMove& move,
                           const PlacementOptions& options, ScratchBoard& board, LetterArray& counts) {
  return CheckRackAndWord(state, settings, move.rack, WordAt{move.word, move.row, move.column, move.horizontal},
                          options, board, counts);
}

std::string CheckWordPlacement(const GameState& state, const WordAt& move, const PlacementOptions& options,
                               LetterArray& onRack, ScratchBoard& board, LetterArray& counts) {
  const std::string_view word = move.word;
  const int startRow = move.row;
  const int startColumn = move.column;
  const bool horizontal = move.horizontal;
  const bool lookUpWords = options.lookUpWords;
  if (word.empty()) return {};

  if (horizontal && startColumn > 0 && board.At(startRow, startColumn - 1) != '\0') {
    return "Er staat een letter vlak voor het gelegde woord";
  }
  if (!horizontal && startRow > 0 && board.At(startRow - 1, startColumn) != '\0') {
    return "Er staat een letter vlak boven het gelegde woord";
  }

  const int dr = horizontal ? 0 : 1;
  const int dc = horizontal ? 1 : 0;
  bool connected = false;
  int newTiles = 0;
  // Every letter from the sixteenth on lies off the board, so the loop ends by then.
  const int letters = static_cast<int>(std::min<std::size_t>(word.size(), BoardSize + 1));
  for (int i = 0; i < letters; ++i) {
    const int r = startRow + dr * i;
    const int c = startColumn + dc * i;
    if (!ScratchBoard::OnBoard(r, c)) return "Woord valt buiten bord";
    const char ch = word[i];
    if (const char onBoard = board.squares[r * BoardSize + c]; onBoard != '\0') {
      if (LetterCode(onBoard) != LetterCode(ch)) return "Woord bevat letter die niet overkomt met wat op bord ligt";
      // A byte that is no letter but shares the tile's five low bits ('1' and Q) is still no letter.
      if (!IsLetter(ch)) return InvalidLetterMessage;
      connected = true;
      continue;
    }

    ++newTiles;
    const int kind = LetterCode(ch);
    if (IsLowerLetter(ch)) {
      if (onRack[0] <= 0) return LetterMessage("Blanco (", ch, ") werd niet getrokken");
      --onRack[0];
      TakeOne(counts, counts[kind] > 0 && !state.blankStays ? kind : 0);
    } else if (IsUpperLetter(ch)) {
      if (onRack[kind] <= 0) return LetterMessage("Letter '", ch, "' werd niet getrokken");
      --onRack[kind];
      TakeOne(counts, counts[kind] > 0 ? kind : 0);
    } else {
      return InvalidLetterMessage;
    }
    board.Put(r, c, ch);

    // Most new tiles have no neighbour across the word: no cross word to make or look up.
    if (board.At(r - dc, c - dr) == '\0' && board.At(r + dc, c + dr) == '\0') continue;
    const LetterRun cross = CrossWordThrough(board, r, c, horizontal);
    if (cross.length >= 2) {
      connected = true;
      if (lookUpWords && !InWordList(state, cross.codes, cross.length)) {
        return "Kruisend woord " + cross.Text() +
               (horizontal ? " werd niet gevonden in de woordenlijst" : " bestaat niet");
      }
    }
  }

  if (!connected && options.turnIndex != 0) return "Woord is niet verbonden met rest van bord";
  const int after = letters;  // all letters lie on the board here, so letters == word.size()
  if (horizontal && board.At(startRow, startColumn + after) != '\0') {
    return "Er staat een letter vlak na het gelegde woord";
  }
  if (!horizontal && board.At(startRow + after, startColumn) != '\0') {
    return "Er staat een letter vlak onder het gelegde woord";
  }
  if (newTiles == 0) return "Er moet minstens 1 nieuwe letter op het bord worden gelegd";
  if (lookUpWords) {
    std::uint8_t codes[BoardSize];
    for (int i = 0; i < letters; ++i) codes[i] = static_cast<std::uint8_t>(LetterCode(word[i]));
    if (!InWordList(state, codes, letters)) return "Gelegd woord werd niet gevonden in woordenlijst";
  }
  return {};
}

std::string ReplayEarlierTurns(const GameState& state, const Settings& settings, int turns, ScratchBoard& board,
                               LetterArray& counts) {
  const int earlierTurns = std::clamp(turns, 0, MaxTurns);
  for (int t = 0; t < earlierTurns; ++t) {
    const Turn& turn = state.turns[t];
    const std::string message =
        CheckRackAndWord(state, settings, turn.rack,
                         WordAt{turn.word, StoredToIndex(turn.row), StoredToIndex(turn.column), turn.horizontal},
                         PlacementOptions{.turnIndex = t, .lookUpWords = false}, board, counts);
    if (!message.empty()) return "Beurt " + std::to_string(t + 1) + ":" + message;
  }
  return {};
}

std::string CheckWordShape(const WordAt& move, int turnIndex) {
  const std::string_view word = move.word;
  if (word.size() == 1) return "Gelegd woord moet minstens 2 letters lang zijn";
  if (turnIndex == 0 && !word.empty()) {
    const int line = move.horizontal ? move.row : move.column;
    const long long first = move.horizontal ? move.column : move.row;
    const long long last = first + static_cast<long long>(word.size()) - 1;
    if (line != CentreIndex || first > CentreIndex || last < CentreIndex) {
      return "Eerste woord moet het centrale vakje bestrijken";
    }
  }
  return {};
}

std::string ValidateTurnEntry(const GameState& state, const Settings& settings, const PlacedMove& entry,
                              const PlacementOptions& options) {
  const int turnIndex = options.turnIndex;
  ScratchBoard board;
  LetterArray counts = state.letterTable.counts;

  if (std::string fault = ReplayEarlierTurns(state, settings, turnIndex, board, counts); !fault.empty()) return fault;

  if (std::string fault = CheckWordShape(WordAt{entry.word, entry.row, entry.column, entry.horizontal}, turnIndex);
      !fault.empty()) {
    return fault;
  }
  return CheckPlacement(state, settings, entry, options, board, counts);
}

}  // namespace rasterbok
