// The main window's side of the evening's players: the players and answers dialogs, the ranking
// window, the room display, and the recovery copy written after every change and offered at
// start-up.
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QStyle>

#include "files/file_set.h"
#include "files/game_file.h"
#include "files/phone_room_file.h"
#include "files/recovery_copy.h"
#include "platform/ansi_text.h"
#include "ui/answers_dialog.h"
#include "ui/main_window.h"
#include "ui/players_dialog.h"
#include "ui/ranking_window.h"
#include "ui/room_display.h"
#include "ui/turn_list.h"

namespace rasterbok {
namespace {

constexpr int RankingMinimumHeight = 240;

// "Klassement avond na beurt 7": the game's name ("nieuwe partij" for one never saved or
// loaded) and the last turn that counts.
std::string RankingHeading(const Evening& evening, const std::string& gamePath) {
  const std::string name = gamePath.empty() ? "nieuwe partij" : std::filesystem::path(gamePath).stem().string();
  int counted = 0;
  const std::vector<TurnTop>& tops = evening.Results().tops;
  for (std::size_t t = 0; t < tops.size(); ++t) {
    if (tops[t].counts) counted = static_cast<int>(t) + 1;
  }
  return "Klassement " + name + (counted > 0 ? " na beurt " + std::to_string(counted) : std::string());
}

// Moves a copy that could not be read whole out of the way, under the time of now, and says so.
// False when it could not be moved.
bool KeepDamagedCopyAside(Platform& platform, const std::filesystem::path& folder, const RecoveryCopyRead& copy) {
  const QDateTime now = QDateTime::currentDateTime();
  std::tm local{};
  local.tm_year = now.date().year() - 1900;
  local.tm_mon = now.date().month() - 1;
  local.tm_mday = now.date().day();
  local.tm_hour = now.time().hour();
  local.tm_min = now.time().minute();
  local.tm_sec = now.time().second();
  const KeptAside kept = KeepRecoveryCopyAside(folder, local);
  platform.ShowMessage(
      {Utf8ToAnsi(RecoveryDamageText(copy, kept)), "Rasterbok probleem", MessageIcon::Exclamation, MessageButtons::Ok, true});
  return kept.error == 0;
}

}  // namespace

void MainWindow::EveningChanged() {
  evening_.Follow(state_, settings_);
  if (rankingWindow_ != nullptr) rankingWindow_->Refill(evening_);
  HandRoomDisplayTop(!Busy());
  RoomDisplayFollows();
  PhonesFollow();
  WriteRecoveryIfChanged();
}

void MainWindow::ToggleRoomDisplay() {
  if (roomDisplay_ == nullptr) {
    roomDisplay_ = new RoomDisplay(state_, settings_, ui_, evening_, this);
    ShowPhonesOnRoomDisplay();
  }
  if (!Busy()) evening_.Follow(state_, settings_);  // long work: as it stood when the work began
  roomDisplay_->Toggle();
  HandRoomDisplayTop(!Busy());
}

void MainWindow::RoomDisplayFollows() {
  if (roomDisplay_ == nullptr) return;
  HandRoomDisplayTop(false);
  roomDisplay_->Follow();
}

void MainWindow::HandRoomDisplayTop(bool analyse) {
  if (roomDisplay_ == nullptr || !roomDisplay_->isVisible()) return;
  const RoomContent content = RoomContentOf(state_, ui_);
  if (!content.showLaidMove) return;  // nothing of the turn's analysis before its move is laid
  const int turn = content.lastLaidTurn;
  // Long work plays the game elsewhere: only what the evening judged before it began.
  roomDisplay_->ShowLaidTop(Busy() ? LaidTurnTop{turn, JudgedTop(evening_, turn).value_or(-1)}
                                   : roomTops_.Of(state_, settings_, evening_, turn, analyse));
}

void MainWindow::OpenPlayersDialog() {
  PlayersDialog dialog(evening_, platform_, [this] { EveningChanged(); }, this);
  dialog.exec();
}

void MainWindow::OpenAnswersDialog() {
  EveningChanged();  // the tops of the turn as it stands
  const int turn = AnswersTurn(state_, turnList_->SelectedRow());
  if (turn < 0 || evening_.Players().empty()) {
    platform_.MessageBeep(SystemSound::Simple);
    return;
  }
  AnswersDialog dialog(evening_, state_, settings_, turn, [this] { EveningChanged(); }, this,
                       [this](std::size_t player, int t) { return AnswerFromPhone(player, t); });
  dialog.exec();
}

void MainWindow::ToggleRankingWindow() {
  // In front: no window of the program that stands above it covers it. Being owned by this one
  // it is always above it; another window of the program is above it when active over it.
  const auto inFront = [this] {
    if (rankingWindow_->isMinimized()) return false;
    const QWidget* active = QApplication::activeWindow();
    return active == nullptr || active == rankingWindow_ || active == this ||
           !active->frameGeometry().intersects(rankingWindow_->frameGeometry());
  };
  if (rankingWindow_ != nullptr && rankingWindow_->isVisible() && inFront()) {
    rankingWindow_->hide();
    return;
  }
  if (rankingWindow_ == nullptr) rankingWindow_ = new RankingWindow(this, platform_, ui_.programFolder);
  if (!Busy()) evening_.Follow(state_, settings_);  // long work: as it stood when the work began
  rankingWindow_->Refill(evening_);
  ShowPhonesInRanking();
  const QRect turnList(turnList_->mapToGlobal(QPoint(0, 0)), turnList_->size());
  // Over the lower right part of this window, above the best-move list and the bag line.
  const int aboveControls = bestMoveList_->height() > 0 ? bestMoveList_->y() : height();
  const QRect client(mapToGlobal(QPoint(0, 0)), QSize(width(), aboveControls));
  // Its title bar is as high as this window's, when the window manager gave this one a frame.
  const int frameTop = geometry().top() - frameGeometry().top();
  const int titleHeight = frameTop > 0 ? frameTop : style()->pixelMetric(QStyle::PM_TitleBarHeight);
  rankingWindow_->ShowAtPlace(RankingFirstPlace(turnList, client, titleHeight, RankingMinimumHeight));
  if (rankingWindow_->isMinimized()) rankingWindow_->showNormal();
  rankingWindow_->raise();
}

void MainWindow::AddRankingShortcuts(ApplicationShortcuts& shortcuts, int priority) {
  shortcuts.AddTable(
      priority, {{Qt::Key_F9, Qt::NoModifier, CommandPrintHelp}}, [this](int, Qt::KeyboardModifiers) { PrintRanking(); },
      [this] { return rankingWindow_ != nullptr && QApplication::activeWindow() == rankingWindow_; });
}

void MainWindow::PrintRanking() {
  if (rankingWindow_ == nullptr) return;
  if (!Busy()) evening_.Follow(state_, settings_);
  const std::vector<QStringList> rows = RankingRows(evening_);
  const QString heading = QString::fromStdString(RankingHeading(evening_, gamePath_));
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(QPageLayout::Portrait);
  const PrinterChoice choice = rankingPrinterChooser_ ? rankingPrinterChooser_(printer, rankingWindow_)
                               : QPrinterInfo::availablePrinters().isEmpty()
                                   ? PrinterChoice::NoPrinter
                                   : ChoosePrinterWithDialog(printer, rankingWindow_);
  if (choice == PrinterChoice::Cancelled) return;
  std::filesystem::path pdf;
  std::filesystem::path written;  // the PDF is written beside and then put in place whole
  if (choice == PrinterChoice::NoPrinter) {
    pdf = RankingPdfPath(gamePath_, ui_.programFolder);
    written = pdf;
    written += ".part";
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QFile::decodeName(QByteArray::fromStdString(written.string())));
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  bool printed = PrintRankingPages(printer, heading, rows);
  QApplication::restoreOverrideCursor();
  if (!pdf.empty()) {
    std::error_code error;
    if (printed) std::filesystem::rename(written, pdf, error);
    printed = printed && !error;
    if (!printed) std::filesystem::remove(written, error);
  }
  if (!printed) {
    const std::string text = pdf.empty() ? std::string("Kan het klassement niet afdrukken")
                                         : "Kan " + pdf.filename().string() + " niet bewaren";
    platform_.ShowMessage({Utf8ToAnsi(text), "Rasterbok probleem", MessageIcon::Exclamation, MessageButtons::Ok, true});
  } else if (!pdf.empty()) {
    platform_.ShowMessage({Utf8ToAnsi("Geen printer: het klassement staat in " + pdf.string()), "Rasterbok",
                           MessageIcon::Information, MessageButtons::Ok, true});
  }
  rankingWindow_->activateWindow();
}

void MainWindow::WriteRecoveryIfChanged() {
  if (!recoveryStarted_ || ui_.programFolder.empty()) return;
  std::vector<Turn> turns = GameTurns(state_);
  std::string phoneText = PhoneRecoveryText();
  if (recoveryWritten_ && turns == recoveryTurns_ && evening_.Revision() == recoveryRevision_ &&
      gamePath_ == recoveryPath_ && preparedPath_ == recoveryPreparedPath_ && phoneText == recoveryPhoneText_) {
    return;
  }
  const RecoveryRecord record{gamePath_, state_.turnCount, evening_.Players(), preparedPath_};
  std::vector<FileContents> files;
  for (FileSetItem& item : RecoveryCopyFiles(ui_.programFolder, state_, settings_, record)) {
    files.push_back({std::move(item.target), std::move(item.bytes)});
  }
  // The phones' part goes with the rest while the server runs; once it is off, the copy has none.
  if (!phoneText.empty()) files.push_back({ui_.programFolder / RecoveryPhonesFile, phoneText});
  if (const int error = platform_.ReplaceFiles(files); error != 0) {
    // Play goes on; the next change tries again. The user hears of it once.
    recoveryWritten_ = false;
    if (!recoveryFailureTold_) {
      recoveryFailureTold_ = true;
      platform_.ShowMessage(
          {RecoveryFailureText(error), "Rasterbok probleem", MessageIcon::Exclamation, MessageButtons::Ok, true});
    }
    return;
  }
  if (phoneText.empty()) RemovePhoneRoomCopy(ui_.programFolder);  // an old run's, or the server stopped
  recoveryPhoneText_ = std::move(phoneText);
  recoveryWritten_ = true;
  recoveryTurns_ = std::move(turns);
  recoveryRevision_ = evening_.Revision();
  recoveryPath_ = gamePath_;
  recoveryPreparedPath_ = preparedPath_;
}

void MainWindow::OfferRecoveryCopy() {
  // The copy in the folder is the other program's, which is still running: neither offered nor
  // written, nor removed at the end.
  if (ui_.withoutRecoveryCopy) return;
  const std::filesystem::path& folder = ui_.programFolder;
  // A copy whose commit a crash cut short is finished first: the pair is read whole, old or new.
  if (!folder.empty()) FinishInterruptedCommits(folder);
  bool keepCopy = true;
  bool writeNow = false;
  if (!folder.empty() && RecoveryCopyExists(folder)) {
    const RecoveryCopyRead copy = ReadRecoveryCopy(folder, settings_);
    if (!copy.damage.empty()) keepCopy = KeepDamagedCopyAside(platform_, folder, copy);
    if ((copy.gameText || copy.record) &&
        platform_.ShowMessage({Utf8ToAnsi(RecoveryQuestion(copy, state_.turnCount)), "Rasterbok", MessageIcon::Question,
                               MessageButtons::YesNo, true}) == MessageAnswer::Yes) {
      LoadGameText(state_, settings_, copy.gameText.value_or(std::string()));
      FillBestMoveList();
      evening_.ReplacePlayers(copy.record ? copy.record->players : std::vector<Player>());
      gamePath_ = copy.record ? copy.record->gamePath : std::string();
      if (copy.record) lastGamePath_ = QFile::decodeName(QByteArray::fromStdString(gamePath_));
      if (copy.record && !copy.record->preparedGamePath.empty()) ResumePreparedGame(copy.record->preparedGamePath);
      // The copy was moved aside: what came back of it is written anew at once.
      writeNow = !copy.damage.empty();
      RestartPhonesFromCopy();  // on the same address, with the same code and seats
    }
  }
  // From here on every change is kept; what was there stays until the first one. A damaged copy
  // that could not be moved is never written over nor removed.
  recoveryStarted_ = keepCopy;
  evening_.Follow(state_, settings_);
  recoveryWritten_ = true;
  recoveryTurns_ = GameTurns(state_);
  recoveryRevision_ = evening_.Revision();
  recoveryPath_ = gamePath_;
  recoveryPreparedPath_ = preparedPath_;
  recoveryPhoneText_ = PhoneRecoveryText();
  if (rankingWindow_ != nullptr) rankingWindow_->Refill(evening_);
  if (writeNow && keepCopy) {
    recoveryWritten_ = false;
    WriteRecoveryIfChanged();
  }
}

}  // namespace rasterbok
