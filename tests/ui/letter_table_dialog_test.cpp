/*
 * Drives the dialog that shows and edits the letter table, in which row 0 is the blank and rows 1
 * to 26 are A to Z, with a count and a value for each. The dialog works on the caller's table
 * itself, so the tests read table_ straight after a preset or an edit, and Cancel has to put the
 * opening contents back. Editing a row opens a second, modal dialog. The call that opens it does
 * not return until it is closed, so its handler, a WhenDialogOpens, must be set up before that
 * call.
 */
#include "ui/letter_table_dialog.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "tests/ui/dialog_test_support.h"

namespace rasterbok {
namespace {

using testing::WhenDialogOpens;

TEST(LetterTableTest, RowsColumnsAndCaptions) {
  EXPECT_EQ(LetterTableLetter(0, '+'), "+");
  // Row n stands for the nth letter, so row 17 is Q; the blank symbol passed in matters for row 0
  // alone.
  EXPECT_EQ(LetterTableLetter(1, '+'), "A");
  EXPECT_EQ(LetterTableLetter(26, '*'), "Z");
  // The widths are shares of 107 rounded down: 535 * 30 / 107 is 150 and 535 * 40 / 107 is 200.
  // Together they take 500 of the 535.
  EXPECT_EQ(LetterTableColumnWidths(535), (std::array<int, 3>{150, 150, 200}));
  EXPECT_EQ(LetterEntryCaption(0), "Aantal blanco's");
  EXPECT_EQ(LetterEntryCaption(17), "Aantal en waarde van letter Q");
}

class LetterTableDialogTest : public ::testing::Test {
 protected:
  // Every test starts from this preset, which the expected numbers rest on: 2 blanks, 18 times E
  // and a single Q.
  LetterTableDialogTest() { table_ = LetterPresetTable(LetterPreset::Nieuw); }

  // Double-clicks a row of the shown list.
  static void DoubleClickRow(LetterTableDialog& dialog, int row) {
    QTableWidget* list = dialog.List();
    // The rectangle is in the viewport's coordinates, and the viewport is what receives an item
    // view's mouse events, so the clicks go there and not to the list itself.
    const QRect cell = list->visualItemRect(list->item(row, 1));
    // A real double click begins with a single one, which selects the row before the second click
    // asks to edit it.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  }

  LetterTable table_;
};

TEST_F(LetterTableDialogTest, ListsTheTableWithTheBlankSymbolInRowZero) {
  LetterTableDialog dialog(nullptr, table_, '+');
  QTableWidget* list = dialog.List();
  ASSERT_EQ(list->rowCount(), 27);
  ASSERT_EQ(list->columnCount(), 3);
  EXPECT_EQ(list->horizontalHeaderItem(0)->text(), "Letter");
  EXPECT_EQ(list->horizontalHeaderItem(1)->text(), "Aantal");
  EXPECT_EQ(list->horizontalHeaderItem(2)->text(), "Puntenwaarde");
  EXPECT_TRUE(list->showGrid());
  EXPECT_EQ(list->item(0, 0)->text(), "+");
  EXPECT_EQ(list->item(0, 1)->text(), "2");
  EXPECT_EQ(list->item(0, 2)->text(), "0");
  EXPECT_EQ(list->item(5, 0)->text(), "E");
  EXPECT_EQ(list->item(5, 1)->text(), "18");
  EXPECT_EQ(list->item(26, 0)->text(), "Z");
  EXPECT_EQ(list->item(26, 2)->text(), "4");
  // Multiplying before dividing matters in whole numbers: 30 / 107 on its own would be 0.
  EXPECT_EQ(list->columnWidth(0), list->width() * 30 / 107);
}

TEST_F(LetterTableDialogTest, PresetsRewriteTheRowsAndCancelPutsTheOpeningTableBack) {
  // The preset has 18 here. With 20, a Cancel that went back to the preset instead of the opening
  // table would fail.
  table_.counts[5] = 20;  // changed before the dialog opened
  const LetterTable opening = table_;
  LetterTableDialog dialog(nullptr, table_, '*');
  dialog.ControlAs<QPushButton>(LetterTableMiddel)->click();
  EXPECT_EQ(table_, LetterPresetTable(LetterPreset::Middel));
  // F's count is 1 in this preset and 2 in the next, so it shows that the list's rows follow the
  // table.
  EXPECT_EQ(dialog.List()->item(6, 1)->text(), "1");  // F
  dialog.ControlAs<QPushButton>(LetterTableNieuw)->click();
  EXPECT_EQ(table_, LetterPresetTable(LetterPreset::Nieuw));
  EXPECT_EQ(dialog.List()->item(6, 1)->text(), "2");
  dialog.ControlAs<QPushButton>(IdCancel)->click();
  EXPECT_EQ(dialog.result(), IdCancel);
  EXPECT_EQ(table_, opening);
}

TEST_F(LetterTableDialogTest, DoubleClickOnRowZeroEditsTheBlanksCountOnly) {
  LetterTableDialog dialog(nullptr, table_, '*');
  dialog.show();
  // Starts as true, so the check for false below can pass only if the handler ran and found the
  // value field disabled.
  bool valueEnabled = true;
  WhenDialogOpens act([&](TemplateDialog& entry) {
    EXPECT_EQ(entry.windowTitle(), "Aantal blanco's");
    valueEnabled = entry.Control(LetterEntryValue)->isEnabled();
    auto* count = entry.ControlAs<QLineEdit>(LetterEntryCount);
    EXPECT_EQ(count->text(), "2");
    EXPECT_EQ(count->maxLength(), 2);
    // When no widget has the focus at all, as can happen without an active window, the check is
    // passed too.
    EXPECT_TRUE(count->hasFocus() || QApplication::focusWidget() == nullptr);
    count->setText("3");
    entry.ControlAs<QPushButton>(IdOk)->click();
  });
  // Returns after the handler has pressed OK in the entry dialog, so the table can be read on the
  // next lines.
  DoubleClickRow(dialog, 0);
  EXPECT_TRUE(act.opened());
  EXPECT_FALSE(valueEnabled);
  EXPECT_EQ(table_.counts[0], 3);
  EXPECT_EQ(table_.values[0], 0);
  EXPECT_EQ(dialog.List()->item(0, 1)->text(), "3");
}

TEST_F(LetterTableDialogTest, EnterOnALetterEditsCountAndValueAndCancelChangesNothing) {
  LetterTableDialog dialog(nullptr, table_, '*');
  dialog.show();
  dialog.List()->selectRow(17);
  dialog.List()->setFocus();
  WhenDialogOpens change([](TemplateDialog& entry) {
    EXPECT_EQ(entry.windowTitle(), "Aantal en waarde van letter Q");
    EXPECT_TRUE(entry.Control(LetterEntryValue)->isEnabled());
    entry.ControlAs<QLineEdit>(LetterEntryCount)->clear();  // empty: the count stays
    entry.ControlAs<QLineEdit>(LetterEntryValue)->setText("12");
    entry.ControlAs<QPushButton>(IdOk)->click();
  });
  // The key goes to the list, not to the dialog, since Enter there must edit the selected row.
  QTest::keyClick(dialog.List(), Qt::Key_Return);
  EXPECT_TRUE(change.opened());
  EXPECT_TRUE(dialog.isVisible());  // Enter in the list did not press "OK"
  // The emptied count field left Q's count at 1, while the value from the same OK was taken.
  EXPECT_EQ(table_.counts[17], 1);
  EXPECT_EQ(table_.values[17], 12);
  EXPECT_EQ(dialog.List()->item(17, 2)->text(), "12");

  WhenDialogOpens cancel([](TemplateDialog& entry) {
    entry.ControlAs<QLineEdit>(LetterEntryValue)->setText("3");
    entry.ControlAs<QPushButton>(IdCancel)->click();
  });
  dialog.EditSelectedEntry();
  EXPECT_TRUE(cancel.opened());
  // Still the 12 from the first edit: the 3 typed before Cancel was dropped.
  EXPECT_EQ(table_.values[17], 12);

}

TEST_F(LetterTableDialogTest, WithoutASelectedRowNothingOpens) {
  LetterTableDialog dialog(nullptr, table_, '*');
  // Making a cell current selects it as well, so the selection is cleared separately. That leaves
  // a current row 5 without a selection, which tells code that asks for the current row from code
  // that asks for the selected one.
  dialog.List()->setCurrentCell(5, 1);
  dialog.List()->clearSelection();
  ASSERT_TRUE(dialog.List()->selectedItems().isEmpty());  // a current cell, but no selected row
  // The edit dialog is modal: had it opened, the call would return only once it was closed, by
  // the closer below.
  WhenDialogOpens none([](TemplateDialog& entry) { entry.EndDialog(IdCancel); });
  dialog.EditSelectedEntry();
  EXPECT_FALSE(none.opened());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(dialog.List()->item(5, 1)->text(), "18");
}

}  // namespace
}  // namespace rasterbok
