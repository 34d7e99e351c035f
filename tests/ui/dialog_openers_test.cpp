// The dialogs as the main window opens them: F10, a turn-list row, a board click, F7 and
// Ctrl+click.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <string>

#include "engine/analysis.h"
#include "tests/ui/dialog_test_support.h"
#include "tests/ui/window_fixture.h"
#include "ui/main_window.h"
#include "ui/square_possibilities_dialog.h"
#include "ui/turn_entry_dialog.h"
#include "ui/turn_list.h"
#include "ui/word_check_dialog.h"

namespace rasterbok {
namespace {

using testing::PixelAt;
using testing::Render;
using testing::WhenDialogOpens;

// Fixture that drives the main window's commands and clicks and answers the dialogs they open. A
// WhenDialogOpens must exist before the triggering call, because that call returns only after the
// modal dialog has closed; its timer acts from inside the dialog's loop.
class DialogOpenersTest : public WindowTest {
 protected:
  // The window painted at 1200 × 800: squares of 49 × 45 pixels.
  MainWindow& PaintedWindow() {
    MainWindow& window = Window();
    window.resize(1200, 800);
    // grab() paints the window without showing it. The click positions below hold just for this
    // size.
    window.grab();
    return window;
  }
  // Column 0 is the strip with row numbers, so squares count from 1: row 8, column 8 (H 8) gives
  // the point (412, 380). The 20 merely lands well inside the square.
  static QPoint SquareCentre(int row, int column) { return QPoint(column * 49 + 20, row * 45 + 20); }

  static void Type(TemplateDialog& dialog, int id, const char* text) {
    auto* edit = dialog.ControlAs<QLineEdit>(id);
    // Focus and real key events make the dialog see the text as a user's typing, with its
    // notifications.
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, text);
  }
  // Items count from 0, so item 7 is column H or row 8.
  static void Choose(TemplateDialog& dialog, int list, int item) { dialog.ControlAs<QComboBox>(list)->setCurrentIndex(item); }
};

TEST_F(DialogOpenersTest, F10OpensTheSelectedTurnAndTheStoredMoveIsLaid) {
  MainWindow& window = PaintedWindow();
  window.TurnList()->SelectRow(0);
  std::string caption;
  WhenDialogOpens entry([&caption](TemplateDialog& dialog) {
    caption = dialog.windowTitle().toStdString();
    Type(dialog, TurnEntryRack, "aapkess");
    Type(dialog, TurnEntryWord, "KAAS");
    Choose(dialog, TurnEntryColumn, 7);
    Choose(dialog, TurnEntryRow, 7);
    // Return in the word field confirms the dialog, which ends its loop and lets Command return.
    QTest::keyClick(dialog.Control(TurnEntryWord), Qt::Key_Return);
  });
  window.Command(CommandTurnEntry, false);
  ASSERT_TRUE(entry.opened());
  EXPECT_EQ(caption, "Ingave van beurt 1");
  EXPECT_EQ(state_.turns[0].rack, "AAPKESS");
  EXPECT_GT(state_.turns[0].score, 0);
  // KAAS starts on H 8 and runs to the right, so its fourth letter lies three columns further, at
  // 11. The rack typed in small letters was stored in capitals.
  EXPECT_EQ(state_.board[SquareIndex(8, 11)].letter, 'S');
  EXPECT_EQ(window.TurnList()->CellText(0, 2), "KAAS");
  EXPECT_EQ(window.TurnList()->CellText(0, 5), std::to_string(state_.turns[0].score));

  window.TurnList()->SelectRow(-1);
  // Should a dialog open after all, cancelling it lets Command return and the test fail instead of
  // hanging.
  WhenDialogOpens none([](TemplateDialog& dialog) { dialog.IssueCommand(IdCancel); });
  window.Command(CommandTurnEntry, false);
  EXPECT_FALSE(none.opened());
}

TEST_F(DialogOpenersTest, ActivatingATurnListRowOpensItsTurn) {
  MainWindow& window = PaintedWindow();
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  // Rows count from 0 and turns in the caption from 1, so row 2 opens turn 3.
  window.TurnList()->SelectRow(2);
  std::string caption;
  WhenDialogOpens entry([&caption](TemplateDialog& dialog) {
    caption = dialog.windowTitle().toStdString();
    dialog.IssueCommand(IdCancel);
  });
  QTest::keyClick(window.TurnList(), Qt::Key_Return);
  ASSERT_TRUE(entry.opened());
  EXPECT_EQ(caption, "Ingave van beurt 3");
  EXPECT_EQ(ui_.selectedTurn, 2);
}

TEST_F(DialogOpenersTest, ABoardClickEntersTheWordOfADrawnTurn) {
  state_.turns[0].rack = "AAPKESS";
  StandardRefresh(state_, settings_);
  // Read before the click, so the caption is compared with the moves known when the dialog opened.
  const int top = state_.bestMoves.front().score;
  MainWindow& window = PaintedWindow();
  window.TurnList()->SelectRow(0);
  std::string caption;
  WhenDialogOpens entry([&caption](TemplateDialog& dialog) {
    caption = dialog.windowTitle().toStdString();
    // The clicked square and direction are already chosen; the word goes in first.
    EXPECT_EQ(dialog.focusWidget(), dialog.Control(TurnEntryWord));
    EXPECT_EQ(dialog.ControlAs<QComboBox>(TurnEntryColumn)->currentText(), "H");
    EXPECT_EQ(dialog.ControlAs<QComboBox>(TurnEntryRow)->currentText(), "8");
    EXPECT_EQ(dialog.ControlAs<QComboBox>(TurnEntryDirection)->currentText(), "V");
    Type(dialog, TurnEntryWord, "KAAS");
    QTest::mouseClick(dialog.ControlAs<QPushButton>(IdOk), Qt::LeftButton);
  });
  window.BoardClick(SquareCentre(8, 8), false, false);
  ASSERT_TRUE(entry.opened());
  // The highest score appears because this turn has a rack; in the F10 test the rack was still
  // empty at opening and the caption had no such part.
  EXPECT_EQ(caption, "Ingave van beurt 1 (hoogst mogelijke score=" + std::to_string(top) + ")");
  EXPECT_EQ(state_.turns[0].word, "KAAS");
  EXPECT_FALSE(state_.turns[0].horizontal);
  // The word runs down from row 8, so the S lies in row 11 of the same column.
  EXPECT_EQ(state_.board[SquareIndex(11, 8)].letter, 'S');
  EXPECT_GT(state_.turns[0].score, 0);
}

TEST_F(DialogOpenersTest, F7ChecksWithTheColourFilesColoursAndTheSwitchesSound) {
  // The first three numbers colour a refused word, the last three an accepted one: blue and yellow
  // here, which are easy to tell apart in a pixel.
  ui_.colours = ParseColourFile("0 0 255 255 255 0\n");
  ui_.checkSound = true;
  MainWindow& window = PaintedWindow();
  std::vector<QColor> backgrounds;
  WhenDialogOpens check([&backgrounds](TemplateDialog& dialog) {
    dialog.show();
    // Focus arrives with the activation; typing before it would have the focus-in reset the
    // colour of the first answer.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QApplication::processEvents();
    auto* edit = dialog.ControlAs<QLineEdit>(WordCheckEdit);
    for (const char* word : {"kaas", "kaasx"}) {
      edit->clear();
      QTest::keyClicks(edit, word);
      QTest::keyClick(edit, Qt::Key_Return);
      // Samples a point near the lower left corner, clear of the edit, after each answer; the next
      // word would change the colour again.
      backgrounds.push_back(PixelAt(Render(dialog), QPoint(3, dialog.height() - 4)));
    }
    QTest::keyClick(edit, Qt::Key_Escape);
  });
  window.Command(CommandWordCheck, false);
  ASSERT_TRUE(check.opened());
  EXPECT_EQ(backgrounds, (std::vector<QColor>{QColor(255, 255, 0), QColor(0, 0, 255)}));
  // Two tones per word: kaas gets low then high, kaasx high then low.
  EXPECT_EQ(platform_.tones, (std::vector<std::pair<int, int>>{{550, 500}, {1000, 1000}, {1000, 500}, {550, 1000}}));
}

TEST_F(DialogOpenersTest, CtrlClickShowsTheMovesOfASquareEvenWithoutASelectedTurn) {
  state_.turns[0].rack = "AAPKESS";
  StandardRefresh(state_, settings_);
  MainWindow& window = PaintedWindow();
  window.TurnList()->SelectRow(-1);
  std::string caption;
  int lines = 0;
  WhenDialogOpens possibilities([&](TemplateDialog& dialog) {
    caption = dialog.windowTitle().toStdString();
    // Adds up both lists, since a square may have moves in a single direction.
    for (int id : {HorizontalPossibilities, VerticalPossibilities}) lines += dialog.ControlAs<QListWidget>(id)->count();
    dialog.IssueCommand(IdOk);
  });
  window.BoardClick(SquareCentre(8, 8), true, true);
  ASSERT_TRUE(possibilities.opened());
  EXPECT_EQ(caption, "Mogelijkheden op H 8");
  EXPECT_GT(lines, 0);
  EXPECT_EQ(state_.turns[0].word, "");  // a Ctrl+click enters nothing

  // One watcher serves all three clicks, as none of them may open a dialog.
  WhenDialogOpens none([](TemplateDialog& dialog) { dialog.IssueCommand(IdCancel); });
  window.BoardClick(QPoint(5, 8 * 45 + 5), false, true);     // the row numbers
  window.BoardClick(SquareCentre(1, 1), false, true);        // no move starts on A1
  window.BoardClick(SquareCentre(8, 16), false, true);       // beside the board
  EXPECT_FALSE(none.opened());
}

}  // namespace
}  // namespace rasterbok
