// The room display (F11): what it paints at a projector's and a small screen's size, that it
// never shows the turn's analysis before the move is laid, that it leaves the keyboard to the
// main window, and its place kept in "zaalscherm.txt".
#include "ui/room_display.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTest>

#include <tuple>
#include <utility>

#include "engine/analysis.h"
#include "files/game_file.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wordlists.h"
#include "tests/ui/window_fixture.h"
#include "ui/board_painter.h"
#include "ui/font_spec.h"
#include "ui/shortcuts.h"
#include "ui/startup_args.h"
#include "ui/turn_list.h"

namespace rasterbok {
namespace {

int CountPixels(const QImage& image, const QRect& area, const std::function<bool(const QColor&)>& match) {
  int count = 0;
  const QRect inside = area.intersected(image.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) count += match(image.pixelColor(x, y)) ? 1 : 0;
  }
  return count;
}
bool Dark(const QColor& c) { return c.red() < 80 && c.green() < 80 && c.blue() < 80; }
bool Red(const QColor& c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; }

// The rows from the first to the last that hold a dark (or a matching) pixel.
int InkHeight(const QImage& image, const QRect& area, const std::function<bool(const QColor&)>& ink = Dark) {
  int first = -1, last = -1;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    if (CountPixels(image, QRect(area.left(), y, area.width(), 1), ink) > 0) {
      if (first < 0) first = y;
      last = y;
    }
  }
  return first < 0 ? 0 : last - first + 1;
}

class RoomDisplayTest : public WindowTest {
 protected:
  RoomDisplayTest() {
    InitGameState(state_, DutchWordList());
    ui_.programFolder = folder_.Path();
    ShowWithShortcuts();
  }

  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(Window().TurnList(), key, modifiers);
  }
  RoomDisplay& Room() {
    if (Window().Room() == nullptr || !Window().Room()->isVisible()) Key(Qt::Key_F11);
    return *Window().Room();
  }
  QImage Render(int width, int height) {
    RoomDisplay& room = Room();
    room.resize(width, height);
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    room.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return image;
  }
  static QRect Cell(const RoomLayout& layout, int row, int column) {
    return QRect(layout.boardOrigin.x() + column * layout.cell, layout.boardOrigin.y() + row * layout.cell, layout.cell,
                 layout.cell);
  }
  static QRect BoardArea(const RoomLayout& layout) {
    return QRect(layout.boardOrigin, QSize(16 * layout.cell, 16 * layout.cell));
  }

  TempFolder folder_;
};

TEST_F(RoomDisplayTest, RackClockBoardAndRankingAtBothSizes) {
  Window().Players().AddPlayer("Anna");
  Window().Players().AddPlayer("Bert");
  Key(Qt::Key_F5);
  ASSERT_TRUE(ui_.ClockRunning());
  ui_.clockSeconds = 95;
  for (const QSize size : {QSize(1920, 1080), QSize(1024, 768)}) {
    SCOPED_TRACE(size.width());
    const RoomLayout layout = RoomLayoutFor(size.width(), size.height());
    QImage image = Render(size.width(), size.height());
    // Seven tiles in the board's plain colour, each with its letter at least 1/12 of the height
    // (the ink of a capital is about 70 % of the font's height) and its value at the lower right.
    ASSERT_EQ(state_.currentRackText.size(), 7u);
    for (const QRect& tile : layout.tiles) {
      EXPECT_GT(CountPixels(image, tile, [](const QColor& c) { return c == PlainColour; }), tile.width() * tile.height() / 2);
      EXPECT_GE(InkHeight(image, tile.adjusted(2, 2, -2, -2)), size.height() / 12 * 6 / 10);
      const char letter = state_.currentRackText[static_cast<std::size_t>(&tile - layout.tiles.data())];
      if (letter == settings_.blankSymbol) continue;
      const QRect value(tile.left() + tile.width() * 62 / 100, tile.top() + tile.height() * 68 / 100,
                        tile.width() * 35 / 100, tile.height() * 30 / 100);
      EXPECT_GT(CountPixels(image, value, Dark), 5);
    }
    EXPECT_GE(layout.tileLetterPixels, size.height() / 12);
    // The clock's digits in black, at least 1/12 of the height; red in the last 30 seconds.
    EXPECT_GE(InkHeight(image, layout.clock), size.height() / 12);
    EXPECT_EQ(CountPixels(image, layout.clock, Red), 0);
    ui_.clockSeconds = 30;
    image = Render(size.width(), size.height());
    EXPECT_GT(CountPixels(image, layout.clock, Red), 100);
    EXPECT_EQ(CountPixels(image, layout.clock, Dark), 0);
    ui_.clockSeconds = 95;
    // The premium colours of the board.
    EXPECT_EQ(image.pixelColor(Cell(layout, 1, 1).center()), TripleWordColour);
    EXPECT_EQ(image.pixelColor(Cell(layout, 1, 4).center()), DoubleLetterColour);
    EXPECT_EQ(image.pixelColor(Cell(layout, 2, 6).center()), TripleLetterColour);
    // Two ranking rows, the first on the plain colour, with their text; no third. The capitals
    // and digits of a row ("Anna", rank and total) at least 1/30 of the height.
    const int row = layout.rankingRowHeight;
    EXPECT_GE(InkHeight(image, layout.nameColumn), size.height() / 30);
    EXPECT_GE(InkHeight(image, layout.rankColumn), size.height() / 30);
    EXPECT_GE(layout.rankingRowHeight * RoomRankingRows, layout.ranking.height());
    const QRect first(layout.ranking.left(), layout.ranking.top(), layout.ranking.width(), row - 1);
    EXPECT_GT(CountPixels(image, first, Dark), 20);
    EXPECT_GT(CountPixels(image, first, [](const QColor& c) { return c == PlainColour; }), first.width() * row / 3);
    EXPECT_GT(CountPixels(image, first.translated(0, row), Dark), 20);
    EXPECT_EQ(CountPixels(image, first.translated(0, 2 * row), Dark), 0);
  }
}

// The time over, the room sees a red "0:00" until the next clock starts: with "STOP" when F3
// stopped it early, without when it ran to its end, also once the move is laid.
TEST_F(RoomDisplayTest, TheClockEndsAtZeroInRedWithStopWhenStoppedEarly) {
#ifdef _WIN32
  GTEST_SKIP() << "the texts are fitted to fonts that Qt's offscreen platform under Wine has not";
#endif
  for (const QSize size : {QSize(1920, 1080), QSize(1024, 768)}) {
    SCOPED_TRACE(size.width());
    const RoomLayout layout = RoomLayoutFor(size.width(), size.height());
    // The clock's rectangle from its left edge to the end of "0:00", and the rest where "STOP" goes.
    const auto digitsAndWord = [&](const QImage& image) {
      QRect digits = layout.clock;
      digits.setWidth(layout.clockPixels * 26 / 10);
      QRect word = layout.clock;
      word.setLeft(digits.right() + 1);
      return std::pair{CountPixels(image, digits, Red), CountPixels(image, word, Red)};
    };
    Key(Qt::Key_F5);
    ASSERT_TRUE(ui_.ClockRunning());
    Key(Qt::Key_F3);  // stopped by hand
    ASSERT_FALSE(ui_.ClockRunning());
    RoomContent content = RoomContentOf(state_, ui_);
    EXPECT_EQ(content.clockSeconds, std::optional<int>(0));
    EXPECT_TRUE(content.clockStopped);
    QImage image = Render(size.width(), size.height());
    auto [digits, word] = digitsAndWord(image);
    EXPECT_GT(digits, 1000);
    EXPECT_GT(word, 1000);  // "STOP", in red as large as the digits where it fits
    EXPECT_EQ(CountPixels(image, layout.clock, Dark), 0);
    EXPECT_GE(InkHeight(image, layout.clock.adjusted(layout.clockPixels * 26 / 10, 0, 0, 0), Red), size.height() / 20);

    Key(Qt::Key_F4);  // the move laid: the stopped clock stays beside it
    ASSERT_TRUE(RoomContentOf(state_, ui_).showLaidMove);
    EXPECT_TRUE(RoomContentOf(state_, ui_).clockStopped);
    EXPECT_GT(digitsAndWord(Render(size.width(), size.height())).second, 1000);

    Key(Qt::Key_F5);  // the next turn's clock: its digits in black, no "STOP"
    ASSERT_TRUE(ui_.ClockRunning());
    content = RoomContentOf(state_, ui_);
    EXPECT_FALSE(content.clockStopped);
    image = Render(size.width(), size.height());
    EXPECT_EQ(CountPixels(image, layout.clock, Red), 0);

    ui_.clockSeconds = 1;
    Window().ClockTick();  // the last second: the clock stops by itself
    ASSERT_FALSE(ui_.ClockRunning());
    content = RoomContentOf(state_, ui_);
    EXPECT_EQ(content.clockSeconds, std::optional<int>(0));
    EXPECT_FALSE(content.clockStopped);
    std::tie(digits, word) = digitsAndWord(Render(size.width(), size.height()));
    EXPECT_GT(digits, 1000);
    EXPECT_EQ(word, 0);
    Key(Qt::Key_F4);
  }
}

// Long names are shown whole in a smaller font, not cut; the numbers beside them keep theirs.
TEST_F(RoomDisplayTest, LongNamesShrinkAndStayWhole) {
#ifdef _WIN32
  GTEST_SKIP() << "the texts are fitted to fonts that Qt's offscreen platform under Wine has not";
#endif
  const QString names[] = {"Annelies de Smet-Vander", "Jean-Pierre Vandenbroucke-Delacroix", "Jo"};
  for (const QString& name : names) Window().Players().AddPlayer(name.toStdString());
  Window().EveningChanged();
  for (const QSize size : {QSize(1920, 1080), QSize(1024, 768)}) {
    SCOPED_TRACE(size.width());
    const RoomLayout layout = RoomLayoutFor(size.width(), size.height());
    const QImage image = Render(size.width(), size.height());
    FontSpec rowFontSpec = DefaultGuiFont();
    rowFontSpec.lfHeight = -layout.rankingPixels;
    rowFontSpec.lfWidth = 0;
    const QFont rowFont = FontFromSpec(rowFontSpec);
    const std::vector<RankingEntry>& ranking = Window().Players().Ranking();
    for (int r = 0; r < static_cast<int>(ranking.size()); ++r) {
      const QString name = QString::fromStdString(Window().Players().Players()[ranking[static_cast<std::size_t>(r)].player].name);
      SCOPED_TRACE(name.toStdString());
      const QRect column = layout.nameColumn.translated(0, r * layout.rankingRowHeight);
      const FittedText fitted = FitText(rowFont, name, column.width(), layout.rankingPixels * 2 / 5);
      EXPECT_EQ(fitted.text, name);
      const int advance = QFontMetrics(fitted.font).horizontalAdvance(name);
      EXPECT_LE(advance, column.width());
      EXPECT_EQ(fitted.font.pixelSize() < layout.rankingPixels, name.size() > 2);
      // The painted name reaches as far as the whole name does, and no further than its column.
      int right = -1;
      for (int x = column.left(); x < layout.totalColumn.left(); ++x) {
        if (CountPixels(image, QRect(x, column.top(), 1, column.height()), Dark) > 0) right = x;
      }
      EXPECT_GE(right - column.left(), advance * 9 / 10);
      EXPECT_LE(right, column.right());
    }
  }
  // Beyond what shrinking can hold, a name is cut with an ellipsis at the smallest font.
  QFont pointSized;
  pointSized.setPointSize(20);
  const FittedText cut = FitText(pointSized, QString(200, QChar('W')), 300, 6);
  EXPECT_TRUE(cut.text.endsWith(QChar(0x2026)));
  EXPECT_EQ(cut.font.pixelSize(), 6);
}

// Under the board the rack, in one row or two, and once the move is laid that move in its place,
// reaching the bottom of the window; the ranking reaches it on the right.
TEST_F(RoomDisplayTest, TheSpaceBelowTheBoardAndTheRackIsUsed) {
  LoadGameText(state_, settings_, "RONRCDT ROT 8 H\n");
  Window().Players().AddPlayer("Anna");
  Window().EveningChanged();
  for (const QSize size : {QSize(1920, 1080), QSize(1024, 768)}) {
    SCOPED_TRACE(size.width());
    const int h = size.height();
    const RoomLayout layout = RoomLayoutFor(size.width(), h);
    const int boardBottom = layout.boardOrigin.y() + 16 * layout.cell;
    const int rackBottom = layout.tiles.back().bottom();
    for (const QRect& tile : layout.tiles) {
      EXPECT_GT(tile.top(), boardBottom);
      EXPECT_LE(tile.right(), layout.boardOrigin.x() + 16 * layout.cell);
    }
    EXPECT_GE(layout.ranking.bottom(), h - h / 30);
    EXPECT_GE(rackBottom, h - h / 8);
    EXPECT_EQ(layout.moveLines.top(), layout.tiles.front().top());
    EXPECT_GE(layout.moveLines.bottom(), h - h / 30);
    const QImage image = Render(size.width(), h);
    ASSERT_TRUE(RoomContentOf(state_, ui_).showLaidMove);
    EXPECT_GT(CountPixels(image, layout.moveLines, Dark), 200);
    // Capitals of the laid move's line about as large as the ranking's.
    QRect first = layout.moveLines;
    first.setHeight(layout.moveLines.height() / 2);
    EXPECT_GE(InkHeight(image, first), h / 33);
  }
  // A board narrowed by the width leaves the height for two rows of larger tiles.
  EXPECT_GT(RoomLayoutFor(1024, 768).tiles[4].top(), RoomLayoutFor(1024, 768).tiles[3].bottom());
  EXPECT_GT(RoomLayoutFor(1024, 768).tiles[0].height(), RoomLayoutFor(1920, 1080).tiles[0].height() * 768 / 1080);
}

// Nothing of the turn's analysis until its move is laid, also with "/beste"; then the move with
// its square and score, and its squares marked on the board.
TEST_F(RoomDisplayTest, NoBestMoveBeforeTheMoveIsLaid) {
#ifdef _WIN32
  GTEST_SKIP() << "the texts are fitted to fonts that Qt's offscreen platform under Wine has not";
#endif
  for (const bool bestOnly : {false, true}) {
    SCOPED_TRACE(bestOnly);
    ui_.bestOnly = bestOnly;
    const RoomLayout layout = RoomLayoutFor(1024, 768);
    const QImage before = Render(1024, 768);
    const int laidBefore = RoomContentOf(state_, ui_).lastLaidTurn;
    Key(Qt::Key_F5);
    ASSERT_TRUE(ui_.ClockRunning());
    ASSERT_FALSE(state_.bestMoves.empty());
    const auto unchanged = [&](const QImage& image) {
      EXPECT_EQ(image.copy(BoardArea(layout)), before.copy(BoardArea(layout)));
      // Under the board only the rack's tiles, where the laid move will come.
      int inTiles = 0;
      for (const QRect& tile : layout.tiles) inTiles += CountPixels(image, tile, Dark);
      EXPECT_EQ(CountPixels(image, layout.moveLines, Dark), inTiles);
      EXPECT_EQ(RoomContentOf(state_, ui_).lastLaidTurn, laidBefore);
    };
    unchanged(Render(1024, 768));
    Key(Qt::Key_F3);  // the clock stopped: still nothing until the move is laid
    ASSERT_FALSE(ui_.ClockRunning());
    unchanged(Render(1024, 768));

    Key(Qt::Key_F4);
    const RoomContent content = RoomContentOf(state_, ui_);
    ASSERT_EQ(content.lastLaidTurn, laidBefore + 1);
    ASSERT_TRUE(content.showLaidMove);
    const QImage after = Render(1024, 768);
    EXPECT_GT(CountPixels(after, layout.moveLines, Dark), 50);
    const Turn& turn = state_.turns[static_cast<std::size_t>(content.lastLaidTurn)];
    const QRect square = Cell(layout, turn.row, turn.column);
    EXPECT_GT(CountPixels(after, square, [](const QColor& c) { return c == SelectionColour; }), 50);
    EXPECT_GT(CountPixels(after, square, Dark), 10);  // the tile's letter
  }
}

// A laid move below its turn's top: the window hands the room display that top, which it shows
// under the move; the painting itself analyses nothing.
TEST_F(RoomDisplayTest, TheTopOfAMissedTurnIsHandedOverAndShown) {
  LoadGameText(state_, settings_, "RONRCDT ROT 8 H\n");
  const int top = AnalyseTurnTop(state_, settings_, 0).top;
  ASSERT_GT(state_.turns[0].score, 0);
  ASSERT_LT(state_.turns[0].score, top);
  Window().EveningChanged();
  const RoomLayout layout = RoomLayoutFor(1024, 768);
  QRect topLine = layout.moveLines;
  topLine.setHeight(layout.moveLines.height() / 2);
  topLine.translate(0, topLine.height());
  EXPECT_GT(CountPixels(Render(1024, 768), topLine, Dark), 20);

  // A top handed for no turn is not shown; the next change of the evening hands the turn's again.
  Room().ShowLaidTop({});
  EXPECT_EQ(CountPixels(Render(1024, 768), topLine, Dark), 0);
  Window().EveningChanged();
  EXPECT_GT(CountPixels(Render(1024, 768), topLine, Dark), 20);
}

TEST_F(RoomDisplayTest, OpensWithoutTakingTheFocus) {
  QApplication::setActiveWindow(&Window());
  Window().TurnList()->setFocus();
  QWidget* focused = QApplication::focusWidget();
  RoomDisplay& room = Room();
  ASSERT_TRUE(room.isVisible());
  EXPECT_TRUE(room.testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_TRUE(room.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
  EXPECT_EQ(room.focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(QApplication::focusWidget(), focused);
  Key(Qt::Key_F5);  // still dealt by the main window
  EXPECT_TRUE(ui_.ClockRunning());
  Key(Qt::Key_F11, Qt::ShiftModifier);  // acts while the clock runs
  EXPECT_TRUE(room.isFullScreen());
  Key(Qt::Key_F11, Qt::ShiftModifier);
  EXPECT_FALSE(room.isFullScreen());
  Key(Qt::Key_F11);
  EXPECT_FALSE(room.isVisible());
  EXPECT_TRUE(ui_.ClockRunning());
}

TEST_F(RoomDisplayTest, PlaceKeptInItsFile) {
  RoomDisplay& room = Room();
  room.setGeometry(40, 50, 640, 480);
  Key(Qt::Key_F11);  // closed: the place is written
  ASSERT_FALSE(room.isVisible());
  const RoomDisplayPlace kept = ReadRoomDisplayPlace(folder_.Path());
  EXPECT_EQ(kept, room.Place());
  EXPECT_EQ(kept.width, 640);
  EXPECT_EQ(kept.height, 480);
  EXPECT_EQ(TempFolder::Read(folder_ / RoomDisplayFileName), FormatRoomDisplayPlace(kept));
}

TEST_F(RoomDisplayTest, DamagedPlaceFileGivesDefaults) {
  folder_.Write(RoomDisplayFileName, "1 2 nonsense\n");
  EXPECT_EQ(ReadRoomDisplayPlace(folder_.Path()), RoomDisplayPlace{});
  EXPECT_TRUE(Room().isVisible());  // opens at the defaults
}

TEST(RoomDisplayArgumentTest, OnlyAWholeArgument) {
  EXPECT_TRUE(RoomDisplayFromArguments({"/zaal"}));
  EXPECT_TRUE(RoomDisplayFromArguments({"/beste", "/zaal"}));
  EXPECT_FALSE(RoomDisplayFromArguments({}));
  EXPECT_FALSE(RoomDisplayFromArguments({"/zaalscherm"}));
  EXPECT_FALSE(RoomDisplayFromArguments({"x/zaal"}));
  EXPECT_FALSE(RoomDisplayFromArguments({"/Zaal"}));
}

}  // namespace
}  // namespace rasterbok
