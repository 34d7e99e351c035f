// The main window's work on the game beyond its own controls: the turn list's Delete and Insert,
// the best-move list and the controls around the clock, the file commands and the long work of
// the draw and the automatic game.
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>

#include <memory>

#include "engine/analysis.h"
#include "engine/turn_editing.h"
#include "files/failure_reason.h"
#include "files/game_file.h"
#include "files/result_page.h"
#include "platform/ansi_text.h"
#include "ui/best_move_browser.h"
#include "ui/long_work.h"
#include "ui/main_window.h"
#include "ui/turn_list.h"

namespace rasterbok {
namespace {

const QStringList& SaveFilters() {
  static const QStringList filters = {
      QStringLiteral("Text Files (*.TXT)"), QStringLiteral("ASCII Files (*.ASC)"), QStringLiteral("HTML Files (*.HTML)"),
      QStringLiteral("HTM Files (*.HTM)"),  QStringLiteral("MAX Files (*.MAX)"),   QStringLiteral("All Files (*.*)")};
  return filters;
}

const QStringList& OpenFilters() {
  static const QStringList filters = {QStringLiteral("Text Files (*.TXT)"), QStringLiteral("ASCII Files (*.ASC)"),
                                      QStringLiteral("Simultaan (*.simultaan)"), QStringLiteral("All Files (*.*)")};
  return filters;
}

std::filesystem::path LocalPath(const QString& path) { return std::filesystem::path(QFile::encodeName(path).toStdString()); }

}  // namespace

QStringList RunGameFileDialog(const GameFileDialogRequest& request, QWidget* owner) {
  const std::unique_ptr<QFileDialog> dialog(MakeGameFileDialog(request, owner));
  const bool chosen = dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty();
  return chosen ? dialog->selectedFiles() : QStringList();
}

QFileDialog* MakeGameFileDialog(const GameFileDialogRequest& request, QWidget* owner) {
  auto* dialog = new QFileDialog(owner);
  dialog->setObjectName(request.save ? QStringLiteral("saveGameDialog") : QStringLiteral("openGameDialog"));
  dialog->setOption(QFileDialog::DontUseNativeDialog);
  dialog->setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog->setFileMode(request.save     ? QFileDialog::AnyFile
                      : request.several ? QFileDialog::ExistingFiles
                                        : QFileDialog::ExistingFile);
  dialog->setNameFilters(request.filters);
  // The patterns are written in capitals, as the filter texts show them: any case matches.
  dialog->setFilter(dialog->filter() & ~QDir::CaseSensitive);
  dialog->setDefaultSuffix(QStringLiteral("txt"));
  if (!request.path.isEmpty()) dialog->selectFile(request.path);
  return dialog;
}

// ---- The turn list

void MainWindow::DeleteTurn() {
  if (RefusedInPreparedGame()) return;
  ui_.selectedTurn = turnList_->SelectedRow();
  const DeleteKind kind = ClassifyDelete(state_, ui_.selectedTurn);
  if (kind == DeleteKind::Nothing) return;
  if (kind == DeleteKind::AskFirst &&
      platform_.ShowMessage({"Wil je echt een beurt in het midden van het spel verwijderen?", "Opgepast",
                             MessageIcon::Question, MessageButtons::YesNo, false}) != MessageAnswer::Yes) {
    return;
  }
  RemoveTurn(state_, ui_.selectedTurn);
  evening_.TurnDeleted(ui_.selectedTurn);  // the answers go with their turns
  // The best-move list keeps its entries; a choice there lays the move of the same index.
  StandardRefresh(state_, settings_);
  turnList_->setFocus();
  update();
}

void MainWindow::InsertTurn() {
  if (RefusedInPreparedGame()) return;
  ui_.selectedTurn = turnList_->SelectedRow();
  if (ui_.selectedTurn < 0 || ui_.selectedTurn >= state_.turnCount) {
    turnList_->setFocus();
    return;
  }
  InsertNewTurn(state_, ui_.selectedTurn);
  evening_.TurnInserted(ui_.selectedTurn);
  StandardRefresh(state_, settings_);
  FillBestMoveList();
  ui_.turnEntryTitle = "Ingave beurt " + std::to_string(ui_.selectedTurn + 1);
  if (RunTurnEntryDialog() == 1) {
    state_.bestMoves.clear();
    AnalyseTurns(state_, settings_);
    FillBestMoveList();
  }
  turnList_->setFocus();
}

void MainWindow::EnterNextTurn() {
  ClearSquareMoveLists(state_);
  state_.bestMoves.clear();
  state_.currentRackText.clear();
  const int current = AnalyseTurns(state_, settings_);
  if (current >= state_.turnCount) return;
  turnList_->SelectRow(current, false);  // selected and focused, the list not scrolled
  turnList_->setFocus();
  OpenTurnEntry();
}

// ---- The best-move list and the clock

void MainWindow::FillBestMoveList() { bestMoveBrowser_->Fill(); }

void MainWindow::ToggleClock() {
  const bool start = !ui_.ClockRunning();
  if (start && state_.currentRackText.empty()) return;  // no rack drawn
  ui_.mode = start ? WindowMode::ClockRunning : WindowMode::Idle;
  ShowControlsForClock();
  if (start) {
    ui_.clockRanOut = false;
    clock_.Start();
    update();
  } else {
    clock_.Stop();
    const int rackRowTop = 16 * ((height() - settings_.bagLineHeight) / 17);
    update(QRect(QPoint(0, rackRowTop), rect().bottomRight()));  // the rack row and the clock go
  }
  LayoutMainWindow();  // the clock button moves beside the digits, or back
  TellPhonesClock();
  ShowPhonesInRanking();
}

void MainWindow::ShowControlsForClock() {
  const bool visible = !ui_.ClockRunning();
  for (int command : {CommandSave, CommandOpen, CommandAuto}) Button(command)->setVisible(visible);
  bestMoveList_->setVisible(visible);
  Button(CommandClock)->setText(ui_.ClockRunning() ? QStringLiteral("Stop &klok (F3)") : QStringLiteral("&Klok (F3)"));
  for (int command : {CommandNew, CommandDraw}) Button(command)->setVisible(visible);
}

void MainWindow::ClockTick() {
  const bool timeUp = clock_.Tick();
  update();  // the digits
  RoomDisplayFollows();
  PhoneClockTick();
  if (timeUp) {
    ui_.clockRanOut = true;
    ToggleClock();
    turnList_->setFocus();
  }
}

void MainWindow::PlaySignal(bool second) { clock_.PlaySignal(second); }

// ---- The file commands

std::string MainWindow::ChooseGameFile(bool save) {
  const QStringList paths = fileDialogRunner_({save, save ? SaveFilters() : OpenFilters(), lastGamePath_});
  if (paths.isEmpty()) return {};
  const QString& path = paths.first();
  if (path.isEmpty()) return {};
  if (QFile::encodeName(path).size() >= GameFilePathCapacity) return {};  // does not fit the shared path
  lastGamePath_ = path;
  QDir::setCurrent(QFileInfo(path).absolutePath());
  return LocalPath(path).string();
}

std::vector<std::string> MainWindow::ChooseFilesToOpen() {
  if (!prepared_) {
    const std::string path = ChooseGameFile(false);
    return path.empty() ? std::vector<std::string>() : std::vector<std::string>{path};
  }
  QStringList filters = OpenFilters();
  filters.insert(filters.size() - 1, QStringLiteral("Uitslag (*.uitslag)"));
  const QStringList paths = fileDialogRunner_({false, filters, lastGamePath_, true});
  std::vector<std::string> chosen;
  for (const QString& path : paths) {
    if (path.isEmpty() || QFile::encodeName(path).size() >= GameFilePathCapacity) return {};
    chosen.push_back(LocalPath(path).string());
  }
  if (chosen.empty()) return {};
  lastGamePath_ = paths.first();
  QDir::setCurrent(QFileInfo(paths.first()).absolutePath());
  return chosen;
}

void MainWindow::SaveGameAs() {
  const std::string path = ChooseGameFile(true);
  if (path.empty()) return;
  // A game file gets its players file beside it, web pages the result page, as one set.
  // The result page names the game file last loaded or saved and its date; a game never saved as
  // one is named by the page and dated today.
  ResultPageHeading heading;
  if (!gamePath_.empty()) {
    heading.gameName = std::filesystem::path(gamePath_).stem().string();
    heading.date = FileModificationDate(gamePath_);
  }
  if (!heading.date) {
    const QDate today = QDate::currentDate();
    heading.date = CalendarDate{today.year(), today.month(), today.day()};
  }
  if (const int failure = SaveGameWithPlayers(state_, settings_, path, ui_.showMore, evening_.Players(), heading);
      failure != 0) {
    // Else the evening's game would look saved and be lost at closing.
    platform_.ShowMessage({"Kan " + std::filesystem::path(path).filename().string() + " niet bewaren: " +
                               FailureReason(failure),
                           "Rasterbok probleem", MessageIcon::Exclamation, MessageButtons::Ok, true});
    return;
  }
  const SaveFormat format = ChooseSaveTarget(path).format;
  if (format == SaveFormat::GameFile) {
    gamePath_ = path;
    MarkSaved(true);
  }
  if (prepared_) SaveRoomResult();
  if (format == SaveFormat::HtmlTurnPages) StandardRefresh(state_, settings_);
}

void MainWindow::OpenGame() {
  const std::vector<std::string> paths = ChooseFilesToOpen();
  if (paths.empty()) return;
  const std::string& path = paths.front();
  if (prepared_ && IsRoomResultPath(path)) {
    ShowMergedRanking(paths);
  } else if (IsPreparedGamePath(path)) {
    LoadPreparedGame(path);
  } else {
    LoadGameFile(path);
  }
}

// ---- Long work

bool MainWindow::RunLongWork(bool automaticGame, const std::function<void(GameState&)>& work) {
  ui_.mode = WindowMode::LongWork;
  struct BackToIdle {
    WindowMode& mode;
    ~BackToIdle() { mode = WindowMode::Idle; }
  } backToIdle{ui_.mode};
  const LongWorkKind kind = automaticGame ? LongWorkKind::AutomaticGame : LongWorkKind::Draw;
  const std::optional<LongWorkFailure> failure =
      rasterbok::RunLongWork(this, state_, work, {.kind = kind, .dialogDelay = longWorkDialogDelay_});
  if (!failure) return true;
  // The game keeps the position shown last; a replay brings the rest of the state into line.
  StandardRefresh(state_, settings_);
  update();
  platform_.ShowMessage(
      {LongWorkFailureText(kind, *failure), "Rasterbok probleem", MessageIcon::Exclamation, MessageButtons::Ok, true});
  return false;
}

void MainWindow::PlayAutomaticGame() {
  // The result files go to the working directory, as every file named without a folder.
  RunLongWork(true, [this](GameState& game) { automaticGameRunner_(game, settings_); });
  FillBestMoveList();
}

}  // namespace rasterbok
