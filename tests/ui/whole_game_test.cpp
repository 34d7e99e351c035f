// A whole game played as a user would, through the keys and buttons of the window: draw, the
// clock, browsing the best moves, the automatic game, saving, a new game and loading again.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "engine/analysis.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/window_fixture.h"
#include "ui/shortcuts.h"
#include "ui/turn_list.h"

namespace rasterbok {
namespace {

// Runs one long game over the full Dutch word list, in a shown window that takes real key and
// mouse events.
class WholeGameTest : public WindowTest {
 protected:
  WholeGameTest() : startFolder_(std::filesystem::current_path()) {
    // Replaces the few words that the base constructor put in state_. This has to come before
    // ShowWithShortcuts, whose call of Window() builds the window over state_.
    InitGameState(state_, DutchWordList());
    ShowWithShortcuts();
  }
  // Runs before folder_ is destroyed, so by then the process is back in the folder it started in.
  ~WholeGameTest() override { std::filesystem::current_path(startFolder_); }

  void Key(Qt::Key key, QWidget* at = nullptr) { QTest::keyClick(at ? at : Window().TurnList(), key); }
  void Click(int command) { QTest::mouseClick(Window().Button(command), Qt::LeftButton); }
  // Reads the cells from the widget, not from state_, row after row: column 2 of row 1 stands at 1
  // * TurnListColumns + 2.
  std::vector<std::string> TurnListCells() {
    std::vector<std::string> cells;
    for (int row = 0; row < state_.turnCount; ++row) {
      for (int column = 0; column < TurnListColumns; ++column) cells.push_back(Window().TurnList()->CellText(row, column));
    }
    return cells;
  }

  std::filesystem::path startFolder_;
  TempFolder folder_;
};

TEST_F(WholeGameTest, DrawBrowseAutoSaveNewAndLoad) {
  Key(Qt::Key_F5);  // the first draw starts the clock
  ASSERT_EQ(state_.turns[0].rack.size(), 7u);
  EXPECT_TRUE(ui_.ClockRunning());
  EXPECT_EQ(Window().Button(CommandClock)->text(), QStringLiteral("Stop &klok (F3)"));
  EXPECT_TRUE(Window().BestMoveList()->isHidden());
  Key(Qt::Key_F3);
  EXPECT_FALSE(ui_.ClockRunning());
  EXPECT_FALSE(Window().BestMoveList()->isHidden());

  // A copy, because later draws replace state_.bestMoves while the first turn is compared with
  // these moves until the end of the test.
  const BestMoveList moves = state_.bestMoves;
  // Index 2 is used below, so a shorter list has to end the test here.
  ASSERT_GE(moves.size(), 3u);
  Key(Qt::Key_F4);
  EXPECT_EQ(state_.turns[0].word, moves[0].word);
  // F4 laid move 0, so two steps down reach move 2; browsing changes the turn itself, not just the
  // selection.
  Key(Qt::Key_Down, Window().BestMoveList());
  Key(Qt::Key_Down, Window().BestMoveList());
  EXPECT_EQ(Window().BestMoveList()->currentIndex(), 2);
  EXPECT_EQ(state_.turns[0].word, moves[2].word);
  EXPECT_EQ(state_.turns[0].score, moves[2].score);
  EXPECT_EQ(Window().TurnList()->CellText(0, 2), moves[2].word);
  // Only the first turn has a move yet, so the total equals that one score.
  EXPECT_EQ(Window().TotalField()->text().toStdString(), std::to_string(moves[2].score));

  Key(Qt::Key_F5);  // the next turn; the chosen move stays in the first
  EXPECT_TRUE(ui_.ClockRunning());
  EXPECT_EQ(state_.turns[1].rack.size(), 7u);
  EXPECT_EQ(state_.turns[0].word, moves[2].word);
  EXPECT_EQ(Window().TurnList()->SelectedRow(), 1);
  Key(Qt::Key_F3);
  EXPECT_FALSE(ui_.ClockRunning());

  Click(CommandAuto);
  // The first turn was laid by hand and counts too.
  int laid = 0;
  for (int t = 0; t < state_.turnCount; ++t) laid += IsTurnLaid(state_.turns[static_cast<std::size_t>(t)]) ? 1 : 0;
  EXPECT_GT(laid, 10);
  EXPECT_EQ(state_.turns[0].word, moves[2].word);
  const std::vector<std::string> played = TurnListCells();
  EXPECT_EQ(played[1 * TurnListColumns + 2], state_.turns[1].word);

  // Each save takes the front answer: first spel.htm, then spel.max. No answer names spel1.htm, so
  // the saving has to choose that name itself.
  fileAnswers_ = {QString::fromStdString((folder_ / "spel.htm").string()),
                  QString::fromStdString((folder_ / "spel.max").string())};
  Click(CommandSave);
  Click(CommandSave);
  EXPECT_TRUE(std::filesystem::exists(folder_ / "spel.htm"));
  EXPECT_TRUE(std::filesystem::exists(folder_ / "spel1.htm"));
  EXPECT_TRUE(std::filesystem::exists(folder_ / "spel.max"));
  EXPECT_EQ(TurnListCells(), played);

  // The first click on New is answered No and must leave every cell alone; the second is answered
  // Yes and empties the game.
  platform_.answers = {MessageAnswer::No, MessageAnswer::Yes};
  Click(CommandNew);
  EXPECT_EQ(TurnListCells(), played);
  Click(CommandNew);
  EXPECT_EQ(platform_.messages.size(), 2u);
  EXPECT_EQ(platform_.messages[1].caption, "WAARSCHUWING!");
  EXPECT_EQ(Window().BestMoveList()->count(), 0);
  EXPECT_TRUE(state_.turns[0].rack.empty());
  EXPECT_EQ(Window().TurnList()->CellText(0, 1), "");
  EXPECT_EQ(Window().TotalField()->text(), QStringLiteral("0"));

  // After the new game the cells can only match played again if the file brought them back.
  fileAnswers_ = {QString::fromStdString((folder_ / "spel.max").string())};
  Click(CommandOpen);
  EXPECT_EQ(TurnListCells(), played);
  EXPECT_EQ(state_.turns[0].word, moves[2].word);
}

}  // namespace
}  // namespace rasterbok
