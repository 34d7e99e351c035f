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
bool InWordList(const GameState& state, const std::string& letters) {
  return state.wordList && LookupWord(*state.wordList, letters);
}

// The unbroken run of letters through (row, column) across a main word of the given direction,
// in upper case.
std::string CrossWordThrough(const ScratchBoard& board, int row, int column, bool horizontal) {
  const int dr = horizontal ? 1 : 0;
  const int dc = horizontal ? 0 : 1;
  while (board.At(row - dr, column - dc) != '\0') {
    row -= dr;
    column -= dc;
  }
  std::string run;
  for (; board.At(row, column) != '\0'; row += dr, column += dc) {
    run += TileCharacter(LetterCode(board.At(row, column)));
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

std::string CheckPlacement(const GameState& state, const Settings& settings, const PlacedMove& move,
                           const PlacementOptions& options, ScratchBoard& board, LetterArray& counts) {
  const std::string& rack = move.rack;
  const std::string& word = move.word;
  const int startRow = move.row;
  const int startColumn = move.column;
  const bool horizontal = move.horizontal;
  const bool lookUpWords = options.lookUpWords;
  RackCheck rackCheck = CheckRack(rack, counts, settings.blankSymbol);
  if (!rackCheck.message.empty()) return rackCheck.message;
  LetterArray& onRack = rackCheck.rackCounts;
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
    if (const char onBoard = board.At(r, c); onBoard != '\0') {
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

    const std::string cross = CrossWordThrough(board, r, c, horizontal);
    if (cross.size() >= 2) {
      connected = true;
      if (lookUpWords && !InWordList(state, cross)) {
        return "Kruisend woord " + cross +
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
  if (lookUpWords && !InWordList(state, word)) return "Gelegd woord werd niet gevonden in woordenlijst";
  return {};
}

std::string ValidateTurnEntry(const GameState& state, const Settings& settings, const PlacedMove& entry,
                              const PlacementOptions& options) {
  const int turnIndex = options.turnIndex;
  const std::string& word = entry.word;
  const int startRow = entry.row;
  const int startColumn = entry.column;
  const bool horizontal = entry.horizontal;
  ScratchBoard board;
  LetterArray counts = state.letterTable.counts;

  const int earlierTurns = std::clamp(turnIndex, 0, MaxTurns);
  for (int t = 0; t < earlierTurns; ++t) {
    const Turn& turn = state.turns[t];
    const std::string message =
        CheckPlacement(state, settings,
                       PlacedMove{turn.rack, turn.word, StoredToIndex(turn.row), StoredToIndex(turn.column), turn.horizontal},
                       PlacementOptions{.turnIndex = t, .lookUpWords = false}, board, counts);
    if (!message.empty()) return "Beurt " + std::to_string(t + 1) + ":" + message;
  }

  if (word.size() == 1) return "Gelegd woord moet minstens 2 letters lang zijn";

  if (turnIndex == 0 && !word.empty()) {
    const int line = horizontal ? startRow : startColumn;
    const long long first = horizontal ? startColumn : startRow;
    const long long last = first + static_cast<long long>(word.size()) - 1;
    if (line != CentreIndex || first > CentreIndex || last < CentreIndex) {
      return "Eerste woord moet het centrale vakje bestrijken";
    }
  }

  return CheckPlacement(state, settings, entry, options, board, counts);
}

}  // namespace rasterbok
