/*
 * Sets up, copies and clears the record of a game, and holds the built-in letter tables behind
 * LetterPresetTable. InitGameState fills in the whole starting position, while ClearGameTurns only
 * empties the turns and refills the bag from whatever letter table is in force.
 */
#include "engine/game_state.h"

#include <algorithm>
#include <utility>

namespace rasterbok {
namespace {

//                               _  A  B  C  D   E  F  G  H  I  J  K  L  M   N  O  P  Q   R  S  T  U  V  W  X  Y  Z
constexpr LetterTable OudTable{{2, 6, 2, 2, 5, 18, 1, 4, 3, 6, 2, 2, 3, 2, 10, 6, 2, 1, 6, 3, 6, 2, 2, 2, 1, 1, 2},
                               {0, 1, 3, 3, 1, 1, 5, 2, 2, 1, 4, 4, 2, 3, 1, 1, 3, 10, 1, 1, 1, 4, 4, 4, 8, 8, 6}};
constexpr LetterTable MiddelTable{{2, 6, 2, 2, 5, 18, 1, 3, 2, 4, 2, 3, 3, 3, 10, 6, 2, 1, 5, 4, 5, 3, 2, 2, 1, 1, 2},
                                  {0, 1, 3, 5, 2, 1, 4, 3, 4, 1, 4, 3, 3, 3, 1, 1, 3, 10, 2, 2, 2, 4, 4, 5, 8, 8, 4}};
// Middel with one more F and one more S.
constexpr LetterTable NieuwTable{{2, 6, 2, 2, 5, 18, 2, 3, 2, 4, 2, 3, 3, 3, 10, 6, 2, 1, 5, 5, 5, 3, 2, 2, 1, 1, 2},
                                 {0, 1, 3, 5, 2, 1, 4, 3, 4, 1, 4, 3, 3, 3, 1, 1, 3, 10, 2, 2, 2, 4, 4, 5, 8, 8, 4}};

}  // namespace

const LetterTable& LetterPresetTable(LetterPreset preset) {
  switch (preset) {
    case LetterPreset::Oud: return OudTable;
    case LetterPreset::Middel: return MiddelTable;
    // Nieuw shares the final return, so a value outside the enum also gets a valid table.
    case LetterPreset::Nieuw: break;
  }
  return NieuwTable;
}

void ApplyLetterPreset(LetterTable& table, LetterPreset preset) { table = LetterPresetTable(preset); }

bool IsTurnLaid(const Turn& turn) {
  // The size tests come first, so word[0] is read only from a word of at least two characters.
  return turn.word.size() >= 2 && turn.word.size() <= MaxWordLength && turn.word[0] != ' ';
}

std::string ConvertTypedRack(std::string_view typed, char blankSymbol) {
  std::string rack(typed);
  for (char& c : rack) {
    if (c == '*' || c == '+') {
      c = blankSymbol;
    } else if (IsLowerLetter(c)) {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return rack;
}

void ResetTurn(Turn& turn) { turn = Turn{}; }

void InitGameState(GameState& state, std::shared_ptr<const WordList> wordList, int turnCount) {
  // The clamped count is used from here on: with 30 turns an empty square gets turnLaid 31, beyond
  // the last turn index 29.
  state.turnCount = std::clamp(turnCount, 0, MaxTurns);
  for (Turn& turn : state.turns) ResetTurn(turn);
  for (Square& square : state.board) square = Square{'?', 0, state.turnCount + 1};
  ApplyLetterPreset(state.letterTable, LetterPreset::Nieuw);
  // Copies the counts just set by the preset, so the two lines must stay in this order.
  state.bag = state.letterTable.counts;
  state.currentRackText.clear();
  state.totalScore = 0;
  state.currentTurn = -1;
  state.zevenzetFound = false;
  state.bestMoves.clear();
  for (auto& list : state.squareMoves) list.clear();
  state.topMoveCapacity = MaxTopMoveCapacity;
  state.blankStays = false;
  ResetGrid(state.generator);
  // A wordIndex built for another list may remain here; the generator compares its list with this
  // one and rebuilds it when they differ.
  state.wordList = std::move(wordList);
}

GameState CopyWithoutCallbacks(const GameState& state) {
  // The word list and index are shared through their pointers, while turns, board and generator
  // state become separate copies.
  GameState copy = state;
  copy.callbacks = EngineCallbacks{};
  return copy;
}

void ClearGameTurns(GameState& state) {
  // The score of each turn and the board keep their old values here; the emptied word is what
  // makes IsTurnLaid false.
  for (int i = 0; i < state.turnCount && i < MaxTurns; ++i) {
    Turn& turn = state.turns[i];
    turn.rack.clear();
    turn.word.clear();
    turn.row = -1;
    turn.column = -1;
    turn.horizontal = true;
  }
  state.bag = state.letterTable.counts;
}

}  // namespace rasterbok
