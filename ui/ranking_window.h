// "Klassement" (F12): the ranking of the evening in a tool window owned by the main window, so
// that it always stands above it, for a second screen or a projector. It is filled again after
// every answer and every change of the game. Its first place is below the turn list, over the
// lower right part of the main window; where the user puts it is kept in "klassement.txt" in the
// program folder, in the form of "zaalscherm.txt". F9 prints it while it is the active window.
#pragma once

#include <QWidget>

#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "files/room_display_place.h"
#include "platform/platform.h"
#include "session/evening.h"
#include "session/merged_ranking.h"

class QLabel;
class QPrinter;
class QTableWidget;

namespace rasterbok {

inline constexpr char RankingPlaceFileName[] = "klassement.txt";

// The rows the window shows: rank, name, total, difference, percentage, tops.
std::vector<QStringList> RankingRows(const Evening& evening);
// The column headings of those rows.
QStringList RankingHeadings();
// The rows of the rooms' combined ranking: rank, name, club, total, difference, percentage, tops.
std::vector<QStringList> MergedRankingRows(const MergedRanking& merged);
QStringList MergedRankingHeadings();

// The window's first place (its client area, in screen coordinates): below the turn list with
// room for its title bar (titleHeight) and as wide as the list, down to the main window's bottom,
// at least minimumHeight high (a turn list that reaches the bottom gives up its last rows, never
// its columns).
QRect RankingFirstPlace(const QRect& turnList, const QRect& mainWindow, int titleHeight, int minimumHeight);

// The kept place, read as "zaalscherm.txt" is read; nothing when the file is missing or damaged
// (the first place applies then). The full-screen flag is kept as 0.
std::optional<RoomDisplayPlace> ReadRankingPlace(const std::filesystem::path& programFolder);
// False when the file could not be written (the place is then forgotten, nothing else happens).
bool WriteRankingPlace(Platform& platform, const std::filesystem::path& programFolder, const RoomDisplayPlace& place);

// Prints the ranking: the heading (the game's name and the turn it stands at) and the rows under
// the column headings, on as many pages as they need. False when the printer failed.
bool PrintRankingPages(QPrinter& printer, const QString& heading, const std::vector<QStringList>& rows);

// Where the ranking goes without a printer: "<game>_klassement.pdf" beside the game file, or
// "partij_klassement.pdf" in the program folder for a game never saved.
std::filesystem::path RankingPdfPath(const std::string& gamePath, const std::filesystem::path& programFolder);

class RankingWindow final : public QWidget {
  Q_OBJECT

 public:
  // platform and programFolder: where the place is kept (an empty folder keeps nothing).
  RankingWindow(QWidget* owner, Platform& platform, std::filesystem::path programFolder);
  ~RankingWindow() override;

  void Refill(const Evening& evening);
  // The rooms' combined ranking in place of the room's, until the evening changes from the
  // revision it was shown at (Refill of the same revision keeps it).
  void ShowMerged(const MergedRanking& merged, std::uint64_t eveningRevision);
  QTableWidget* Table() const { return table_; }

  // While the clock runs with the phones' server on: "Telefoons: N van M" above the table and
  // the rows of the players whose answer arrived marked. An empty line takes it all away.
  void ShowPhones(const Evening& evening, const std::string& line, const std::set<std::string>& arrived);
  QLabel* PhonesLine() const { return phonesLine_; }
  bool RowMarkedArrived(int row) const;

  // Shows it at its kept place, or at firstPlace when none is kept; shown again where it was.
  void ShowAtPlace(const QRect& firstPlace);
  // The kept place from the window as it stands now.
  RoomDisplayPlace Place() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void KeepPlace();
  void FillTable(const QStringList& headings, const std::vector<QStringList>& rows, int nameColumn);

  Platform& platform_;
  std::filesystem::path programFolder_;
  QTableWidget* table_ = nullptr;
  std::optional<std::uint64_t> mergedRevision_;  // while the combined ranking is shown
  QLabel* phonesLine_ = nullptr;
  bool shownOnce_ = false;
};

}  // namespace rasterbok
