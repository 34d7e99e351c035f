/*
 * Tests the way from a Ctrl+click on the board to the dialog with the moves of that square. The
 * logic tests cover finding the square from pixels, merging the moves and formatting lines and
 * captions; the dialog tests check the two lists, the painted score column and the closing keys.
 * The last fixture joins these steps on an analysed game, where a click on a label, beside the
 * board or on a square without moves must open nothing.
 */
#include "ui/square_possibilities_dialog.h"

#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/analysis.h"
#include "engine/settings.h"
#include "tests/support/wordlists.h"
#include "tests/ui/dialog_test_support.h"

namespace rasterbok {
namespace {

using testing::Render;
using testing::WhenDialogOpens;

// Puts each move on H8, so that tests vary just the word, the direction and the score.
Move At(const std::string& word, bool horizontal, int score) { return Move{word, 8, 'H', horizontal, score}; }

// The first cell in both directions holds the labels, so an index is the pixel divided by the cell
// size, minus 1. At 40 pixels a cell, 325 / 40 is 8, which gives index 7, while 640 is already
// past the fifteenth square.
TEST(SquarePossibilitiesLogicTest, ClicksFindTheirSquare) {
  const struct {
    int x, y;
    std::optional<BoardSquareIndex> square;
  } cases[] = {
      {40, 40, BoardSquareIndex{0, 0}},     // A1
      {79, 79, BoardSquareIndex{0, 0}},
      {40 * 8 + 5, 40 * 8, BoardSquareIndex{7, 7}},  // H8
      {40 * 15 + 39, 40 * 15 + 39, BoardSquareIndex{14, 14}},
      {39, 100, std::nullopt},               // the row numbers
      {100, 39, std::nullopt},               // the column letters
      {40 * 16, 100, std::nullopt},          // beside the board
      {100, 40 * 16, std::nullopt},          // under it
  };
  for (const auto& c : cases) EXPECT_EQ(SquareAtClick(c.x, c.y, 40, 40), c.square) << c.x << "," << c.y;
  EXPECT_EQ(SquareAtClick(100, 100, 0, 0), std::nullopt);  // not painted yet
}

// Words are compared without regard to case, but directions stay apart. The horizontal KAt with 6
// and KAT with 9 become one entry with 9; the vertical KAT with 7 and kat with 2 become another
// with 7.
TEST(SquarePossibilitiesLogicTest, OneEntryPerWordAndDirectionWithTheHigherScore) {
  const std::vector<Move> moves{At("KAt", true, 6), At("KAT", true, 9), At("KAT", false, 7), At("kat", false, 2),
                                At("KATER", true, 14)};
  EXPECT_EQ(SquarePossibilityEntries(moves),
            (std::vector<SquarePossibility>{{"KAT", true, 9}, {"KAT", false, 7}, {"KATER", true, 14}}));
  EXPECT_EQ(PossibilityLine({"KATER", true, 14}), "KATER \t 14");
  EXPECT_EQ(PossibilitiesCaption({7, 7}), "Mogelijkheden op H 8");
  // The row comes first in BoardSquareIndex: {14, 0} is row 15 of column A.
  EXPECT_EQ(PossibilitiesCaption({14, 0}), "Mogelijkheden op A 15");
}

std::vector<std::string> Items(const QListWidget* list) {
  std::vector<std::string> items;
  for (int i = 0; i < list->count(); ++i) items.push_back(list->item(i)->text().toStdString());
  return items;
}

TEST(SquarePossibilitiesDialogTest, TwoSortedListsWithTheScoreColumnLinedUp) {
  const std::vector<Move> moves{At("ZOEN", true, 12), At("KAt", true, 10), At("KAT", true, 14), At("KAT", false, 11),
                                At("ABCDEFG", true, 15)};
  SquarePossibilitiesDialog dialog(nullptr, {7, 7}, moves);
  EXPECT_EQ(dialog.windowTitle(), "Mogelijkheden op H 8");
  auto* horizontal = dialog.ControlAs<QListWidget>(HorizontalPossibilities);
  auto* vertical = dialog.ControlAs<QListWidget>(VerticalPossibilities);
  EXPECT_EQ(Items(horizontal), (std::vector<std::string>{"ABCDEFG \t 15", "KAT \t 14", "ZOEN \t 12"}));
  EXPECT_EQ(Items(vertical), (std::vector<std::string>{"KAT \t 11"}));

  const int tabStop = TabStopPixels(horizontal);
  // The tab stop is given in dialog units, each a quarter of the average character width. With an
  // average width of 6 pixels, 60 units make 90 pixels.
  EXPECT_EQ(tabStop, MulDiv(60, AverageCharacterWidth(horizontal->font()), 4));
  EXPECT_EQ(TabStopPixels(vertical), tabStop);

  // The first ink at or after the tab stop starts each row's score ("15", "14", "12") at the same x.
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  // A highlighted row could be painted dark, and the scan below would take that for ink.
  horizontal->clearSelection();
  horizontal->setCurrentRow(-1);
  const QImage image = Render(*horizontal->viewport());
  std::vector<int> scoreStarts;
  for (int row = 0; row < horizontal->count(); ++row) {
    const QRect rect = horizontal->visualItemRect(horizontal->item(row));
    int first = -1;
    // Goes column by column from 4 pixels before the tab stop, so a score that starts too early is
    // found and fails the lower bound further down. A row without ink keeps -1.
    for (int x = rect.left() + tabStop - 4; x < rect.right() && first < 0; ++x) {
      for (int y = rect.top(); y <= rect.bottom(); ++y) {
        if (image.pixelColor(x, y).lightness() < 128) {
          first = x;
          break;
        }
      }
    }
    scoreStarts.push_back(first);
  }
  // Without this check, three rows of -1 would pass as lined up.
  ASSERT_GT(scoreStarts[0], 0);
  EXPECT_EQ(scoreStarts, (std::vector<int>(3, scoreStarts[0])));
  // ... right after the tab stop and the space that follows the tab.
  const int textLeft = horizontal->visualItemRect(horizontal->item(0)).left();
  EXPECT_GE(scoreStarts[0], textLeft + tabStop);
  EXPECT_LE(scoreStarts[0], textLeft + tabStop + 3 * QFontMetrics(horizontal->font()).horizontalAdvance(' '));
}

TEST(SquarePossibilitiesDialogTest, EnterAndEscClose) {
  for (auto key : {Qt::Key_Return, Qt::Key_Escape}) {
    SquarePossibilitiesDialog dialog(nullptr, {0, 0}, {At("KAT", true, 5)});
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QTest::keyClick(dialog.focusWidget(), key);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), key == Qt::Key_Return ? IdOk : IdCancel);
  }
}

// Sets up an analysed game and sends clicks through OpenSquarePossibilities, so the geometry, the
// moves per square and the dialog are tested together.
class OpenSquarePossibilitiesTest : public ::testing::Test {
 protected:
  // The word list and the rack have to be in place before the refresh, because the moves per
  // square that the tests click on come from them.
  void SetUp() override {
    InitGameState(state, MakeWordList({"kat", "kater", "tak", "rat"}));
    state.turns[0].rack = "KATERSZ";
    StandardRefresh(state, settings);
  }

  // Whether a Ctrl+click there opens the dialog, and its caption and lists when it does.
  bool Click(QPoint position, std::string* caption = nullptr, std::vector<std::string>* lines = nullptr) {
    // The watcher must exist before the call that opens the dialog, as it does its work while the
    // dialog is open. It also cancels the dialog, so that the call can return without a user.
    WhenDialogOpens watcher([&](TemplateDialog& dialog) {
      if (caption) *caption = dialog.windowTitle().toStdString();
      if (lines) {
        for (int id : {HorizontalPossibilities, VerticalPossibilities}) {
          for (const std::string& item : Items(dialog.ControlAs<QListWidget>(id))) lines->push_back(item);
        }
      }
      dialog.IssueCommand(IdCancel);
    });
    OpenSquarePossibilities(&owner, position, state, cell, cell);
    return watcher.opened();
  }

  GameState state;
  Settings settings;
  QWidget owner;
  const int cell = 30;
};

TEST_F(OpenSquarePossibilitiesTest, OpensOnASquareWithMovesOnly) {
  // The first move must cover H8: KAT, KATER, TAK and RAT can start there.
  ASSERT_FALSE(state.squareMoves[SquareIndex(8, 8)].empty());
  std::string caption;
  std::vector<std::string> lines;
  EXPECT_TRUE(Click(QPoint(8 * cell + 3, 8 * cell + 3), &caption, &lines));
  EXPECT_EQ(caption, "Mogelijkheden op H 8");
  EXPECT_FALSE(lines.empty());
  for (const std::string& line : lines) EXPECT_NE(line.find(" \t "), std::string::npos) << line;

  EXPECT_FALSE(Click(QPoint(3, 8 * cell + 3)));              // the row numbers
  EXPECT_FALSE(Click(QPoint(8 * cell + 3, 3)));              // the column letters
  EXPECT_FALSE(Click(QPoint(16 * cell + 3, 8 * cell + 3)));  // beside the board
  // Makes sure that the refusal below comes from the lack of moves, since the click itself lies on
  // the board.
  ASSERT_TRUE(state.squareMoves[SquareIndex(1, 1)].empty());
  EXPECT_FALSE(Click(QPoint(cell + 3, cell + 3)));           // A1: nothing starts there
}

}  // namespace
}  // namespace rasterbok
