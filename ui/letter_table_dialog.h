// The letter table dialog (template 121): the count and point value of each of the 27 kinds of
// tile in a list, the three built-in tables, and "Cancel" that puts back the table as it was when
// the dialog opened. A row is changed in the letter edit dialog ("LETTERCONFIG"), opened by a
// double click or Enter on it. Both work on the game's letter table directly.
#pragma once

#include <array>
#include <string>

#include "engine/game_state.h"
#include "ui/dialog_builder.h"

class QTableWidget;

namespace rasterbok {

enum LetterTableControl : int {
  LetterTableList = 1047,
  LetterTableOud = 1051,
  LetterTableMiddel = 1052,
  LetterTableNieuw = 1053,
};

enum LetterEntryControl : int {
  LetterEntryCount = 1050,
  LetterEntryValue = 1051,
};

// The letter shown in the first column of a row: the blank symbol for row 0, 'A'..'Z' after it.
std::string LetterTableLetter(int index, char blankSymbol);

// Widths of the columns "Letter", "Aantal" and "Puntenwaarde" of a list that wide: 30, 30 and 40
// parts of 107 (the last one is then widened to fill the list).
std::array<int, 3> LetterTableColumnWidths(int listWidth);

// The caption of the letter edit dialog for a row: "Aantal blanco's" for the blank, otherwise
// "Aantal en waarde van letter " and the letter.
std::string LetterEntryCaption(int index);

class LetterTableDialog final : public TemplateDialog {
  Q_OBJECT

 public:
  LetterTableDialog(QWidget* owner, LetterTable& table, char blankSymbol);

  QTableWidget* List() const;
  // Rewrites the count and value texts of a row from the table.
  void RewriteRow(int index);
  // The letter edit dialog for the selected row (EditLetterEntry): nothing when no row is
  // selected; after "OK" the row shows the new values.
  void EditSelectedEntry();

 private:
  void FillList(char blankSymbol);
  void OnCommand(int id, Notification notification);
  bool eventFilter(QObject* watched, QEvent* event) override;

  LetterTable& table_;
  const LetterTable opened_;  // put back by "Cancel"
};

// Runs the letter table dialog modally over owner: 1 after "OK", 2 after "Cancel" (the table as
// it was before).
int ShowLetterTableDialog(QWidget* owner, LetterTable& table, char blankSymbol);

class LetterEntryDialog final : public TemplateDialog {
  Q_OBJECT

 public:
  LetterEntryDialog(QWidget* owner, LetterTable& table, int index);

 private:
  void OnCommand(int id, Notification notification);

  LetterTable& table_;
  int index_;
};

}  // namespace rasterbok
