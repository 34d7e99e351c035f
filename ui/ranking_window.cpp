/*
 * Turns the evening's ranking, or the combined one of several rooms, into rows of text, and puts
 * those rows in the window's table or on printed pages. FillTable rebuilds the table from such
 * rows, and ShowPhones then marks players in the cells that are there, so the marks have to be set
 * again after each filling. mergedRevision_ decides whether a Refill may replace the combined
 * ranking. The window's place is read from its file at the first showing and written when the
 * window is hidden or destroyed while visible.
 */
#include "ui/ranking_window.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

#include "files/native_file.h"

namespace rasterbok {
namespace {

// The columns of the room's own ranking and of the printed page; the combined ranking has a
// seventh, for which FillTable widens the table.
constexpr int RankingColumns = 6;
// Holds for both rankings, because the club is inserted after the name; the stretched column can
// thus stay the same.
constexpr int NameColumn = 1;
constexpr std::size_t PlaceFileLimit = 200;

// The printed columns' shares of the page width, in hundredths.
constexpr int PrintedColumnShares[RankingColumns] = {10, 42, 12, 12, 12, 12};

// A column sized to its contents is measured again, every row of it, at each change of one of
// its cells: filled cell by cell, a ranking of 200 players held the window for seconds, at every
// answer a phone sent. While the cells change the columns keep their size; they are sized once
// afterwards.
class ColumnSizingPaused {
 public:
  // Saves the mode of each section present now, so the number of columns must be set before this
  // object is made.
  explicit ColumnSizingPaused(QHeaderView* header) : header_(header) {
    for (int section = 0; section < header_->count(); ++section) {
      modes_.push_back(header_->sectionResizeMode(section));
      header_->setSectionResizeMode(section, QHeaderView::Fixed);
    }
  }
  ~ColumnSizingPaused() {
    for (int section = 0; section < static_cast<int>(modes_.size()); ++section) {
      header_->setSectionResizeMode(section, modes_[static_cast<std::size_t>(section)]);
    }
  }
  // A copy would give the header its modes back at its own end, while the original still counts on
  // them being fixed.
  ColumnSizingPaused(const ColumnSizingPaused&) = delete;
  ColumnSizingPaused& operator=(const ColumnSizingPaused&) = delete;

 private:
  QHeaderView* header_;
  std::vector<QHeaderView::ResizeMode> modes_;
};

}  // namespace

// The cells stand in the order of RankingHeadings, and the rows in the order of Ranking();
// ShowPhones relies on the latter to find a player's row.
std::vector<QStringList> RankingRows(const Evening& evening) {
  std::vector<QStringList> rows;
  for (const RankingEntry& entry : evening.Ranking()) {
    rows.push_back({QString::number(entry.rank), QString::fromStdString(evening.Players()[entry.player].name),
                    QString::number(entry.total), QString::number(entry.difference),
                    QString::fromStdString(entry.Percentage()), QString::number(entry.tops)});
  }
  return rows;
}

QStringList RankingHeadings() {
  return {QStringLiteral("Plaats"),   QStringLiteral("Naam"),    QStringLiteral("Totaal"),
          QStringLiteral("Verschil"), QStringLiteral("Procent"), QStringLiteral("Tops")};
}

std::vector<QStringList> MergedRankingRows(const MergedRanking& merged) {
  std::vector<QStringList> rows;
  for (const RankingEntry& entry : merged.ranking) {
    // Two steps: the player's index gives a club index, and that gives the name. With ofPlayer[3]
    // equal to 1, player 3 gets names[1].
    const std::string& club = merged.clubs.names[merged.clubs.ofPlayer[entry.player]];
    rows.push_back({QString::number(entry.rank), QString::fromStdString(merged.players[entry.player].name),
                    QString::fromStdString(club), QString::number(entry.total), QString::number(entry.difference),
                    QString::fromStdString(entry.Percentage()), QString::number(entry.tops)});
  }
  return rows;
}

QStringList MergedRankingHeadings() {
  QStringList headings = RankingHeadings();
  // Position 2 must match the club's cell in MergedRankingRows; FillTable also knows this column
  // by its heading, to align it as text.
  headings.insert(2, QStringLiteral("Club"));
  return headings;
}

QRect RankingFirstPlace(const QRect& turnList, const QRect& mainWindow, int titleHeight, int minimumHeight) {
  const int gap = 8;
  const int bottom = mainWindow.bottom() - gap;
  // QRect's bottom() is the last row inside, hence the + 1. With a list ending at 399, a title of
  // 30, a minimum of 150 and a main window ending at 799, bottom is 791 and top is min(438, 641) =
  // 438. A list ending at 699 would give 738, so 641 is taken and the window covers the list's
  // end.
  const int top = std::min(turnList.bottom() + 1 + gap + std::max(titleHeight, 0), bottom - minimumHeight);
  const int left = std::max(turnList.left(), mainWindow.left());
  const int right = std::min(turnList.right(), mainWindow.right() - gap);
  // The main window's top edge wins over the minimum height when the main window is too low for
  // both.
  return QRect(QPoint(left, std::max(top, mainWindow.top())), QPoint(right, bottom));
}

std::optional<RoomDisplayPlace> ReadRankingPlace(const std::filesystem::path& programFolder) {
  std::string content;
  if (programFolder.empty() || ReadRegularFile(programFolder / RankingPlaceFileName, PlaceFileLimit, content) != 0) {
    return std::nullopt;
  }
  // The room display's reading gives its defaults for a damaged file; here the first place
  // stands in for them.
  const RoomDisplayPlace place = ParseRoomDisplayPlace(content);
  // A file that holds exactly the default values therefore also counts as no kept place.
  if (place == RoomDisplayPlace{}) return std::nullopt;
  return place;
}

bool WriteRankingPlace(Platform& platform, const std::filesystem::path& programFolder, const RoomDisplayPlace& place) {
  if (programFolder.empty()) return false;
  RoomDisplayPlace kept = place;
  kept.fullScreen = false;
  return platform.ReplaceFiles({{programFolder / RankingPlaceFileName, FormatRoomDisplayPlace(kept)}}) == 0;
}

// The rows must have the form of RankingRows: headings, column shares and the number of columns
// are fixed to it here.
bool PrintRankingPages(QPrinter& printer, const QString& heading, const std::vector<QStringList>& rows) {
  printer.setDocName(QStringLiteral("Rasterbok klassement"));
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const QRect page = painter.viewport();
  const int dpi = printer.resolution();
  // Margins of three quarters of an inch in device pixels: 450 at 600 dpi.
  const QRect area = page.adjusted(dpi * 3 / 4, dpi * 3 / 4, -dpi * 3 / 4, -dpi * 3 / 4);

  QFont headingFont(QStringLiteral("Liberation Sans"));
  headingFont.setPixelSize(dpi * 20 / 72);  // 20 points
  headingFont.setBold(true);
  QFont cellFont(QStringLiteral("Liberation Sans"));
  // Font sizes are computed in the printer's pixels, 72 points to the inch: 12 points at 600 dpi
  // are 100 pixels.
  cellFont.setPixelSize(dpi * 12 / 72);
  QFont headFont = cellFont;
  headFont.setBold(true);
  const int rowHeight = QFontMetrics(cellFont, &printer).height() * 3 / 2;

  int columnLeft[RankingColumns + 1] = {};
  columnLeft[0] = area.left();
  // Each edge is the previous one plus its share. From left 450 with a width of 4000 the edges are
  // 450, 850, 2530, 3010, 3490, 3970 and 4450; the extra element is the right edge of the last
  // column.
  for (int c = 0; c < RankingColumns; ++c) columnLeft[c + 1] = columnLeft[c] + area.width() * PrintedColumnShares[c] / 100;
  const int pad = dpi / 16;

  const auto drawRow = [&](int y, const QStringList& cells, const QFont& font) {
    painter.setFont(font);
    for (int c = 0; c < RankingColumns && c < cells.size(); ++c) {
      const QRect cell(columnLeft[c] + pad, y, columnLeft[c + 1] - columnLeft[c] - 2 * pad, rowHeight);
      const Qt::Alignment align = (c == NameColumn ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
      painter.drawText(cell, static_cast<int>(align), cells[c]);
    }
    painter.drawLine(columnLeft[0], y + rowHeight, columnLeft[RankingColumns], y + rowHeight);
  };

  std::size_t next = 0;
  bool first = true;
  // The first pass runs even without rows, so an empty ranking still gives a page with the heading
  // and the column headings.
  while (first || next < rows.size()) {
    // begin() has already opened the first page; a new one is asked for only from the second on.
    if (!first && !printer.newPage()) return false;
    int y = area.top();
    if (first) {
      painter.setFont(headingFont);
      // Room for two lines, since a long heading wraps.
      const QRect headingRect(area.left(), y, area.width(), QFontMetrics(headingFont, &printer).height() * 2);
      painter.drawText(headingRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, heading);
      y += headingRect.height();
    }
    painter.setPen(QPen(Qt::black, std::max(1, dpi / 100)));
    drawRow(y, RankingHeadings(), headFont);
    y += rowHeight;
    while (next < rows.size() && y + rowHeight <= area.bottom()) {
      drawRow(y, rows[next], cellFont);
      y += rowHeight;
      ++next;
    }
    first = false;
  }
  return painter.end();
}

std::filesystem::path RankingPdfPath(const std::string& gamePath, const std::filesystem::path& programFolder) {
  // Only the last extension is replaced: "avond.1.dat" gives "avond.1_klassement.pdf".
  if (gamePath.empty()) return programFolder / "partij_klassement.pdf";
  const std::filesystem::path game(gamePath);
  return game.parent_path() / (game.stem().string() + "_klassement.pdf");
}

RankingWindow::RankingWindow(QWidget* owner, Platform& platform, std::filesystem::path programFolder)
    : QWidget(owner, Qt::Tool), platform_(platform), programFolder_(std::move(programFolder)) {
  setObjectName(QStringLiteral("rankingWindow"));
  setWindowTitle(QStringLiteral("Klassement"));
  // The game master types on in the main window; a click makes this one active (F9 prints it).
  setAttribute(Qt::WA_ShowWithoutActivating);
  auto* layout = new QVBoxLayout(this);
  phonesLine_ = new QLabel(this);
  phonesLine_->setObjectName(QStringLiteral("rankingPhones"));
  phonesLine_->hide();
  layout->addWidget(phonesLine_);
  table_ = new QTableWidget(0, RankingColumns, this);
  table_->setObjectName(QStringLiteral("rankingTable"));
  table_->setHorizontalHeaderLabels(RankingHeadings());
  table_->verticalHeader()->hide();
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionMode(QAbstractItemView::NoSelection);
  // The call for the whole header comes first; the other way round it would undo the name column's
  // stretching.
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  table_->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
  layout->addWidget(table_);
  resize(480, 360);
}

RankingWindow::~RankingWindow() {
  // When QWidget's destructor hides the window, this class's hideEvent can no longer be reached,
  // so a window still open has its place kept here.
  if (isVisible()) KeepPlace();
}

void RankingWindow::Refill(const Evening& evening) {
  // An empty mergedRevision_ equals no revision, so the room's own ranking is filled in each time.
  // A combined ranking shown at revision 12 stays for a Refill at 12 and gives way at 13.
  if (mergedRevision_ == evening.Revision()) return;
  mergedRevision_.reset();
  FillTable(RankingHeadings(), RankingRows(evening), NameColumn);
}

void RankingWindow::ShowMerged(const MergedRanking& merged, std::uint64_t eveningRevision) {
  mergedRevision_ = eveningRevision;
  FillTable(MergedRankingHeadings(), MergedRankingRows(merged), NameColumn);
}

void RankingWindow::FillTable(const QStringList& headings, const std::vector<QStringList>& rows, int nameColumn) {
  table_->setColumnCount(static_cast<int>(headings.size()));
  table_->setHorizontalHeaderLabels(headings);
  // After setColumnCount, so that a column just added is paused too, and before the first cell
  // changes; the end of the function restores the modes.
  const ColumnSizingPaused paused(table_->horizontalHeader());
  table_->setRowCount(static_cast<int>(rows.size()));
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    for (int column = 0; column < static_cast<int>(headings.size()); ++column) {
      auto* item = new QTableWidgetItem(rows[static_cast<std::size_t>(row)][column]);
      const bool text = column == nameColumn || headings[column] == QStringLiteral("Club");
      if (!text) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      // The table owns the item and deletes the one it replaces, and with that its bold type,
      // background and arrival mark.
      table_->setItem(row, column, item);
    }
  }
}

void RankingWindow::ShowPhones(const Evening& evening, const std::string& line, const std::set<std::string>& arrived) {
  phonesLine_->setText(QString::fromStdString(line));
  phonesLine_->setVisible(!line.empty());
  const std::vector<RankingEntry>& ranking = evening.Ranking();
  const ColumnSizingPaused paused(table_->horizontalHeader());
  // All rows are visited, not just those that arrived, so that marks from an earlier call are
  // cleared. Players are matched by name: two of the same name are marked together.
  for (int row = 0; row < table_->rowCount() && static_cast<std::size_t>(row) < ranking.size(); ++row) {
    const std::size_t player = ranking[static_cast<std::size_t>(row)].player;
    const bool marked = !line.empty() && player < evening.Players().size() &&
                        arrived.count(evening.Players()[player].name) > 0;
    QTableWidgetItem* name = table_->item(row, NameColumn);
    if (name == nullptr) continue;
    QFont font = name->font();
    font.setBold(marked);
    name->setFont(font);
    name->setBackground(marked ? QBrush(QColor(0xc8, 0xf0, 0xc8)) : QBrush());
    // The mark is also kept as data, so that RowMarkedArrived need not judge by font or colour; a
    // fresh item without it reads as false.
    name->setData(Qt::UserRole, marked);
  }
}

bool RankingWindow::RowMarkedArrived(int row) const {
  const QTableWidgetItem* name = table_->item(row, NameColumn);
  return name != nullptr && name->data(Qt::UserRole).toBool();
}

void RankingWindow::ShowAtPlace(const QRect& firstPlace) {
  if (shownOnce_) {  // where the user left it
    show();
    return;
  }
  shownOnce_ = true;
  const std::optional<RoomDisplayPlace> kept = ReadRankingPlace(programFolder_);
  if (!kept) {
    setGeometry(firstPlace);
    show();
    return;
  }
  const QList<QScreen*> screens = QGuiApplication::screens();
  // A screen number beyond those connected now falls back to the primary screen.
  QScreen* target = kept->screen < screens.size() ? screens[kept->screen] : QGuiApplication::primaryScreen();
  QRect wanted(kept->x, kept->y, kept->width, kept->height);
  if (target != nullptr) {
    const QRect area = target->availableGeometry();
    // A place off its screen (unplugged, or the file says so) comes back onto it.
    if (!area.intersects(wanted)) wanted.moveTopLeft(area.topLeft());
  }
  setGeometry(wanted);
  show();
}

RoomDisplayPlace RankingWindow::Place() const {
  // The area without the title bar, which is also what setGeometry takes; with the outer frame the
  // window would shift at each restoring.
  const QRect frame = geometry();
  const QList<QScreen*> screens = QGuiApplication::screens();
  const int screenIndex = static_cast<int>(screens.indexOf(screen()));
  // indexOf gives -1 for a screen not in the list, which becomes screen 0.
  return {frame.x(), frame.y(), std::max(frame.width(), 1), std::max(frame.height(), 1), std::max(screenIndex, 0), false};
}

void RankingWindow::KeepPlace() { WriteRankingPlace(platform_, programFolder_, Place()); }

void RankingWindow::hideEvent(QHideEvent* event) {
  // Not when the owner is only minimised: the window comes back with it.
  if (!event->spontaneous()) KeepPlace();
  QWidget::hideEvent(event);
}

void RankingWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // Closing hides the window, and hideEvent then keeps its place.
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace rasterbok
