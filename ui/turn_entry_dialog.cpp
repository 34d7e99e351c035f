/*
 * Collects the rack, word, start square and direction of one turn in a dialog and writes them into
 * the game state once they are accepted. A button press reaches OnCommand, Submit reads the
 * controls into a TypedTurnEntry, and SubmitTurnEntry, which needs no window, answers with a fault
 * text or an empty string. A fault keeps the dialog open; an empty string leads to the callback,
 * the saved position and the end of the dialog. Lists and typed entries count rows and columns
 * from 0, a stored Turn from 1.
 */
#include "ui/turn_entry_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

#include "engine/analysis.h"
#include "engine/validation.h"
#include "ui/font_spec.h"

namespace rasterbok {
namespace {

constexpr std::size_t MaxReadCharacters = 15;  // what the dialog reads of each edit
constexpr int RackLimit = 7;
constexpr int WordLimit = 15;

const DialogTemplate& TurnEntryTemplate() {
  // Looked up once, on first use. The dereference relies on a template with exactly this name
  // being present.
  static const DialogTemplate* const found = FindDialogTemplate("BeurtIngave");
  return *found;
}

}  // namespace

std::string TurnEntryTitle(int turnIndex) { return "Ingave van beurt " + std::to_string(turnIndex + 1); }

std::string BoardClickTitle(int turnIndex, const BestMoveList& bestMoves, bool bestOnly) {
  std::string title = TurnEntryTitle(turnIndex);
  // The emptiness test has to come first because front() needs an element. With turnIndex 4 and a
  // top score of 82 the title ends in "beurt 5 (hoogst mogelijke score=82)".
  if (!bestMoves.empty() && !bestOnly) {
    title += " (hoogst mogelijke score=" + std::to_string(bestMoves.front().score) + ")";
  }
  return title;
}

// Undoes the + 1 that SubmitTurnEntry applies when storing: a stored 8 selects item 7. Falling
// back to 0 keeps the index valid for setCurrentIndex.
int ListItemOf(int storedPosition) { return storedPosition >= 1 && storedPosition <= BoardSize ? storedPosition - 1 : 0; }

std::string SubmitTurnEntry(GameState& state, const Settings& settings, int turnIndex, const TypedTurnEntry& typed,
                            int button) {
  // Measures the text as typed, before conversion, and stands ahead of the button test, so a rack
  // of 5 characters is refused even with TurnEntrySkipAllChecks.
  if (!typed.rack.empty() && typed.rack.size() != RackSize) return RackLengthMessage;
  const std::string rack = ConvertTypedRack(typed.rack, settings.blankSymbol);
  if (button != TurnEntrySkipAllChecks) {
    std::string fault = ValidateTurnEntry(
        state, settings, PlacedMove{rack, typed.word, typed.row, typed.column, typed.horizontal},
        PlacementOptions{.turnIndex = turnIndex, .lookUpWords = button != TurnEntrySkipWordList});
    if (!fault.empty()) return fault;
  }
  // The turn's fields are written only from here on, after every fault return, so a refused entry
  // is not half stored.
  Turn& turn = state.turns[static_cast<std::size_t>(turnIndex)];
  turn.rack = rack;
  turn.word = typed.word;
  turn.row = typed.row + 1;
  turn.column = typed.column + 1;
  turn.horizontal = typed.horizontal;
  return {};
}

// State, settings and position are held by reference and must outlive the dialog.
TurnEntryDialog::TurnEntryDialog(QWidget* owner, GameState& state, const Settings& settings, int turnIndex,
                                 const std::string& title, DialogPosition& position, std::function<void()> afterStore)
    : TemplateDialog(TurnEntryTemplate(), owner),
      state_(state),
      settings_(settings),
      turnIndex_(turnIndex),
      position_(position),
      afterStore_(std::move(afterStore)) {
  connect(this, &TemplateDialog::commandIssued, this, &TurnEntryDialog::OnCommand);
  Initialise(title);
}

void TurnEntryDialog::Initialise(const std::string& title) {
  if (position_.remembered) move(position_.x, position_.y);
  setWindowTitle(QtText(title));
  faultShown_ = false;

  const QFont guiFont = FontFromSpec(DefaultGuiFont());
  FitControlToFont(*this, TurnEntryRack, guiFont, RackLimit, false);
  FitControlToFont(*this, TurnEntryWord, guiFont, WordLimit, false);
  for (int list : {TurnEntryRow, TurnEntryColumn, TurnEntryDirection}) FitControlToFont(*this, list, guiFont, 4, true);

  auto* rack = ControlAs<QLineEdit>(TurnEntryRack);
  auto* word = ControlAs<QLineEdit>(TurnEntryWord);
  LimitText(rack, RackLimit);
  LimitText(word, WordLimit);
  const Turn& turn = state_.turns[static_cast<std::size_t>(turnIndex_)];
  SetControlText(rack, turn.rack);
  SetControlText(word, turn.word);

  auto* columns = ControlAs<QComboBox>(TurnEntryColumn);
  auto* rows = ControlAs<QComboBox>(TurnEntryRow);
  auto* directions = ControlAs<QComboBox>(TurnEntryDirection);
  // One loop serves both lists because the board is square. They must be filled before
  // setCurrentIndex below, which cannot select an item that does not exist yet.
  for (int i = 1; i <= BoardSize; ++i) {
    AddString(columns, std::string(1, ColumnLetter(i)));
    AddString(rows, std::to_string(i));
  }
  // "H" must stay the first item: Submit reads index 0 as horizontal.
  AddString(directions, "H");
  AddString(directions, "V");
  columns->setCurrentIndex(ListItemOf(turn.column));
  rows->setCurrentIndex(ListItemOf(turn.row));
  directions->setCurrentIndex(turn.horizontal ? 0 : 1);

  (turn.rack.empty() ? rack : word)->setFocus();
}

// The id is handed on as the button, which is how SubmitTurnEntry learns which checks to leave
// out.
void TurnEntryDialog::OnCommand(int id, Notification notification) {
  if (notification != Notification::Clicked) return;
  switch (id) {
    case IdOk:
    case TurnEntrySkipAllChecks:
    case TurnEntrySkipWordList:
      Submit(id);
      break;
    case IdCancel:
      RememberPosition();
      EndDialog(IdCancel);
      break;
    default:
      break;
  }
}

void TurnEntryDialog::Submit(int button) {
  TypedTurnEntry typed;
  typed.rack = ControlText(Control(TurnEntryRack), MaxReadCharacters);
  typed.word = ControlText(Control(TurnEntryWord), MaxReadCharacters);
  // currentIndex() is -1 when nothing is selected; max turns that into the first item, so the
  // stored value is at least 1.
  typed.column = std::max(0, ControlAs<QComboBox>(TurnEntryColumn)->currentIndex());
  typed.row = std::max(0, ControlAs<QComboBox>(TurnEntryRow)->currentIndex());
  typed.horizontal = ControlAs<QComboBox>(TurnEntryDirection)->currentIndex() == 0;

  const std::string fault = SubmitTurnEntry(state_, settings_, turnIndex_, typed, button);
  if (!fault.empty()) {
    ShowFault(fault);
    return;
  }
  if (afterStore_) afterStore_();
  RememberPosition();
  EndDialog(IdOk);
}

void TurnEntryDialog::ShowFault(const std::string& message) {
  auto* line = ControlAs<QLabel>(TurnEntryMessage);
  SetControlText(line, message);
  QPalette palette = line->palette();
  palette.setColor(QPalette::Window, Qt::white);
  line->setPalette(palette);
  // A QLabel does not paint its Window colour by itself, so the white would not show without this.
  line->setAutoFillBackground(true);
  faultShown_ = true;
  update();
  Control(TurnEntryRack)->setFocus();
}

void TurnEntryDialog::RememberPosition() {
  position_.remembered = true;
  // pos() and move() both include the window frame, so reopening at these values does not shift
  // the dialog.
  position_.x = pos().x();
  position_.y = pos().y();
}

int RunTurnEntryDialog(QWidget* owner, GameState& state, const Settings& settings, int turnIndex,
                       const std::string& title, DialogPosition& position) {
  // Initialise and SubmitTurnEntry index state.turns without a check of their own, so the range is
  // settled here, before the dialog is built.
  if (turnIndex < 0 || turnIndex >= state.turnCount || turnIndex >= MaxTurns) return IdCancel;
  TurnEntryDialog dialog(owner, state, settings, turnIndex, title, position, [owner] {
    if (owner != nullptr) owner->update();
  });
  // A dialog closed by anything but its own buttons (its owner going away) stored nothing.
  return dialog.exec() == IdOk ? IdOk : IdCancel;
}

void OpenTurnEntry(const TurnEntryOpener& opener) {
  // Without a selectedRow callback the row counts as -1: the selection is cleared and no dialog
  // opens.
  const int row = opener.selectedRow ? opener.selectedRow() : -1;
  *opener.selectedTurn = row;
  if (row >= 0 && row < opener.state->turnCount) {
    *opener.turnEntryTitle = TurnEntryTitle(row);
    if (RunTurnEntryDialog(opener.owner, *opener.state, *opener.settings, row, *opener.turnEntryTitle,
                           *opener.position) == IdOk) {
      // Reached only after a store. The list is refilled after the refresh so that it is built
      // from the updated state.
      StandardRefresh(*opener.state, *opener.settings);
      if (opener.fillBestMoveList) opener.fillBestMoveList();
    }
  }
  if (opener.focusTurnList) opener.focusTurnList();
}

}  // namespace rasterbok
