// "Antwoorden" (F8): the slips of one turn typed as fast as they come in. The turn's rack stands
// at the top; under it one row per player: the name, the answer field, the score and the refusal
// message, wrapped so that it is read whole. Enter judges the answer at once and moves to the
// next player, Shift+Enter to the one before, Esc closes. An answer typed and left without Enter
// (Tab, a click elsewhere, Esc, closing) is judged as Enter would. Rows whose answer reached the
// turn's top are marked.
#pragma once

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

#include "engine/game_state.h"
#include "engine/settings.h"
#include "session/evening.h"

class QLabel;
class QLineEdit;

namespace rasterbok {

// The dialog's title: the turn counted from 1 and its top.
std::string AnswersTitle(int turn, const Evening& evening);

// The hint shown instead of the blank's refusal when the whole word was typed in lower case with
// fewer blanks on the rack than letters in the word: the game master forgot the capitals.
inline constexpr char LowerCaseAnswerHint[] = "Typ het woord in hoofdletters (een kleine letter is een blanco)";
// The refusal message of an answer as the dialog shows it: the judged message, or that hint.
std::string ShownRefusal(const std::string& answer, const std::string& rack, char blankSymbol,
                         const std::string& message);

// The typed text as the cell keeps it: control characters as spaces, the ends trimmed.
std::string CellText(const QString& typed);

// Whether a row's answer came from the player's phone (and the game master did not type over it).
using PhoneAnswerMark = std::function<bool(std::size_t player, int turn)>;

class AnswersDialog final : public QDialog {
  Q_OBJECT

 public:
  // changed: told after every answer that was entered.
  AnswersDialog(Evening& evening, const GameState& game, const Settings& settings, int turn,
                std::function<void()> changed, QWidget* owner, PhoneAnswerMark fromPhone = {});

  int Rows() const { return static_cast<int>(rows_.size()); }
  QLineEdit* AnswerField(int row) const { return rows_[static_cast<std::size_t>(row)].answer; }
  QLabel* ScoreLabel(int row) const { return rows_[static_cast<std::size_t>(row)].score; }
  QLabel* MessageLabel(int row) const { return rows_[static_cast<std::size_t>(row)].message; }
  QLabel* RackLabel() const { return rack_; }
  bool RowMarkedTop(int row) const;
  // The row's answer is shown marked as the phone's.
  bool RowFromPhone(int row) const;

  // Stores and judges the answer of the row, then shows its result.
  void Enter(int row);

  // Judges every answer typed and not yet entered, then closes.
  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Row {
    QLabel* name = nullptr;
    QLineEdit* answer = nullptr;
    QLabel* score = nullptr;
    QLabel* message = nullptr;
    QLabel* phone = nullptr;
  };
  void ShowResult(int row);
  // Enter for a row whose field differs from the answer stored.
  void EnterIfTyped(int row);
  int RowOf(QObject* field) const;

  Evening& evening_;
  const GameState& game_;
  const Settings& settings_;
  int turn_;
  std::function<void()> changed_;
  PhoneAnswerMark fromPhone_;
  std::vector<Row> rows_;
  QLabel* rack_ = nullptr;
};

}  // namespace rasterbok
