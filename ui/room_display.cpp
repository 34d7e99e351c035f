/*
 * Paints a live view of the game for an audience and keeps the window's place in a small text
 * file. Nothing is pushed into the window: on each paint, RoomLayoutFor turns the window's size
 * into rectangles, RoomContentOf decides from the game and the clock what may be shown, and
 * paintEvent draws the one into the other. The game, settings, UI state and evening are held by
 * const reference, so they must outlive the window. The place is read from the file at the first
 * show only, and written on hiding, on a full-screen change and on destruction while visible.
 */
#include "ui/room_display.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/analysis.h"
#include "engine/answers.h"
#include "files/native_file.h"
#include "platform/ansi_text.h"
#include "ui/board_painter.h"

namespace rasterbok {
namespace {

constexpr int MaxPlaceSize = 100000;
const QColor ClockRedColour{255, 0, 0};

// Converts ANSI text to UTF-8 first, because fromStdString reads its bytes as UTF-8 and would
// garble accented letters.
QString Ansi(const std::string& text) { return QString::fromStdString(AnsiToUtf8(text)); }

// A settings font at a pixel height of its own, for squares and tiles larger than the main
// window's.
FontSpec Scaled(FontSpec description, int pixelHeight) {
  // As in a Windows LOGFONT, a negative height asks for the character height rather than the
  // line's cell height, and a width of 0 leaves the width to the font. The minimum of 1 matters
  // because a height of 0 would mean a default size.
  description.lfHeight = -std::max(pixelHeight, 1);
  description.lfWidth = 0;
  return description;
}

// Searches backwards from the last turn in use, capped at MaxTurns so that the index stays inside
// the array. Gives -1 when no turn has a rack.
int LastTurnWithRack(const GameState& state) {
  for (int t = std::min(state.turnCount, MaxTurns) - 1; t >= 0; --t) {
    if (!state.turns[static_cast<std::size_t>(t)].rack.empty()) return t;
  }
  return -1;
}

// Can lag behind LastTurnWithRack: with turns 0 to 2 laid and a rack drawn for turn 3, this gives
// 2 and the other gives 3. RoomContentOf relies on that difference.
int LastLaidTurn(const GameState& state) {
  for (int t = std::min(state.turnCount, MaxTurns) - 1; t >= 0; --t) {
    if (IsTurnLaid(state.turns[static_cast<std::size_t>(t)])) return t;
  }
  return -1;
}

int TilesInBag(const Bag& bag) {
  int total = 0;
  for (const std::int32_t count : bag) total += count;
  return total;
}

// Minutes are not padded and seconds take two digits: 125 gives "2:05", 3725 gives "62:05", and a
// negative count gives "0:00".
QString ClockText(int seconds) {
  const int s = std::max(seconds, 0);
  return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QChar('0'));
}

}  // namespace

RoomDisplayPlace ParseRoomDisplayPlace(std::string_view content) {
  const std::string firstLine(content.substr(0, content.find_first_of("\r\n")));
  std::istringstream in(firstLine);
  // Read as long long so that a number too large for int reaches the range check instead of being
  // cut down. One too large even for long long makes the extraction fail, which also gives the
  // defaults.
  long long values[6] = {};
  for (long long& value : values) {
    if (!(in >> value)) return {};
  }
  // A seventh word rejects the whole line, while trailing spaces are skipped by the extraction and
  // do no harm.
  std::string rest;
  if (in >> rest) return {};
  const auto inRange = [](long long value, long long low, long long high) { return value >= low && value <= high; };
  // Negative positions are valid, since a screen can lie to the left of or above the main one. One
  // value out of range discards all six, so a place is never half file and half default.
  if (!inRange(values[0], -MaxPlaceSize, MaxPlaceSize) || !inRange(values[1], -MaxPlaceSize, MaxPlaceSize) ||
      !inRange(values[2], 1, MaxPlaceSize) || !inRange(values[3], 1, MaxPlaceSize) || !inRange(values[4], 0, 255) ||
      !inRange(values[5], 0, 1)) {
    return {};
  }
  return {static_cast<int>(values[0]), static_cast<int>(values[1]), static_cast<int>(values[2]),
          static_cast<int>(values[3]), static_cast<int>(values[4]), values[5] == 1};
}

// Writes the fields in the order the parser reads them, so a place within the parser's ranges
// survives a round trip. The default place becomes "100 100 1024 768 1 0".
std::string FormatRoomDisplayPlace(const RoomDisplayPlace& place) {
  return std::to_string(place.x) + ' ' + std::to_string(place.y) + ' ' + std::to_string(place.width) + ' ' +
         std::to_string(place.height) + ' ' + std::to_string(place.screen) + ' ' + (place.fullScreen ? "1" : "0") +
         "\n";
}

RoomDisplayPlace ReadRoomDisplayPlace(const std::filesystem::path& programFolder) {
  std::string content;
  if (programFolder.empty() || ReadRegularFile(programFolder / RoomDisplayFileName, 200, content) != 0) return {};
  return ParseRoomDisplayPlace(content);
}

bool WriteRoomDisplayPlace(const std::filesystem::path& programFolder, const RoomDisplayPlace& place) {
  if (programFolder.empty()) return false;
  std::ofstream out(programFolder / RoomDisplayFileName, std::ios::binary | std::ios::trunc);
  out << FormatRoomDisplayPlace(place);
  // Closed before the test because the text may still be in the stream's buffer, and a full disk
  // can show up only when it is flushed. A failed open ends here as false too.
  out.close();
  return static_cast<bool>(out);
}

RoomContent RoomContentOf(const GameState& state, const UiState& ui) {
  RoomContent content;
  content.tilesInBag = TilesInBag(state.bag);
  content.lastLaidTurn = LastLaidTurn(state);
  const int inProgress = LastTurnWithRack(state);
  // A turn is open when the last rack drawn has no move yet and the current rack is not empty.
  // With turns 0 to 2 laid and a rack for turn 3, the number shown is 4, and it stays 4 once that
  // move is laid. With no turn at all, -1 + 1 gives 0.
  const bool turnOpen = inProgress >= 0 && !state.currentRackText.empty() &&
                        !IsTurnLaid(state.turns[static_cast<std::size_t>(inProgress)]);
  content.turnNumber = (turnOpen ? inProgress : content.lastLaidTurn) + 1;
  if (turnOpen) content.rack = state.currentRackText;
  // In the remaining case the optional stays empty and no clock is drawn, which differs from 0,
  // drawn as "0:00".
  if (ui.ClockRunning()) {
    content.clockSeconds = std::max(ui.clockSeconds, 0);
  } else if (turnOpen && ui.clockRanOut) {
    content.clockSeconds = 0;  // ran out; the move is not laid yet
  }
  // An open turn hides the previous move and its top, so those lines disappear as soon as the next
  // rack is there.
  content.showLaidMove = !ui.ClockRunning() && !turnOpen && content.lastLaidTurn >= 0;
  return content;
}

std::vector<std::string> LaidMoveLines(const Turn& turn, int top) {
  const Move move{turn.word, turn.row, ColumnLetter(turn.column), turn.horizontal, turn.score};
  std::vector<std::string> lines{MoveEntryText(move)};
  // With a score of 24, a top of 30 adds "Top: 30", while a top of 24 or -1 adds nothing. There
  // are thus at most two lines, the number paintEvent has room for.
  if (top >= 0 && turn.score < top) lines.push_back("Top: " + std::to_string(top));
  return lines;
}

// Works down the right-hand panel with y as the running top edge, so the order of the blocks below
// is their order on the screen. The sizes are whole-number fractions of the window, with minimums
// that keep cells, tiles and ranking rows at 1 pixel or more in a tiny window.
RoomLayout RoomLayoutFor(int width, int height) {
  RoomLayout layout;
  const int w = std::max(width, 1);
  const int h = std::max(height, 1);
  const int margin = std::max(h / 60, 2);
  // The board takes 16 cells each way, and the tighter direction decides. At 1024 × 768 the margin
  // is 12 and the cell is min(744 / 16, 512 / 16) = min(46, 32) = 32.
  layout.cell = std::max(std::min((h - 2 * margin) / 16, (w / 2) / 16), 1);
  layout.boardOrigin = QPoint(margin, margin);
  const int left = 2 * margin + 16 * layout.cell;
  const int panelWidth = std::max(w - left - margin, 1);
  int y = margin;
  layout.header = QRect(left, y, panelWidth, h * 8 / 100);
  y += layout.header.height() + margin;
  // Four tiles at a step of 1.15 tile take 4.45 tile widths, which fits in the 4.6 allowed here.
  // At 1024 × 768 the panel is 476 wide and both limits give 103.
  const int tile = std::max(std::min(panelWidth * 10 / 46, h * 135 / 1000), 1);
  for (int i = 0; i < RackSize; ++i) {
    const int column = i < 4 ? i : i - 4;
    const int row = i < 4 ? 0 : 1;
    layout.tiles.emplace_back(left + column * tile * 115 / 100, y + row * tile * 110 / 100, tile, tile);
  }
  layout.tileLetterPixels = std::max(tile * 80 / 100, h / 12);
  // The second row starts 1.1 tile down and is one tile high, hence 2.1 tiles for the rack.
  // Changing the row step above means changing this too.
  y += tile * 210 / 100 + margin;
  layout.clock = QRect(left, y, panelWidth, h * 15 / 100);
  layout.clockPixels = h * 13 / 100;
  y += layout.clock.height();
  layout.moveLines = QRect(left, y, panelWidth, h * 10 / 100);
  y += layout.moveLines.height() + margin;
  // The ranking gets whatever height is left: at 1024 × 768, y is 516 here and (768 - 12 - 516) /
  // 10 gives rows of 24.
  layout.rankingRowHeight = std::max((h - margin - y) / RoomRankingRows, 1);
  layout.ranking = QRect(left, y, panelWidth, RoomRankingRows * layout.rankingRowHeight);
  return layout;
}

RoomDisplay::RoomDisplay(const GameState& state, const Settings& settings, const UiState& ui, const Evening& evening,
                         QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::WindowDoesNotAcceptFocus),
      state_(state), settings_(settings), ui_(ui), evening_(evening) {
  setObjectName(QStringLiteral("roomDisplay"));
  setWindowTitle(QStringLiteral("Zaalscherm"));
  // Showing a window normally activates it, which the no-focus settings do not cover by
  // themselves; this attribute stops that.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  QPalette background = palette();
  background.setColor(QPalette::Window, Qt::white);
  setPalette(background);
  setAutoFillBackground(true);
}

// A hidden window had its place written by Toggle. The UI state must still exist here, because
// KeepPlace takes the program folder from it.
RoomDisplay::~RoomDisplay() {
  if (isVisible()) KeepPlace();
}

void RoomDisplay::Toggle() {
  if (isVisible()) {
    KeepPlace();
    hide();
    return;
  }
  // After the first show the window's own geometry counts and the file is not read again, so the
  // place lasts for the session even if writing it failed.
  ShowAtPlace(shownOnce_ ? Place() : ReadRoomDisplayPlace(ui_.programFolder));
  shownOnce_ = true;
}

void RoomDisplay::ToggleFullScreen() {
  // Without this test, showNormal or showFullScreen would make a hidden window appear.
  if (!isVisible()) return;
  if (isFullScreen()) {
    showNormal();
  } else {
    showFullScreen();
  }
  KeepPlace();
}

RoomDisplayPlace RoomDisplay::Place() const {
  // In full screen the windowed rectangle is kept, so that leaving full screen after a restart has
  // a sensible size to return to.
  const QRect frame = isFullScreen() ? normalGeometry() : geometry();
  const QList<QScreen*> screens = QGuiApplication::screens();
  const int screenIndex = static_cast<int>(screens.indexOf(screen()));
  // The minimums keep the line readable for the parser, which refuses a width or height of 0 and a
  // screen of -1, the result of indexOf for a screen not in the list.
  return {frame.x(), frame.y(), std::max(frame.width(), 1), std::max(frame.height(), 1), std::max(screenIndex, 0),
          isFullScreen()};
}

void RoomDisplay::ShowAtPlace(const RoomDisplayPlace& place) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  // The default screen 1 falls back to the primary one when there is a single screen, as 1 < 1 is
  // false.
  QScreen* target = place.screen < screens.size() ? screens[place.screen] : QGuiApplication::primaryScreen();
  QRect wanted(place.x, place.y, place.width, place.height);
  if (target != nullptr) {
    const QRect area = target->availableGeometry();
    // A place off the chosen screen (it was unplugged, or the file says so) comes back onto it.
    if (!area.intersects(wanted)) wanted.moveTopLeft(area.topLeft());
    setScreen(target);
  }
  // Set before showing, also for full screen, so that the window has a normal geometry to go back
  // to.
  setGeometry(wanted);
  if (place.fullScreen) {
    showFullScreen();
  } else {
    show();
  }
}

void RoomDisplay::KeepPlace() { WriteRoomDisplayPlace(ui_.programFolder, Place()); }

void RoomDisplay::Follow() {
  // update() only queues a paint, so several changes in one pass of the event loop cost one
  // repaint.
  if (isVisible()) update();
}

void RoomDisplay::mouseDoubleClickEvent(QMouseEvent* event) {
  ToggleFullScreen();
  event->accept();
}

// Prefers the top already in the evening's results, and analyses the position itself only without
// one. The turn must be 0 or higher, which showLaidMove guarantees for the call in paintEvent.
int RoomDisplay::TopOfTurn(int turn) {
  if (turn < static_cast<int>(evening_.Results().tops.size()) && !evening_.Players().empty()) {
    return evening_.Results().tops[static_cast<std::size_t>(turn)].top;
  }
  if (ui_.mode == WindowMode::LongWork) return -1;  // the game is being played elsewhere
  std::vector<Turn> turns = GameTurns(state_);
  // All turns are compared, not just the number, since a change to an earlier turn alters the
  // board this one was played on. Without this cache every repaint would repeat the analysis.
  if (turn != topTurn_ || turns != topTurns_) {
    top_ = AnalyseTurnTop(state_, settings_, turn).top;
    topTurn_ = turn;
    topTurns_ = std::move(turns);
  }
  return top_;
}

void RoomDisplay::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const RoomLayout layout = RoomLayoutFor(width(), height());
  const RoomContent content = RoomContentOf(state_, ui_);
  const int cell = layout.cell;
  // A copy, so that the enlarged fonts stay out of the settings the main window uses. A cell of 32
  // gives pixel heights of 23, 8 and 14.
  Settings boardLook = settings_;
  boardLook.wordFont = Scaled(settings_.wordFont, cell * 72 / 100);
  boardLook.letterValueFont = Scaled(settings_.letterValueFont, cell * 28 / 100);
  boardLook.coordinateFont = Scaled(settings_.coordinateFont, cell * 45 / 100);
  PaintBoard(painter, state_, boardLook, {layout.boardOrigin, cell, cell, content.lastLaidTurn}, fonts_);

  painter.setFont(fonts_.Get(Scaled(settings_.wordFont, layout.header.height() * 75 / 100)));
  painter.setPen(Qt::black);
  if (content.turnNumber > 0) {
    painter.drawText(layout.header, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Beurt %1").arg(content.turnNumber));
  }
  painter.drawText(layout.header, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Zak: %1").arg(content.tilesInBag));

  const QFont letterFont = fonts_.Get(Scaled(settings_.wordFont, layout.tileLetterPixels));
  const QFont valueFont = fonts_.Get(Scaled(settings_.letterValueFont, layout.tileLetterPixels * 35 / 100));
  // Bounded by both the rack and the tile rectangles, so a longer rack is cut off instead of
  // indexing past them.
  for (int i = 0; i < std::min(static_cast<int>(content.rack.size()), static_cast<int>(layout.tiles.size())); ++i) {
    const char letter = content.rack[static_cast<std::size_t>(i)];
    const int code = LetterCode(letter);
    // The blank and characters outside the letter table get -1; the test comes first so that such
    // a code never indexes the table.
    const int value =
        letter == settings_.blankSymbol || code >= LetterKinds ? -1 : state_.letterTable.values[static_cast<std::size_t>(code)];
    PaintTile(painter, layout.tiles[static_cast<std::size_t>(i)], letter, value, settings_, letterFont, valueFont);
  }

  if (content.clockSeconds) {
    painter.setFont(fonts_.Get(Scaled(settings_.wordFont, layout.clockPixels)));
    painter.setPen(*content.clockSeconds <= RoomClockRedFrom ? ClockRedColour : QColor(Qt::black));
    painter.drawText(layout.clock, Qt::AlignLeft | Qt::AlignVCenter, ClockText(*content.clockSeconds));
  }

  if (content.showLaidMove) {
    const Turn& turn = state_.turns[static_cast<std::size_t>(content.lastLaidTurn)];
    QRect line = layout.moveLines;
    line.setHeight(layout.moveLines.height() / 2);
    painter.setFont(fonts_.Get(Scaled(settings_.wordFont, line.height() * 75 / 100)));
    painter.setPen(Qt::black);
    for (const std::string& text : LaidMoveLines(turn, TopOfTurn(content.lastLaidTurn))) {
      painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, Ansi(text));
      line.translate(0, line.height());
    }
  }
  PaintRanking(painter, layout);
}

// Splits each row into rank, name, total and percentage: in a panel of 476 they take 59, 227, 95
// and 95 pixels. The number columns are measured from right() + 1 because QRect::right() is the
// last pixel inside the rectangle.
void RoomDisplay::PaintRanking(QPainter& painter, const RoomLayout& layout) {
  const std::vector<RankingEntry>& ranking = evening_.Ranking();
  const int rowHeight = layout.rankingRowHeight;
  const QRect area = layout.ranking;
  painter.setFont(fonts_.Get(Scaled(DefaultGuiFont(), rowHeight * 75 / 100)));
  painter.setPen(Qt::black);
  const int gap = std::max(rowHeight / 4, 1);
  const int rankWidth = area.width() / 8;
  const int numberWidth = area.width() / 5;
  for (int r = 0; r < std::min(static_cast<int>(ranking.size()), RoomRankingRows); ++r) {
    const RankingEntry& entry = ranking[static_cast<std::size_t>(r)];
    const int y = area.top() + r * rowHeight;
    // One pixel less than the row, which leaves a thin line between the bands.
    painter.fillRect(QRect(area.left(), y, area.width(), rowHeight - 1), r % 2 == 0 ? PlainColour : QColor(Qt::white));
    painter.drawText(QRect(area.left(), y, rankWidth - gap, rowHeight), Qt::AlignRight | Qt::AlignVCenter,
                     QString::number(entry.rank));
    painter.drawText(QRect(area.left() + rankWidth, y, area.width() - rankWidth - 2 * numberWidth, rowHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(evening_.Players()[entry.player].name));
    painter.drawText(QRect(area.right() + 1 - 2 * numberWidth, y, numberWidth - gap, rowHeight),
                     Qt::AlignRight | Qt::AlignVCenter, QString::number(entry.total));
    painter.drawText(QRect(area.right() + 1 - numberWidth, y, numberWidth - gap, rowHeight),
                     Qt::AlignRight | Qt::AlignVCenter, QString::fromStdString(entry.Percentage()) + QStringLiteral(" %"));
  }
}

}  // namespace rasterbok
