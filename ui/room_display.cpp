#include "ui/room_display.h"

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

QString Ansi(const std::string& text) { return QString::fromStdString(AnsiToUtf8(text)); }

// A settings font at a pixel height of its own, for squares and tiles larger than the main
// window's.
FontSpec Scaled(FontSpec description, int pixelHeight) {
  description.lfHeight = -std::max(pixelHeight, 1);
  description.lfWidth = 0;
  return description;
}

QString ClockText(int seconds) {
  const int s = std::max(seconds, 0);
  return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QChar('0'));
}

}  // namespace

RoomContent RoomContentOf(const GameState& state, const UiState& ui) {
  return RoomContentOf(state, RoomClock{ui.ClockRunning(), ui.clockSeconds, ui.clockRanOut});
}

RoomLayout RoomLayoutFor(int width, int height) {
  RoomLayout layout;
  const int w = std::max(width, 1);
  const int h = std::max(height, 1);
  const int margin = std::max(h / 60, 2);
  layout.cell = std::max(std::min((h - 2 * margin) / 16, (w / 2) / 16), 1);
  layout.boardOrigin = QPoint(margin, margin);
  const int left = 2 * margin + 16 * layout.cell;
  const int panelWidth = std::max(w - left - margin, 1);
  int y = margin;
  layout.header = QRect(left, y, panelWidth, h * 8 / 100);
  y += layout.header.height() + margin;
  const int tile = std::max(std::min(panelWidth * 10 / 46, h * 135 / 1000), 1);
  for (int i = 0; i < RackSize; ++i) {
    const int column = i < 4 ? i : i - 4;
    const int row = i < 4 ? 0 : 1;
    layout.tiles.emplace_back(left + column * tile * 115 / 100, y + row * tile * 110 / 100, tile, tile);
  }
  layout.tileLetterPixels = std::max(tile * 80 / 100, h / 12);
  y += tile * 210 / 100 + margin;
  layout.clock = QRect(left, y, panelWidth, h * 15 / 100);
  layout.clockPixels = h * 13 / 100;
  y += layout.clock.height();
  layout.moveLines = QRect(left, y, panelWidth, h * 10 / 100);
  y += layout.moveLines.height() + margin;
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
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  QPalette background = palette();
  background.setColor(QPalette::Window, Qt::white);
  setPalette(background);
  setAutoFillBackground(true);
}

RoomDisplay::~RoomDisplay() {
  if (isVisible()) KeepPlace();
}

void RoomDisplay::Toggle() {
  if (isVisible()) {
    KeepPlace();
    hide();
    return;
  }
  ShowAtPlace(shownOnce_ ? Place() : ReadRoomDisplayPlace(ui_.programFolder));
  shownOnce_ = true;
}

void RoomDisplay::ToggleFullScreen() {
  if (!isVisible()) return;
  if (isFullScreen()) {
    showNormal();
  } else {
    showFullScreen();
  }
  KeepPlace();
}

RoomDisplayPlace RoomDisplay::Place() const {
  const QRect frame = isFullScreen() ? normalGeometry() : geometry();
  const QList<QScreen*> screens = QGuiApplication::screens();
  const int screenIndex = static_cast<int>(screens.indexOf(screen()));
  return {frame.x(), frame.y(), std::max(frame.width(), 1), std::max(frame.height(), 1), std::max(screenIndex, 0),
          isFullScreen()};
}

void RoomDisplay::ShowAtPlace(const RoomDisplayPlace& place) {
  const QList<QScreen*> screens = QGuiApplication::screens();
  QScreen* target = place.screen < screens.size() ? screens[place.screen] : QGuiApplication::primaryScreen();
  QRect wanted(place.x, place.y, place.width, place.height);
  if (target != nullptr) {
    const QRect area = target->availableGeometry();
    // A place off the chosen screen (it was unplugged, or the file says so) comes back onto it.
    if (!area.intersects(wanted)) wanted.moveTopLeft(area.topLeft());
    setScreen(target);
  }
  setGeometry(wanted);
  if (place.fullScreen) {
    showFullScreen();
  } else {
    show();
  }
}

void RoomDisplay::KeepPlace() { WriteRoomDisplayPlace(ui_.programFolder, Place()); }

void RoomDisplay::Follow() {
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

void RoomDisplay::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const RoomLayout layout = RoomLayoutFor(width(), height());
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
  const QFont valueFont = fonts_.Get(Scaled(settings_.letterValueFont, layout.tileLetterPixels * 35 / 100));
  for (int i = 0; i < std::min(static_cast<int>(content.rack.size()), static_cast<int>(layout.tiles.size())); ++i) {
    const char letter = content.rack[static_cast<std::size_t>(i)];
    const int code = LetterCode(letter);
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
    for (const std::string& text : LaidMoveLines(turn, laidTop_.turn == content.lastLaidTurn ? laidTop_.top : -1)) {
      painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, Ansi(text));
      line.translate(0, line.height());
    }
  }
  PaintRanking(painter, layout);
}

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
