/*
 * Drives the main window with size changes, commands, board clicks and key presses, then checks
 * the game state, the widgets and the messages and beeps that the scripted platform recorded.
 * Window, state_, settings_, ui_ and platform_ come from the shared fixture, so a test can prepare
 * the state, act on the window and read the result back from either side. Where a test writes
 * turns directly and then reads what follows from them, it calls StandardRefresh in between. A
 * handler for a dialog has to be in place before the click or key that opens it.
 */
#include "ui/main_window.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <chrono>

#include "engine/analysis.h"
#include "engine/optimised_draw.h"
#include "tests/ui/dialog_test_support.h"
#include "tests/ui/window_fixture.h"
#include "ui/shortcuts.h"
#include "ui/turn_list.h"

namespace rasterbok {
namespace {

using MainWindowTest = WindowTest;

// Turns a computed rectangle into the type geometry() returns, so that one comparison covers
// position and size.
QRect Geometry(const PixelRect& rect) { return QRect(rect.x, rect.y, rect.width, rect.height); }

// What the layout timer does when it runs out, done at once.
void FireLayoutTimer(MainWindow& window) {
  // A failed ASSERT here leaves only this helper, not the test that called it. The check keeps a
  // test from firing a timer that no size change had started.
  ASSERT_TRUE(window.LayoutTimer()->isActive());
  // QTimer's timeout is a private signal that other code cannot emit, hence the call by name.
  // Emitting it this way runs the connected slots but does not stop the timer as a real expiry of
  // a single-shot timer would.
  ASSERT_TRUE(QMetaObject::invokeMethod(window.LayoutTimer(), "timeout"));
}

TEST_F(MainWindowTest, ControlsPlacedOnceAfterABurstOfSizeChanges) {
  MainWindow& window = Window();
  QTimer* timer = window.LayoutTimer();
  EXPECT_EQ(timer->interval(), 100);
  EXPECT_TRUE(timer->isSingleShot());
  // The test fires the timer itself: with an hour to run, it cannot run out between two size
  // changes of the burst on a busy machine.
  timer->setInterval(std::chrono::hours(1));
  window.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(window.Button(CommandDraw)->width(), 0);  // nothing placed before the first layout
  // Uses up the layout that showing the window asked for, so that the count taken next is a clean
  // starting point for the burst.
  FireLayoutTimer(window);
  const int before = window.LayoutCount();
  // Since the signal was raised by hand, the timer can be inactive here only because the layout's
  // handling stopped it.
  EXPECT_FALSE(timer->isActive());
  for (int width : {900, 1000, 1100, 1150, 1200}) {
    window.resize(width, 800);
    QCoreApplication::processEvents();  // each size change is handled, the timer restarted
    EXPECT_TRUE(timer->isActive());
  }
  // Five size changes have been handled and none of them has placed the controls; the single
  // firing below adds exactly one layout.
  EXPECT_EQ(window.LayoutCount(), before);
  FireLayoutTimer(window);
  EXPECT_EQ(window.LayoutCount(), before + 1);
  EXPECT_FALSE(timer->isActive());
  // The one layout works with the last size of the burst, 1200 by 800, not with the 900 that
  // started it.
  EXPECT_EQ(ui_.clientWidth, 1200);
  EXPECT_EQ(ui_.clientHeight, 800);

  const MainLayout layout = ComputeMainLayout(1200, 800, 24, false);
  EXPECT_EQ(ui_.topMargin, 2);
  // The layout's button rectangles are indexed by command number, so each entry of the table finds
  // its own rectangle whatever the table's order.
  for (const ButtonSpec& entry : ButtonTable) {
    EXPECT_EQ(window.Button(entry.command)->geometry(), Geometry(layout.buttons[static_cast<std::size_t>(entry.command)]));
    EXPECT_EQ(window.Button(entry.command)->text(), QString::fromLatin1(entry.caption));
  }
  // Literal positions, because comparing with ComputeMainLayout alone would also pass if that
  // function changed. The list ends at 789 + 266 = 1055, two pixels before the total field at
  // 1057; both end at 722 + 45 = 767, two above the bag line.
  EXPECT_EQ(window.BestMoveList()->geometry(), QRect(789, 722, 266, 45));
  EXPECT_EQ(window.TotalField()->geometry(), QRect(1057, 722, 133, 45));
  EXPECT_EQ(window.BagLine()->geometry(), QRect(0, 769, 1200, 24));
  EXPECT_EQ(window.TurnList()->x(), 786);
  EXPECT_EQ(window.TurnList()->width(), 414);
  // 1200 * 0.34 is 408, and 408 * 30 / 107 is 114.39, cut to 114 pixels.
  EXPECT_EQ(window.TurnList()->columnWidth(1), static_cast<int>(1200 * 0.34 * 30 / 107.0));
  EXPECT_EQ(window.TurnList()->rowCount(), state_.turnCount);
  // Rows count from 0 and the turn numbers shown count from 1, so row 21 shows 22.
  EXPECT_EQ(window.TurnList()->CellText(21, 0), "22");
}

// StandardRefresh is handed the state and the settings but no window, so the texts checked here
// show that its results reach the widgets without the test asking the window to update.
TEST_F(MainWindowTest, TheEngineWritesIntoTheWindow) {
  MainWindow& window = Window();
  state_.turns[0] = {"AAPKESS", "KAAS", 8, 8, -1, true};
  StandardRefresh(state_, settings_);
  EXPECT_EQ(window.TurnList()->CellText(0, 2), "KAAS");
  EXPECT_EQ(window.TurnList()->CellText(0, 3), "H8");
  EXPECT_FALSE(window.TotalField()->text().trimmed().isEmpty());
}

// Plays the same draw twice from equal states, once by the engine on a copy seeded by hand and
// once by the window's draw command, and expects the same rack. The second seed lies above
// 2,147,483,647, so a seed squeezed through a signed 32-bit number on its way would be noticed.
TEST_F(MainWindowTest, TheSeedPassedInDealsTheRacks) {
  for (std::uint32_t seed : {1u, 4'000'000'000u}) {
    SCOPED_TRACE(seed);
    // The old window goes before the state is rebuilt, and Window() is not called again until
    // drawSeed_ holds this round's seed.
    window_.reset();
    InitGameState(state_, MakeWordList({"aap", "kaas", "kees", "pees", "paas", "ka", "es", "sap"}));
    // Copied before the window draws, so both draws start from the same bag and word list.
    GameState reference = state_;
    reference.random.Seed(seed);
    DrawNextTurn(reference, settings_);
    drawSeed_ = seed;
    Window().Command(CommandDraw, false);
    EXPECT_EQ(state_.turns[0].rack, reference.turns[0].rack);
  }
}

TEST_F(MainWindowTest, NewGameAsksFirst) {
  MainWindow& window = Window();
  state_.turns[0] = {"AAPKESS", "KAAS", 8, 8, -1, true};
  state_.turns[1].rack = "PEESKAA";
  StandardRefresh(state_, settings_);
  window.FillBestMoveList();
  const int entries = window.BestMoveList()->count();
  // With an empty list, the count of 0 expected after the Yes would prove nothing.
  ASSERT_GT(entries, 0);

  platform_.answers = {MessageAnswer::No};
  window.Command(CommandNew, false);
  // Asserted, not just expected, because the next line reads the first message.
  ASSERT_EQ(platform_.messages.size(), 1u);
  EXPECT_EQ(platform_.messages[0], (MessageRequest{"Alles uitwissen en opnieuw beginnen?", "WAARSCHUWING!",
                                                   MessageIcon::None, MessageButtons::YesNo, true}));
  EXPECT_EQ(state_.turns[0].word, "KAAS");
  EXPECT_EQ(window.BestMoveList()->count(), entries);

  platform_.answers = {MessageAnswer::Yes};
  window.Command(CommandNew, false);
  EXPECT_TRUE(state_.turns[0].word.empty());
  EXPECT_TRUE(state_.turns[1].rack.empty());
  EXPECT_EQ(window.BestMoveList()->count(), 0);
  EXPECT_EQ(window.TurnList()->CellText(0, 2), "");
  // With every turn wiped, the bag has to hold the full count of each letter again.
  EXPECT_EQ(state_.bag, state_.letterTable.counts);
}

TEST_F(MainWindowTest, RightClickOnH8StartsAHorizontalTurnEntry) {
  MainWindow& window = Window();
  state_.turns[0].rack = "AAPKESS";
  StandardRefresh(state_, settings_);
  // The expected caption further down reads the first best move, which must exist.
  ASSERT_FALSE(state_.bestMoves.empty());
  window.resize(1200, 800);
  window.grab();  // a paint sets the square size
  window.TurnList()->SelectRow(0);

  // The turn entry opens with that caption; cancelled, the square and direction stay.
  std::string caption;
  testing::WhenDialogOpens cancel([&caption](TemplateDialog& dialog) {
    caption = dialog.windowTitle().toStdString();
    dialog.IssueCommand(IdCancel);
  });
  // Column and row 0 are the coordinate strips, so a square's number is the pixel divided by the
  // cell size: x = 412 gives 412 / 49 = 8 and y = 380 gives 380 / 45 = 8, which is H8.
  window.BoardClick(QPoint(8 * 49 + 20, 8 * 45 + 20), true, false);
  EXPECT_TRUE(cancel.opened());
  EXPECT_EQ(caption, ui_.turnEntryTitle);
  EXPECT_EQ(state_.turns[0].row, 8);
  EXPECT_EQ(state_.turns[0].column, 8);
  EXPECT_TRUE(state_.turns[0].horizontal);
  EXPECT_EQ(state_.turns[0].score, -1);
  EXPECT_EQ(ui_.turnEntryTitle,
            "Ingave van beurt 1 (hoogst mogelijke score=" + std::to_string(state_.bestMoves.front().score) + ")");

  // With bestOnly set, the caption leaves out the highest possible score.
  ui_.bestOnly = true;
  testing::WhenDialogOpens cancelAgain([](TemplateDialog& dialog) { dialog.IssueCommand(IdCancel); });
  window.BoardClick(QPoint(5 * 49 + 1, 4 * 45 + 1), false, false);  // left: vertical, E4
  EXPECT_TRUE(cancelAgain.opened());
  EXPECT_EQ(state_.turns[0].row, 4);
  EXPECT_EQ(state_.turns[0].column, 5);
  EXPECT_FALSE(state_.turns[0].horizontal);
  EXPECT_EQ(ui_.turnEntryTitle, "Ingave van beurt 1");

  // The coordinates, beside the board, a turn with a word, no selection: nothing.
  testing::WhenDialogOpens none([](TemplateDialog& dialog) { dialog.IssueCommand(IdCancel); });
  // The whole turn is kept for comparison, so a change to any compared field by the clicks below
  // would show.
  const Turn before = state_.turns[0];
  window.BoardClick(QPoint(5, 8 * 45 + 5), true, false);
  // x = 789 gives column 16, one past the board's fifteen.
  window.BoardClick(QPoint(16 * 49 + 5, 8 * 45 + 5), true, false);
  window.TurnList()->SelectRow(-1);
  window.BoardClick(QPoint(8 * 49 + 20, 8 * 45 + 20), true, false);
  EXPECT_EQ(state_.turns[0], before);
  window.TurnList()->SelectRow(1);  // no rack
  window.BoardClick(QPoint(8 * 49 + 20, 8 * 45 + 20), true, false);
  EXPECT_EQ(state_.turns[1], Turn{});
  EXPECT_FALSE(none.opened());
}

TEST_F(MainWindowTest, ClosingAsksFirst) {
  MainWindow& window = Window();
  window.show();
  // Set up before the first close, so the final count of 1 covers both attempts.
  QSignalSpy confirmed(&window, &MainWindow::closeConfirmed);
  platform_.answers = {MessageAnswer::No};
  window.close();
  // After No the window stays and closeConfirmed is not sent.
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(confirmed.count(), 0);
  ASSERT_EQ(platform_.messages.size(), 1u);
  EXPECT_EQ(platform_.messages[0], (MessageRequest{"Wenst U het programma te verlaten?", "Rasterbok",
                                                   MessageIcon::Question, MessageButtons::YesNo, true}));
  platform_.answers = {MessageAnswer::Yes};
  window.close();
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(confirmed.count(), 1);
}

// Sends real key events through the application's shortcuts. Each command found is noted in
// commands_ and then carried out by the window, so a test can check both which command a key gave
// and what it did.
class KeyTest : public WindowTest {
 protected:
  void SetUp() override {
    state_.wordList = DutchWordList();  // a drawn rack is kept only when it has a move
    MainWindow& window = Window();
    window.show();
    shortcuts_.AddTable(100, MainAccelerators(), [this](int command, Qt::KeyboardModifiers modifiers) {
      // Noted before it is carried out, so the order stays that of the keys even when a command
      // opens a dialog.
      commands_.push_back(command);
      Window().Command(command, modifiers.testFlag(Qt::AltModifier));
    });
    shortcuts_.Install();
  }

  ApplicationShortcuts shortcuts_;
  std::vector<int> commands_;
};

TEST_F(KeyTest, DigitFiveDrawsLikeF5) {
  QTest::keyClick(Window().TurnList(), Qt::Key_5);
  EXPECT_EQ(commands_, std::vector<int>{CommandDraw});
  EXPECT_EQ(state_.turns[0].rack.size(), 7u);
  EXPECT_EQ(state_.currentRackText, state_.turns[0].rack);
  EXPECT_EQ(platform_.beeps, (std::vector<SystemSound>{SystemSound::Simple, SystemSound::Asterisk}));
  EXPECT_EQ(Window().TurnList()->SelectedRow(), 0);
  // The best moves are listed, none chosen yet.
  EXPECT_EQ(Window().BestMoveList()->count(), static_cast<int>(BestMoveEntries(state_, false).size()));
  EXPECT_GT(Window().BestMoveList()->count(), 0);
  EXPECT_EQ(Window().BestMoveList()->currentIndex(), -1);

  // Sent to another widget than the digit above: the shortcut works wherever the focus is in the
  // window.
  QTest::keyClick(Window().BestMoveList(), Qt::Key_F5);
  EXPECT_EQ(commands_, (std::vector<int>{CommandDraw, CommandDraw}));
  QTest::keyClick(Window().TurnList(), Qt::Key_5, Qt::KeypadModifier);  // the keypad's 5 is no key of ours
  EXPECT_EQ(commands_.size(), 2u);
}

TEST_F(KeyTest, WhileTheClockRunsOnlyTheClockCommandsAct) {
  // Set directly instead of by a draw, so no rack, message or beep exists beforehand and the
  // checks below can ask for none at all.
  ui_.mode = WindowMode::ClockRunning;
  for (int command : {CommandDraw, CommandNew, CommandFirstBestMove}) Window().Command(command, false);
  Window().BoardClick(QPoint(8 * 49 + 20, 8 * 45 + 20), true, false);
  EXPECT_TRUE(state_.turns[0].rack.empty());
  EXPECT_TRUE(platform_.messages.empty());
  EXPECT_TRUE(platform_.beeps.empty());
  // The second argument stands for Alt, which makes the clock command turn on the big rack.
  Window().Command(CommandClock, true);
  EXPECT_TRUE(ui_.bigRack);
}

// Ten keys are pressed and eight commands expected: Ctrl+F11 and Shift+5 must give none, so the
// modifiers have to match as well as the key.
TEST_F(KeyTest, KeysOfTheTable) {
  QWidget* focus = Window().TurnList();
  QTest::keyClick(focus, Qt::Key_F3, Qt::AltModifier);
  {
    testing::WhenDialogOpens cancel([](TemplateDialog& dialog) { dialog.IssueCommand(IdCancel); });
    QTest::keyClick(focus, Qt::Key_F5, Qt::ControlModifier);  // the turn entry of the next turn
    EXPECT_TRUE(cancel.opened());
  }
  QTest::keyClick(focus, Qt::Key_4);
  {
    testing::WhenDialogOpens cancel([](TemplateDialog& dialog) { dialog.IssueCommand(IdCancel); });
    QTest::keyClick(focus, Qt::Key_F10);  // the turn entry of the selected row
    EXPECT_TRUE(cancel.opened());
  }
  QTest::keyClick(focus, Qt::Key_N, Qt::AltModifier | Qt::ShiftModifier);  // Alt+N: "&Nieuw", answered No
  QTest::keyClick(focus, Qt::Key_B, Qt::AltModifier);
  QTest::keyClick(focus, Qt::Key_F11);
  QTest::keyClick(focus, Qt::Key_F11, Qt::ShiftModifier);
  QTest::keyClick(focus, Qt::Key_F11, Qt::ControlModifier);  // bound to nothing
  QTest::keyClick(focus, Qt::Key_5, Qt::ShiftModifier);
  EXPECT_EQ(commands_, (std::vector<int>{CommandClockKey, CommandEnterNextTurn, CommandFirstBestMove, CommandTurnEntry,
                                         CommandNew, CommandSave, CommandRoomDisplay, CommandRoomFullScreen}));
  EXPECT_TRUE(ui_.bigRack);  // Alt+F3
  EXPECT_EQ(platform_.messages.size(), 1u);
}

TEST_F(KeyTest, NoKeyActsInsideAModalDialog) {
  QDialog dialog(&Window());
  auto* edit = new QLineEdit(&dialog);
  dialog.setModal(true);
  dialog.show();
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_5);
  QTest::keyClick(edit, Qt::Key_F5);
  // The digit is typed into the field as ordinary text instead of drawing a rack.
  EXPECT_EQ(edit->text(), QStringLiteral("5"));
  EXPECT_TRUE(commands_.empty());
  EXPECT_TRUE(state_.turns[0].rack.empty());
  QTest::keyClick(edit, Qt::Key_F12);  // only the windows that show act over a dialog
  QTest::keyClick(edit, Qt::Key_F11);
  EXPECT_EQ(commands_, (std::vector<int>{CommandRanking, CommandRoomDisplay}));
  dialog.close();
  // The same digit draws once the dialog is closed, so it was the dialog that held it back.
  QTest::keyClick(Window().TurnList(), Qt::Key_5);
  EXPECT_EQ(commands_, (std::vector<int>{CommandRanking, CommandRoomDisplay, CommandDraw}));
}

}  // namespace
}  // namespace rasterbok
