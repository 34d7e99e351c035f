#include "ui/room_display.h"

#ifdef RASTERBOK_WITH_QR
#include <qrencode.h>
#endif

#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>

#include "platform/ansi_text.h"
#include "ui/board_painter.h"

namespace rasterbok {
namespace {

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

// Minutes are not padded and seconds take two digits: 125 gives "2:05", 3725 gives "62:05", and a
// negative count gives "0:00".
QString ClockText(int seconds) {
  const int s = std::max(seconds, 0);
  return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QChar('0'));
}

}  // namespace

RoomContent RoomContentOf(const GameState& state, const UiState& ui) {
  // The clock counts only while it runs: stopped with seconds left, it was stopped by hand.
  const bool stopped = !ui.ClockRunning() && !ui.clockRanOut && ui.clockSeconds > 0;
  return RoomContentOf(state, RoomClock{ui.ClockRunning(), ui.clockSeconds, ui.clockRanOut, stopped});
}

RoomLayout RoomLayoutFor(int width, int height, bool withPhones) {
  RoomLayout layout;
  const int w = std::max(width, 1);
  const int h = std::max(height, 1);
  const int margin = std::max(h / 80, 2);
  const int rightMinimum = w / 2;  // the ranking's names need the width
  // Room under the board for a rack of tiles of 11 % of the height at least (letters of h / 12
  // at 80 % of the tile), more where the board is narrowed by the width.
  layout.cell = std::max(std::min((h - 3 * margin - h * 11 / 100) / 16, (w - 3 * margin - rightMinimum) / 16), 1);
  layout.boardOrigin = QPoint(margin, margin);
  const int board = 16 * layout.cell;

  // Under the board: the rack of the turn in progress, in one row of seven or in two (four and
  // three), whichever gives the larger tiles; once its move is laid, that move in its place.
  const int rackTop = margin + board + margin;
  const int underBoard = std::max(h - margin - rackTop, 1);
  const int largest = h * 135 / 1000;
  const int oneRow = std::min({largest, underBoard, board * 10 / (RackSize * 11 - 1)});  // gaps of a tenth
  const int twoRows = std::min({largest, underBoard * 10 / 21, board * 10 / 43});
  const int tile = std::max(std::max(oneRow, twoRows), 1);
  const int perRow = twoRows > oneRow ? 4 : RackSize;
  for (int i = 0; i < RackSize; ++i) {
    layout.tiles.emplace_back(margin + (i % perRow) * tile * 11 / 10, rackTop + (i / perRow) * tile * 11 / 10, tile, tile);
  }
  layout.tileLetterPixels = std::max(tile * 80 / 100, h / 12);
  layout.moveLines = QRect(margin, rackTop, board, std::min(underBoard, h / 3));

  // The right column, from the top.
  const int left = 2 * margin + board;
  const int panelWidth = std::max(w - left - margin, 1);
  int y = margin;
  layout.header = QRect(left, y, panelWidth, h * 7 / 100);
  y += layout.header.height() + margin;
  layout.clock = QRect(left, y, panelWidth, h * 14 / 100);
  layout.clockPixels = h * 13 / 100;
  y += layout.clock.height() + margin;
  if (withPhones) {
    // With its white border of four modules, the code itself keeps a quarter of the height.
    const int side = std::min(std::max(h * 3 / 8, 1), panelWidth);
    layout.qrCode = QRect(left, y, side, side);
    layout.joinText = QRect(left + side + margin, y, std::max(panelWidth - side - margin, 1), side);
    y += side + margin;
    layout.rankingRows = RoomRankingRowsWithPhones;
  }
  layout.rankingRowHeight = std::max((h - margin - y) / layout.rankingRows, 1);
  // Capitals of 1/30 of the height need a font of about h / 21; a larger one only squeezes names.
  const int em = std::max(std::min(layout.rankingRowHeight * 78 / 100, h / 19), 1);
  layout.rankingPixels = em;
  layout.ranking = QRect(left, y, panelWidth, layout.rankingRows * layout.rankingRowHeight);

  // The ranking's columns, in ems of its font (digits are about 0.64 em wide): the rank ("10"),
  // the name taking what the numbers leave, the total (four digits), and the percentage
  // ("100,0 %") when the ranking is wide enough to keep the names readable beside it.
  const int gap = std::max(em / 4, 1);
  const int rankWidth = em * 3 / 2;
  const int totalWidth = em * 29 / 10;
  const int percentageWidth = panelWidth >= 16 * em ? em * 9 / 2 : 0;
  const int row = layout.rankingRowHeight;
  const int nameWidth = std::max(panelWidth - rankWidth - totalWidth - percentageWidth - gap, 1);
  layout.rankColumn = QRect(left, y, std::max(rankWidth - gap, 1), row);
  layout.nameColumn = QRect(left + rankWidth, y, nameWidth, row);
  layout.totalColumn = QRect(left + panelWidth - percentageWidth - totalWidth, y, std::max(totalWidth - gap, 1), row);
  if (percentageWidth > 0) {
    layout.percentageColumn = QRect(left + panelWidth - percentageWidth, y, percentageWidth - gap, row);
  }
  return layout;
}

std::vector<bool> QrModules(const std::string& text, int& size) {
  size = 0;
#ifndef RASTERBOK_WITH_QR
  static_cast<void>(text);
  return {};
#else
  QRcode* code = QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
  if (code == nullptr) return {};
  size = code->width;
  std::vector<bool> modules(static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
  for (std::size_t i = 0; i < modules.size(); ++i) modules[i] = (code->data[i] & 1) != 0;
  QRcode_free(code);
  return modules;
#endif
}

FittedText FitText(const QFont& font, const QString& text, int width, int minPixels) {
  QFont fitted = font;
  const int own = std::max(font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize(), 1);
  const int advance = QFontMetrics(font).horizontalAdvance(text);
  if (advance <= width) return {fitted, text};
  // Widths grow about in proportion to the pixel height; hinting can need a pixel or two less.
  const int smallest = std::clamp(minPixels, 1, own);
  int pixels = std::clamp(own * width / std::max(advance, 1), smallest, own);
  fitted.setPixelSize(pixels);
  while (pixels > smallest && QFontMetrics(fitted).horizontalAdvance(text) > width) {
    fitted.setPixelSize(--pixels);
  }
  const QFontMetrics metrics(fitted);
  if (metrics.horizontalAdvance(text) <= width) return {fitted, text};
  return {fitted, metrics.elidedText(text, Qt::ElideRight, width)};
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

void RoomDisplay::ShowLaidTop(const LaidTurnTop& top) {
  if (top == laidTop_) return;
  laidTop_ = top;
  Follow();
}

void RoomDisplay::mouseDoubleClickEvent(QMouseEvent* event) {
  ToggleFullScreen();
  event->accept();
}

void RoomDisplay::ShowPhones(const QString& joinAddress, const QString& code) {
  if (joinAddress == joinAddress_ && code == joinCode_) return;
  joinAddress_ = joinAddress;
  joinCode_ = code;
  update();
}

void RoomDisplay::PaintPhones(QPainter& painter, const RoomLayout& layout) {
  int size = 0;
  const std::vector<bool> modules = QrModules(joinAddress_.toStdString(), size);
  if (size > 0) {
    // Four modules of white around it, as readers need; whole pixels per module, centred.
    const int module = std::max(layout.qrCode.width() / (size + 8), 1);
    const int offset = (layout.qrCode.width() - module * size) / 2;
    painter.fillRect(layout.qrCode, Qt::white);
    for (int row = 0; row < size; ++row) {
      for (int column = 0; column < size; ++column) {
        if (!modules[static_cast<std::size_t>(row * size + column)]) continue;
        painter.fillRect(layout.qrCode.left() + offset + column * module, layout.qrCode.top() + offset + row * module, module,
                         module, Qt::black);
      }
    }
  }
  QRect line = layout.joinText;
  line.setHeight(layout.joinText.height() / 3);
  painter.setPen(Qt::black);
  const QFont font = fonts_.Get(Scaled(settings_.wordFont, line.height() * 45 / 100));
  const QString address = QString(joinAddress_).section(QLatin1Char('/'), 0, 2);  // "http://ADRES:POORT"
  for (const QString& text : {address, QStringLiteral("Code: ") + joinCode_}) {
    const FittedText fitted = FitText(font, text, line.width(), std::max(line.height() / 5, 1));
    painter.setFont(fitted.font);
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, fitted.text);
    line.translate(0, line.height());
  }
}

void RoomDisplay::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const RoomLayout layout = RoomLayoutFor(width(), height(), !joinAddress_.isEmpty());
  if (!joinAddress_.isEmpty()) PaintPhones(painter, layout);
  const RoomContent content = RoomContentOf(state_, ui_);
  const int cell = layout.cell;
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
  // The value in the tile's corner, also where the letter is larger than 80 % of the tile.
  const int tile = layout.tiles.front().width();
  const QFont valueFont =
      fonts_.Get(Scaled(settings_.letterValueFont, std::min(layout.tileLetterPixels * 35 / 100, tile * 30 / 100)));
  for (int i = 0; i < std::min(static_cast<int>(content.rack.size()), static_cast<int>(layout.tiles.size())); ++i) {
    const char letter = content.rack[static_cast<std::size_t>(i)];
    const int code = LetterCode(letter);
    const int value =
        letter == settings_.blankSymbol || code >= LetterKinds ? -1 : state_.letterTable.values[static_cast<std::size_t>(code)];
    PaintTile(painter, layout.tiles[static_cast<std::size_t>(i)], letter, value, settings_, letterFont, valueFont);
  }

  if (content.clockSeconds) PaintClock(painter, layout, *content.clockSeconds, content.clockStopped);

  if (content.showLaidMove) {
    const Turn& turn = state_.turns[static_cast<std::size_t>(content.lastLaidTurn)];
    QRect line = layout.moveLines;
    line.setHeight(layout.moveLines.height() / 2);
    const int pixels = line.height() * 80 / 100;
    const QFont font = fonts_.Get(Scaled(settings_.wordFont, pixels));
    painter.setPen(Qt::black);
    for (const std::string& text : LaidMoveLines(turn, laidTop_.turn == content.lastLaidTurn ? laidTop_.top : -1)) {
      const FittedText fitted = FitText(font, Ansi(text), line.width(), pixels / 2);
      painter.setFont(fitted.font);
      painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, fitted.text);
      line.translate(0, line.height());
    }
  }
  PaintRanking(painter, layout);
}

void RoomDisplay::PaintClock(QPainter& painter, const RoomLayout& layout, int seconds, bool stopped) {
  const QFont digits = fonts_.Get(Scaled(settings_.wordFont, layout.clockPixels));
  const QString text = ClockText(seconds);
  painter.setFont(digits);
  painter.setPen(seconds <= RoomClockRedFrom ? ClockRedColour : QColor(Qt::black));
  painter.drawText(layout.clock, Qt::AlignLeft | Qt::AlignVCenter, text);
  if (!stopped) return;
  // "STOP" after the digits, as large as the room left beside them allows.
  const int gap = layout.clockPixels / 3;
  QRect word = layout.clock;
  word.setLeft(layout.clock.left() + QFontMetrics(digits).horizontalAdvance(text) + gap);
  const FittedText fitted = FitText(digits, QStringLiteral("STOP"), word.width(), 1);
  painter.setFont(fitted.font);
  painter.drawText(word, Qt::AlignLeft | Qt::AlignVCenter, fitted.text);
}

void RoomDisplay::PaintRanking(QPainter& painter, const RoomLayout& layout) {
  const std::vector<RankingEntry>& ranking = evening_.Ranking();
  const int rowHeight = layout.rankingRowHeight;
  const QRect area = layout.ranking;
  const QFont font = fonts_.Get(Scaled(DefaultGuiFont(), layout.rankingPixels));
  const int smallest = layout.rankingPixels * 2 / 5;  // a long name shrinks this far before it is cut
  painter.setPen(Qt::black);
  const auto cell = [&](const QRect& column, int row, const QString& text, Qt::Alignment alignment) {
    const QRect place = column.translated(0, row * rowHeight);
    const FittedText fitted = FitText(font, text, place.width(), smallest);
    painter.setFont(fitted.font);
    painter.drawText(place, alignment | Qt::AlignVCenter, fitted.text);
  };
  for (int r = 0; r < std::min(static_cast<int>(ranking.size()), layout.rankingRows); ++r) {
    const RankingEntry& entry = ranking[static_cast<std::size_t>(r)];
    painter.fillRect(QRect(area.left(), area.top() + r * rowHeight, area.width(), rowHeight - 1),
                     r % 2 == 0 ? PlainColour : QColor(Qt::white));
    cell(layout.rankColumn, r, QString::number(entry.rank), Qt::AlignRight);
    cell(layout.nameColumn, r, QString::fromStdString(evening_.Players()[entry.player].name), Qt::AlignLeft);
    cell(layout.totalColumn, r, QString::number(entry.total), Qt::AlignRight);
    if (layout.percentageColumn.isValid()) {
      cell(layout.percentageColumn, r, QString::fromStdString(entry.Percentage()) + QStringLiteral(" %"), Qt::AlignRight);
    }
  }
}

}  // namespace rasterbok
