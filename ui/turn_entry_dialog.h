// The turn entry dialog: the rack drawn, the word laid, its start square and its direction for
// one turn of the game, checked by the move validation and stored in the Turn only when it is
// sound or when the user skips the checks. It never scores or lays anything: after a store its
// opener runs the standard refresh, whose analysis scores and lays the turn.
#pragma once

#include <functional>
#include <string>

#include "engine/game_state.h"
#include "engine/settings.h"
#include "ui/dialog_builder.h"
#include "ui/dialog_position.h"

class QLabel;

namespace rasterbok {

// The turn entry logic, without a window.

inline constexpr const char* RackLengthMessage = "Er moeten steeds 7 letters getrokken worden";

// Control ids of the dialog.
enum TurnEntryControl : int {
  TurnEntryRack = 1000,
  TurnEntryWord = 1001,
  TurnEntryColumn = 1005,
  TurnEntryRow = 1006,
  TurnEntryDirection = 1008,
  TurnEntryMessage = 1032,
  TurnEntrySkipAllChecks = 1033,
  TurnEntrySkipWordList = 1034,
};

// "Ingave van beurt " and the turn's number from 1.
std::string TurnEntryTitle(int turnIndex);
// The title after a click on the board: TurnEntryTitle, followed by
// " (hoogst mogelijke score=" the top score ")" when there are best moves and not bestOnly.
std::string BoardClickTitle(int turnIndex, const BestMoveList& bestMoves, bool bestOnly);

// Item of the column or row list that shows a stored column or row: 1..15 give 0..14, anything
// else the first item.
int ListItemOf(int storedPosition);

// The entry as the dialog reads it: rack and word as typed, column and row the list positions
// 0..14.
struct TypedTurnEntry {
  std::string rack;
  std::string word;
  int column = 0;
  int row = 0;
  bool horizontal = true;
};

// What a press of "OK" (IdOk), "&Woordenlijstcontrole overslaan" or "&Alle controles
// overslaan" does: the rack's length check (0 or 7 characters, for all three buttons), its
// conversion, the validation (none with "&Alle controles overslaan", no word-list lookups with
// "&Woordenlijstcontrole overslaan"), and the store into turns[turnIndex] (rack, word, row and
// column from 1, direction; the score untouched). Returns the fault, or the empty text when the
// entry was stored. turnIndex must be below the state's turn count.
std::string SubmitTurnEntry(GameState& state, const Settings& settings, int turnIndex, const TypedTurnEntry& typed,
                            int button);

// The dialog.
class TurnEntryDialog final : public TemplateDialog {
  Q_OBJECT

 public:
  // The dialog for turns[turnIndex] with that title, placed at the remembered position when
  // there is one; position is updated when it closes. afterStore repaints the owner.
  TurnEntryDialog(QWidget* owner, GameState& state, const Settings& settings, int turnIndex, const std::string& title,
                  DialogPosition& position, std::function<void()> afterStore);

  bool FaultShown() const { return faultShown_; }

 private:
  void Initialise(const std::string& title);
  void OnCommand(int id, Notification notification);
  void Submit(int button);
  void ShowFault(const std::string& message);
  void RememberPosition();

  GameState& state_;
  const Settings& settings_;
  int turnIndex_;
  DialogPosition& position_;
  std::function<void()> afterStore_;
  bool faultShown_ = false;
};

// Runs the dialog modally over owner for turns[turnIndex]: 1 when it stored an entry, 2 when it
// was cancelled (also for a turn outside the game, which opens nothing). After a store the owner
// is repainted.
int RunTurnEntryDialog(QWidget* owner, GameState& state, const Settings& settings, int turnIndex,
                       const std::string& title, DialogPosition& position);

// What OpenTurnEntry works with: the main window's game, options and values, and its turn list.
struct TurnEntryOpener {
  QWidget* owner = nullptr;  // the main window
  GameState* state = nullptr;
  const Settings* settings = nullptr;
  int* selectedTurn = nullptr;          // the main window's selected turn, set here
  std::string* turnEntryTitle = nullptr;
  DialogPosition* position = nullptr;   // the dialog's remembered position
  std::function<int()> selectedRow;     // the turn list's selected row, -1 when none
  std::function<void()> fillBestMoveList;
  std::function<void()> focusTurnList;
};

// The dialog for the row selected in the turn list (F10, activation of a row, Ctrl+F5 after it
// selected the current turn, Insert): makes that row the selected turn; when it is a turn of the
// game, sets the title "Ingave van beurt N", runs the dialog and after a store runs the standard
// refresh and refills the best-move list. The turn list gets the focus back in every case.
void OpenTurnEntry(const TurnEntryOpener& opener);

}  // namespace rasterbok
