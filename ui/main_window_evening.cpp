// The main window's side of the evening's players: the players and answers dialogs, the ranking
// window, the room display, and the recovery copy written after every change and offered at
// start-up.
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>

#include "files/file_set.h"
#include "files/game_file.h"
#include "files/recovery_copy.h"
#include "ui/answers_dialog.h"
#include "ui/main_window.h"
#include "ui/players_dialog.h"
#include "ui/ranking_window.h"
#include "ui/room_display.h"
#include "ui/turn_list.h"

namespace rasterbok {
namespace {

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
      {RecoveryDamageText(copy, kept), "Rasterbok probleem", MessageIcon::Exclamation, MessageButtons::Ok, true});
  return kept.error == 0;
}

}  // namespace

void MainWindow::EveningChanged() {
  evening_.Follow(state_, settings_);
  if (rankingWindow_ != nullptr) rankingWindow_->Refill(evening_);
  HandRoomDisplayTop(!Busy());
  RoomDisplayFollows();
  WriteRecoveryIfChanged();
}

void MainWindow::ToggleRoomDisplay() {
  if (roomDisplay_ == nullptr) roomDisplay_ = new RoomDisplay(state_, settings_, ui_, evening_, this);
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
  AnswersDialog dialog(evening_, state_, settings_, turn, [this] { EveningChanged(); }, this);
  dialog.exec();
}

void MainWindow::ToggleRankingWindow() {
  if (rankingWindow_ != nullptr && rankingWindow_->isVisible()) {
    rankingWindow_->hide();
    return;
  }
  if (rankingWindow_ == nullptr) {
    rankingWindow_ = new RankingWindow(this);
    // Beside the main window: at the right of the screen it is on.
    const QScreen* screen = this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
      const QRect area = screen->availableGeometry();
      rankingWindow_->move(area.right() - rankingWindow_->width(), area.top());
    }
  }
  if (!Busy()) evening_.Follow(state_, settings_);  // long work: as it stood when the work began
  rankingWindow_->Refill(evening_);
  rankingWindow_->show();
  rankingWindow_->raise();
}

void MainWindow::WriteRecoveryIfChanged() {
  if (!recoveryStarted_ || ui_.programFolder.empty()) return;
  std::vector<Turn> turns = GameTurns(state_);
  if (recoveryWritten_ && turns == recoveryTurns_ && evening_.Revision() == recoveryRevision_ &&
      gamePath_ == recoveryPath_) {
    return;
  }
  const RecoveryRecord record{gamePath_, state_.turnCount, evening_.Players()};
  std::vector<FileContents> files;
  for (FileSetItem& item : RecoveryCopyFiles(ui_.programFolder, state_, settings_, record)) {
    files.push_back({std::move(item.target), std::move(item.bytes)});
  }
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
  recoveryWritten_ = true;
  recoveryTurns_ = std::move(turns);
  recoveryRevision_ = evening_.Revision();
  recoveryPath_ = gamePath_;
}

void MainWindow::OfferRecoveryCopy() {
  const std::filesystem::path& folder = ui_.programFolder;
  // A copy whose commit a crash cut short is finished first: the pair is read whole, old or new.
  if (!folder.empty()) FinishInterruptedCommits(folder);
  bool keepCopy = true;
  bool writeNow = false;
  if (!folder.empty() && RecoveryCopyExists(folder)) {
    const RecoveryCopyRead copy = ReadRecoveryCopy(folder, settings_);
    if (!copy.damage.empty()) keepCopy = KeepDamagedCopyAside(platform_, folder, copy);
    if ((copy.gameText || copy.record) &&
        platform_.ShowMessage({RecoveryQuestion(copy, state_.turnCount), "Rasterbok", MessageIcon::Question,
                               MessageButtons::YesNo, true}) == MessageAnswer::Yes) {
      LoadGameText(state_, settings_, copy.gameText.value_or(std::string()));
      FillBestMoveList();
      evening_.ReplacePlayers(copy.record ? copy.record->players : std::vector<Player>());
      gamePath_ = copy.record ? copy.record->gamePath : std::string();
      if (copy.record) lastGamePath_ = QFile::decodeName(QByteArray::fromStdString(gamePath_));
      // The copy was moved aside: what came back of it is written anew at once.
      writeNow = !copy.damage.empty();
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
  if (rankingWindow_ != nullptr) rankingWindow_->Refill(evening_);
  if (writeNow && keepCopy) {
    recoveryWritten_ = false;
    WriteRecoveryIfChanged();
  }
}

}  // namespace rasterbok
