// The turn list's Delete and Insert, Ctrl+F5, the best-move list and its browsing.
#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <QLabel>
#include <QScrollBar>
#include <QTest>

#include "engine/analysis.h"
#include "tests/ui/dialog_test_support.h"
#include "tests/ui/window_fixture.h"
#include "ui/turn_list.h"

namespace rasterbok {
namespace {

using TurnListTest = WindowTest;

// The word and square are the same each time, so entries differ in their score alone.
Move MoveScoring(int score) { return Move{"KAAS", 8, 'H', true, score}; }

std::vector<std::string> Entries(const QComboBox& list) {
  std::vector<std::string> entries;
  for (int i = 0; i < list.count(); ++i) entries.push_back(list.itemText(i).toStdString());
  return entries;
}

// The stars go to the last move with the top score, provided a lower score follows. For 30, 30,
// 28, 26 that is entry 1, and with bestOnly the list ends there with 2 entries. For 30, 30, 30
// nothing lower follows, so there is no mark and all three stay.
TEST_F(TurnListTest, StarsMarkTheLastTopMoveAndBesteEndsThere) {
  struct Case {
    std::vector<int> scores;
    int starred;       // entry with " ********", -1 none
    int bestOnlySize;  // entries with "/beste"
  };
  Window();  // its first analysis empties the best moves
  for (const Case& c : {Case{{30, 30, 28, 26}, 1, 2}, Case{{30, 28}, 0, 1}, Case{{30, 30, 30}, -1, 3}}) {
    for (bool bestOnly : {false, true}) {
      SCOPED_TRACE(::testing::Message() << c.scores.size() << " moves, bestOnly " << bestOnly);
      ui_.bestOnly = bestOnly;
      state_.bestMoves.clear();
      for (int score : c.scores) state_.bestMoves.push_back(MoveScoring(score));
      Window().FillBestMoveList();
      const std::vector<std::string> entries = Entries(*Window().BestMoveList());
      ASSERT_EQ(entries.size(), bestOnly ? static_cast<std::size_t>(c.bestOnlySize) : c.scores.size());
      for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string plain = "KAAS H8h " + std::to_string(c.scores[i]);
        EXPECT_EQ(entries[i], static_cast<int>(i) == c.starred ? plain + " ********" : plain);
      }
      // Filling must not select an entry, because a selection lays that move on the board.
      EXPECT_EQ(Window().BestMoveList()->currentIndex(), -1);
    }
  }
}

// Turns 0..2 drawn and laid, or drawn only; the rest of the game empty.
class DeleteInsertTest : public WindowTest {
 protected:
  void SetUp() override {
    Window().resize(1200, 800);
    // The size in ui_ is set along with the widget's own, before the layout runs, so that the two
    // agree.
    ui_.clientWidth = 1200;
    ui_.clientHeight = 800;
    Window().LayoutMainWindow();
  }
  // Stores the turns from row 0 on and then analyses the game, so the stored copy of a laid word
  // can differ from the one passed in. The tests therefore look for kaas by its word and compare
  // the drawn turns whole.
  void Game(std::vector<Turn> turns) {
    for (std::size_t t = 0; t < turns.size(); ++t) state_.turns[t] = turns[t];
    StandardRefresh(state_, settings_);
  }
  void PressInRow(int row, Qt::Key key) {
    // The keys act on the selected row, so the selection has to come first.
    Window().TurnList()->SelectRow(row);
    QTest::keyClick(Window().TurnList(), key);
  }
  // Row 8, column 8, with the score still open at -1.
  const Turn kaas{"AAPKESS", "KAAS", 8, 8, -1, true};
  // This turn and drawnB differ in the rack alone, which is enough to recognise a turn after it
  // has moved.
  const Turn drawnA{"AEKPSSA", "", -1, -1, -1, true};
  const Turn drawnB{"EEKPSSA", "", -1, -1, -1, true};
};

TEST_F(DeleteInsertTest, DeletingTheLastUsedRowAsksNothing) {
  Game({kaas, drawnA, drawnB});
  PressInRow(2, Qt::Key_Delete);
  EXPECT_TRUE(platform_.messages.empty());
  EXPECT_EQ(state_.turns[1], drawnA);
  EXPECT_EQ(state_.turns[2], Turn{});
  EXPECT_EQ(Window().TurnList()->CellText(2, 1), "");
}

TEST_F(DeleteInsertTest, DeletingADrawnRowInTheMiddleAsksFirst) {
  Game({kaas, drawnA, drawnB});
  // The answers are used in order: the first Delete is refused and the second confirmed.
  platform_.answers = {MessageAnswer::No, MessageAnswer::Yes};
  PressInRow(1, Qt::Key_Delete);
  const MessageRequest question{"Wil je echt een beurt in het midden van het spel verwijderen?", "Opgepast",
                                MessageIcon::Question, MessageButtons::YesNo, false};
  ASSERT_EQ(platform_.messages, std::vector<MessageRequest>{question});
  EXPECT_EQ(state_.turns[1], drawnA);  // No: nothing changes

  PressInRow(1, Qt::Key_Delete);
  // Two messages in all, so the second Delete asked again instead of reusing the earlier answer.
  EXPECT_EQ(platform_.messages.size(), 2u);
  EXPECT_EQ(state_.turns[1], drawnB);  // the later turn moved up
  EXPECT_EQ(state_.turns[2], Turn{});
  EXPECT_EQ(Window().TurnList()->CellText(1, 1), "EEKPSSA");
  EXPECT_EQ(Window().TurnList()->CellText(2, 1), "");
}

TEST_F(DeleteInsertTest, AnEmptyMiddleRowGoesWithoutAQuestionARowAfterTheEndStays) {
  // The empty row 1 does not end the game, because a used row follows it; the end lies after row
  // 2.
  Game({kaas, Turn{}, drawnB});
  PressInRow(5, Qt::Key_Delete);  // after the end of the game: nothing
  EXPECT_EQ(state_.turns[2], drawnB);
  PressInRow(1, Qt::Key_Delete);
  EXPECT_TRUE(platform_.messages.empty());
  EXPECT_EQ(state_.turns[1], drawnB);
  EXPECT_EQ(state_.turns[0].word, "KAAS");
  EXPECT_EQ(state_.turns[2], Turn{});
}

TEST_F(DeleteInsertTest, InsertOnTheThirdRowOfAFullGameLosesTheLastTurn) {
  std::vector<Turn> full(static_cast<std::size_t>(state_.turnCount), drawnA);
  full[2] = drawnB;
  // Gives the last turn a rack of its own, so that its loss can be seen. Had it survived, the loop
  // over rows 4 and up would meet LAATSTE instead of AEKPSSA.
  full.back().rack = "LAATSTE";
  Game(full);
  std::string caption;
  testing::WhenDialogOpens cancel([&caption](TemplateDialog& dialog) {
    caption = dialog.windowTitle().toStdString();
    dialog.IssueCommand(IdCancel);
  });
  // Insert makes the empty row first and then opens the turn entry for it, so cancelling the entry
  // leaves the row in the game.
  PressInRow(2, Qt::Key_Insert);
  EXPECT_TRUE(cancel.opened());
  EXPECT_EQ(caption, "Ingave beurt 3");
  EXPECT_EQ(state_.turns[2], Turn{});
  EXPECT_EQ(state_.turns[3], drawnB);
  for (int t = 4; t < state_.turnCount; ++t) EXPECT_EQ(state_.turns[static_cast<std::size_t>(t)].rack, "AEKPSSA");
  EXPECT_EQ(ui_.turnEntryTitle, "Ingave beurt 3");
  EXPECT_EQ(Window().TurnList()->CellText(2, 1), "");
  EXPECT_EQ(Window().TurnList()->CellText(3, 1), "EEKPSSA");

  ui_.mode = WindowMode::ClockRunning;  // the list ignores its keys while the clock runs
  PressInRow(0, Qt::Key_Insert);
  EXPECT_EQ(state_.turns[0], drawnA);
}

TEST_F(TurnListTest, EachSelectionReplacesTheMoveOfTheSameTurn) {
  state_.turns[0].rack = "AAPKESS";
  StandardRefresh(state_, settings_);
  Window().FillBestMoveList();
  ASSERT_GE(state_.bestMoves.size(), 3u);
  // A copy, so that the expected moves stay put if a selection changes the state.
  const BestMoveList moves = state_.bestMoves;

  Window().Command(CommandFirstBestMove, false);  // F4
  EXPECT_EQ(Window().BestMoveList()->currentIndex(), 0);
  EXPECT_EQ(state_.turns[0].word, moves[0].word);
  EXPECT_EQ(state_.turns[0].score, moves[0].score);
  EXPECT_EQ(Window().TurnList()->CellText(0, 2), moves[0].word);
  EXPECT_TRUE(state_.currentRackText.empty());

  // The Down key goes to entry 1 and then to entry 2. Both have to replace the word of turn 0 and
  // not fill turn 1.
  for (std::size_t i : {1u, 2u}) {
    QTest::keyClick(Window().BestMoveList(), Qt::Key_Down);
    EXPECT_EQ(state_.turns[0].word, moves[i].word);
    EXPECT_EQ(state_.turns[0].row, moves[i].row);
    // A move keeps its column as a letter and a turn as a number from 1. 'A' is 65, so subtracting
    // 64 turns 'H', 72, into 8.
    EXPECT_EQ(state_.turns[0].column, moves[i].column - 64);
    EXPECT_EQ(state_.turns[0].horizontal, moves[i].horizontal);
    EXPECT_EQ(state_.turns[0].rack, "AAPKESS");
    EXPECT_EQ(state_.currentTurn, 0);
    EXPECT_EQ(state_.bestMoves, moves);  // the list still holds turn 0's moves
    // With one turn laid, the total must equal this move's score. If the earlier choice had not
    // been taken back, it would be the sum of both.
    EXPECT_EQ(Window().TotalField()->text().toStdString(), std::to_string(moves[i].score));
  }
  EXPECT_TRUE(state_.turns[1].word.empty());
}

TEST_F(TurnListTest, CtrlF5SelectsTheNextTurnWithoutScrolling) {
  // A low window, in which a jump to row 15 could scroll the list.
  Window().resize(1200, 300);
  ui_.clientWidth = 1200;
  ui_.clientHeight = 300;
  Window().show();
  Window().LayoutMainWindow();
  // Fifteen turns fill rows 0 to 14, which makes row 15 the next one to enter.
  for (int t = 0; t < 15; ++t) state_.turns[static_cast<std::size_t>(t)] = {"AAPKESS", "KAAS", 8, 8, -1, t % 2 == 0};
  // Filled beforehand so that the check at the end can see the command empty it.
  state_.currentRackText = "AAPKESS";
  const int scrolled = Window().TurnList()->verticalScrollBar()->value();
  int openedFor = -1;
  testing::WhenDialogOpens cancel([&](TemplateDialog& dialog) {
    // Read while the dialog is open, which proves that the row was selected before the entry
    // started.
    openedFor = ui_.selectedTurn;
    dialog.IssueCommand(IdCancel);
  });
  Window().Command(CommandEnterNextTurn, false);
  EXPECT_TRUE(cancel.opened());  // the turn entry, for that row
  EXPECT_EQ(openedFor, 15);
  EXPECT_EQ(Window().TurnList()->SelectedRow(), 15);
  EXPECT_EQ(Window().TurnList()->currentRow(), 15);
  EXPECT_EQ(Window().TurnList()->verticalScrollBar()->value(), scrolled);
  EXPECT_TRUE(state_.currentRackText.empty());
}

TEST_F(DeleteInsertTest, ADoubleClickOpensTheTurnEntryOnce) {
  Window().show();
  int opened = 0;
  QTimer closer;  // cancels every turn entry that opens
  QObject::connect(&closer, &QTimer::timeout, [&opened] {
    // Between openings there is no modal dialog and the cast gives null, so that tick does
    // nothing.
    if (auto* dialog = qobject_cast<TemplateDialog*>(QApplication::activeModalWidget())) {
      ++opened;
      dialog->IssueCommand(IdCancel);
    }
  });
  // The timer keeps firing in the event loop of an open dialog, so it can close one even while the
  // mouse call that opened it has not returned.
  closer.start(5);
  TurnListView& list = *Window().TurnList();
  // Row 1, in the column that shows the word.
  const QRect row = list.visualRect(list.model()->index(1, 2));
  // A double click as the system delivers it: a click, then the double click.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
  QTest::mouseDClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
  // Keeps events running for a while, so that a second dialog opened late would still be counted.
  QTest::qWait(100);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(ui_.selectedTurn, 1);
}

TEST_F(TurnListTest, ColumnWidthsFromSharesAndPixels) {
  // A negative entry is a width in pixels, so -80 gives 80. A positive one is a share of the
  // width, and the 25 comes to 95 pixels here.
  settings_.turnListColumnWidths = {-80, 25, 30, 13, 10, 15};
  Paint();
  EXPECT_EQ(Window().TurnList()->columnWidth(0), 80);
  EXPECT_EQ(Window().TurnList()->columnWidth(1), 95);
}

}  // namespace
}  // namespace rasterbok
