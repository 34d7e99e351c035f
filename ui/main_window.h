// The main window: the board on the left, the turn list on the right, six buttons under the
// board, beside them the best-move list and the total-score field, and under everything the
// bag line. It places its controls 100 ms after the last size change, turns commands and board
// clicks into calls of the engine and the dialogs, and asks before the program ends. It holds the
// evening's players with their answers, kept in step with the game and copied to the program
// folder after every change (main_window_evening.cpp).
//
// The engine reaches it only through GameState::callbacks, which the window fills in.
#pragma once

#include <QWidget>

#include <QString>
#include <QStringList>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/game_state.h"
#include "engine/optimised_draw.h"
#include "engine/settings.h"
#include "platform/platform.h"
#include "session/evening.h"
#include "session/prepared_play.h"
#include "session/room.h"
#include "session/room_view.h"
#include "ui/font_spec.h"
#include "ui/help_window.h"
#include "ui/main_layout.h"
#include "ui/thinking_clock.h"
#include "ui/ui_state.h"

class QComboBox;
class QFileDialog;
class QLabel;
class QPrinter;
class QPushButton;
class QSessionManager;
class QTimer;

namespace rasterbok {

class BestMoveBrowser;
class PhoneLink;
class RankingWindow;
class RoomDisplay;
class TurnListView;

// What the "&Inladen" and "&Bewaren" dialogs are opened with.
struct GameFileDialogRequest {
  bool save = false;
  QStringList filters;  // shown texts with their patterns, in order
  QString path;         // the name last opened or saved, offered again
  bool several = false;  // opening: more than one file may be chosen (the rooms' results)
};
// Shows the dialog and returns the chosen paths, none when none was chosen.
using GameFileDialogRunner = std::function<QStringList(const GameFileDialogRequest&)>;
// Plays the automatic game on the copy of the game that the long work hands it.
using AutomaticGameRunner = std::function<void(GameState&, const Settings&)>;

// The file dialog for a request: the filters, the default extension "txt", the overwrite
// question when saving, existing files only when opening; the chosen file's folder becomes the
// working directory afterwards (the caller does that).
QFileDialog* MakeGameFileDialog(const GameFileDialogRequest& request, QWidget* owner);
// Shows that dialog, modal over owner.
QStringList RunGameFileDialog(const GameFileDialogRequest& request, QWidget* owner);
// The dialogs keep one path of 260 characters: a longer path ends the dialog without a file.
constexpr int GameFilePathCapacity = 260;

class MainWindow final : public QWidget {
  Q_OBJECT

 public:
  // Builds the controls, seeds the draws' random generator with drawSeed (the program passes the
  // time in seconds, tests a number of their own), fills in the engine's callbacks and runs the
  // first analysis of the game in memory.
  MainWindow(GameState& state, Settings& settings, UiState& ui, Platform& platform, std::uint32_t drawSeed,
             QWidget* parent = nullptr);
  ~MainWindow() override;

  // The command table: buttons, accelerators. altDown: the Alt key was held.
  void Command(int command, bool altDown);

  // Places the controls for the current client size (the layout timer's work).
  void LayoutMainWindow();
  // Rebuilds the best-move list's entries from the game's best moves.
  void FillBestMoveList();
  // Replaces the game by the one in the file and shows it, with the players file beside it; a
  // game file that cannot be read changes nothing and is not reported.
  void LoadGameFile(const std::string& path);

  // The evening's players, their answers and the ranking.
  Evening& Players() { return evening_; }
  // The ranking window once F12 made it (it stays, hidden, when closed).
  RankingWindow* Ranking() const { return rankingWindow_; }
  // F9 while the ranking window is the active window: prints the ranking, or without a printer
  // writes it as a PDF file beside the game and says where.
  void PrintRanking();
  // Adds F9 of the ranking window to the application's keys with that priority (before the help
  // window's, which has F9 too).
  void AddRankingShortcuts(ApplicationShortcuts& shortcuts, int priority);
  // How the printer is chosen for the ranking (tests choose their own). Empty: none when the
  // system lists no printer, else the system's print dialog.
  void SetRankingPrinterChooser(std::function<PrinterChoice(QPrinter&, QWidget*)> chooser) {
    rankingPrinterChooser_ = std::move(chooser);
  }
  // F11: the room display, made at its first opening (it stays, hidden, when closed).
  void ToggleRoomDisplay();
  RoomDisplay* Room() const { return roomDisplay_; }
  // The players' answers follow the game: re-judged from the first changed turn, the ranking
  // filled again and the recovery copy written. Cheap when nothing changed.
  void EveningChanged();
  // Start-up, after the games of the command line: offers the recovery copy of a run that did
  // not end through the closing question, then writes one after every change.
  void OfferRecoveryCopy();
  // The phones' server (Ctrl+F8, "/telefoons="): started on the address and port (exactPort
  // false: the next port while one is taken); "" or why not, in Dutch.
  // restore: the room as the recovery copy kept it (its code and seats).
  std::string StartPhones(const std::string& address, std::uint16_t port, bool exactPort,
                          std::optional<RoomRecord> restore = std::nullopt);
  void StopPhones();
  PhoneLink* Phones() const { return phones_; }
  // Whether the player's cell of the turn holds the answer its phone sent.
  bool AnswerFromPhone(std::size_t player, int turn) const;
  // The path the file dialogs offer next.
  const QString& LastGamePath() const { return lastGamePath_; }
  // The prepared game being played (main_window_simultaneous.cpp); null in an ordinary game.
  const PreparedPlay* Prepared() const { return prepared_.get(); }
  // Whether "&Inladen" opens path as a prepared game (its extension, any case).
  static bool IsPreparedGamePath(const std::string& path);
  static bool IsRoomResultPath(const std::string& path);
  // Opens a prepared game for playing: its letter table, no turn dealt. A damaged or changed file,
  // one with more turns than this program shows, or one of another word list the user does not
  // want changes nothing.
  void LoadPreparedGame(const std::string& path);
  // "Wenst U het programma te verlaten?": true on Yes.
  bool ConfirmClosing();
  // The question asked before that one when the game or the answers changed since they were last
  // saved or loaded; empty when nothing would be lost.
  std::string UnsavedQuestion() const;
  // Both questions in turn (Ja on the first saves first): true when the program may end.
  bool ConfirmLeaving();
  // The session is ending (log-off, shut-down): ask, and refuse it on No.
  void ConfirmEndOfSession(QSessionManager& manager);
  // A board click at a client position; right: the right button; control: Ctrl was held.
  void BoardClick(QPoint position, bool right, bool control);

  // The clock: the tick of the 1000 ms timer, and the signal sounds (second: the one just before
  // the end).
  void ClockTick();
  void PlaySignal(bool second);
  QTimer* ClockTimer() const { return clock_.Timer(); }

  // The turn list's Delete and Insert keys.
  void DeleteTurn();
  void InsertTurn();

  // How the file dialogs are shown (tests answer them themselves).
  void SetFileDialogRunner(GameFileDialogRunner runner) { fileDialogRunner_ = std::move(runner); }
  // How the automatic game is played (tests put in one that fails part-way).
  void SetAutomaticGameRunner(AutomaticGameRunner runner) { automaticGameRunner_ = std::move(runner); }
  // How long long work runs before its progress dialog shows.
  void SetLongWorkDialogDelay(std::chrono::milliseconds delay) { longWorkDialogDelay_ = delay; }
  // True while a draw or an automatic game runs on its own thread.
  bool Busy() const { return ui_.mode == WindowMode::LongWork; }
  // The one gate of the user's keys, clicks and commands: true when neither the clock nor long
  // work runs (the clock's own commands pass while it runs, see Command).
  bool AcceptsInput() const { return ui_.mode == WindowMode::Idle; }

  // Read by tests and by the windows that build on this one.
  TurnListView* TurnList() const { return turnList_; }
  QComboBox* BestMoveList() const { return bestMoveList_; }
  QLabel* TotalField() const { return totalField_; }
  QLabel* BagLine() const { return bagLine_; }
  QPushButton* Button(int command) const { return buttons_[static_cast<std::size_t>(command)]; }
  QTimer* LayoutTimer() const { return layoutTimer_; }
  // The help window of the run (F1 here, F1 in the settings dialog).
  HelpWindowHost& Help() { return help_; }
  int LayoutCount() const { return layoutCount_; }

 Q_SIGNALS:
  // The user confirmed closing; the window is gone and the program ends.
  void closeConfirmed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void CreateControls();
  void ConnectEngine();
  void NewGameCommand();
  void DrawCommand(bool altDown);
  void SelectFirstBestMove();
  void BestMoveChosen();
  void UpdateBagLine();
  void ShowControlsForClock();
  // The path chosen in a file dialog, or empty; moves the working directory to its folder.
  std::string ChooseGameFile(bool save);
  // The same for "&Inladen", which takes several results while a prepared game is played.
  std::vector<std::string> ChooseFilesToOpen();
  // Runs work on its own thread with the progress dialog once it takes long. False when the work
  // failed: the user was told, and the game keeps the position shown last, replayed.
  bool RunLongWork(bool automaticGame, const std::function<void(GameState&)>& work);

  // The work of the other windows, reached from the commands. Each does nothing until its
  // window exists.
  void SaveGameAs();
  void OpenGame();
  void PlayAutomaticGame();
  void ToggleClock();
  void OpenSettingsDialog();
  void OpenWordCheck();
  void OpenTurnEntry();
  void EnterNextTurn();
  void OpenHelpWindow(int textId);
  void OpenPlayersDialog();
  void OpenAnswersDialog();
  void ToggleRankingWindow();
  void OpenPhonesDialog();
  // The phones' side (main_window_phones.cpp), made at its first use.
  PhoneLink& PhoneSide();
  void PhoneAnswersArrived(const std::vector<RoomOutput::Answer>& answers);
  void TellPhonesClock();
  void PhoneClockTick();
  void TellPhonesResults();
  void TellPhonesPlayers();
  // The players, the laid turn's results and the ranking's marks after a change of the evening.
  void PhonesFollow();
  void PhonesNewGame();
  void ShowPhonesInRanking();
  // The room display's QR code and address while the server runs.
  void ShowPhonesOnRoomDisplay();
  // The text of the phones' part of the recovery copy; empty while the server is off.
  std::string PhoneRecoveryText() const;
  // After "Ja" to the recovery question: the server again where the copy had it.
  void RestartPhonesFromCopy();
  // The room display paints again whenever this window does, and at every change of the evening.
  void RoomDisplayFollows();
  // Hands the room display the top of the move it shows laid; analyse: the turn may be analysed
  // for it (never while painting or during long work).
  void HandRoomDisplayTop(bool analyse);
  // Writes the recovery copy when the game or the answers changed since the last one written.
  void WriteRecoveryIfChanged();
  void OpenSquarePossibilities(QPoint position);
  // Runs the turn entry dialog for ui.selectedTurn with ui.turnEntryTitle: 1 when it stored the
  // entry, 2 when it was cancelled.
  int RunTurnEntryDialog();

  // The prepared game's side of the commands (main_window_simultaneous.cpp).
  // F5: the next prepared rack, then the clock.
  void DealPreparedTurn(bool altDown);
  // True, after "Niet mogelijk in een simultaanpartij", while a prepared game is played.
  bool RefusedInPreparedGame();
  // Runs a command that may enter moves; in a prepared game a change other than the prepared move
  // of a dealt turn is undone and refused with the model's text.
  void KeepPreparedMoves(const std::function<void()>& command);
  // F4 of a prepared game: lays the dealt turn's prepared move.
  void LayPreparedMove();
  // "&Bewaren" of a prepared game: the room's result beside the prepared game, under the club's
  // name (asked once, kept in voorkeuren.txt).
  void SaveRoomResult();
  // "&Inladen" of the rooms' results: their combined ranking, judged on the game as far as it is
  // dealt here, in the ranking window.
  void ShowMergedRanking(const std::vector<std::string>& paths);
  // Ja to the recovery question of a prepared game: the room plays on from the turns the copy
  // brought back, when they are the prepared game's; else it goes on as an ordinary game.
  void ResumePreparedGame(const std::string& path);

  GameState& state_;
  Settings& settings_;
  UiState& ui_;
  Platform& platform_;
  FontCache fonts_;
  HelpWindowHost help_{platform_};

  std::array<QPushButton*, 6> buttons_{};
  QLabel* totalField_ = nullptr;
  QLabel* bagLine_ = nullptr;
  QComboBox* bestMoveList_ = nullptr;
  TurnListView* turnList_ = nullptr;
  QTimer* layoutTimer_ = nullptr;
  ThinkingClock clock_{ui_, settings_, platform_, this};
  std::unique_ptr<BestMoveBrowser> bestMoveBrowser_;
  int layoutCount_ = 0;
  QString lastGamePath_;  // shared by both file dialogs
  std::string gamePath_;  // the game file last loaded or saved, for the recovery copy
  // The game and the players as last saved or loaded; everSaved_: a game file holds them.
  void MarkSaved(bool everSaved);
  std::vector<Turn> savedTurns_;
  std::vector<Player> savedPlayers_;
  bool everSaved_ = false;
  Evening evening_;
  RankingWindow* rankingWindow_ = nullptr;
  RoomDisplay* roomDisplay_ = nullptr;
  LaidTurnTops roomTops_;  // the tops handed to the room display
  // The recovery copy: written only once start-up offered the last one; what it holds.
  bool recoveryStarted_ = false;
  bool recoveryFailureTold_ = false;
  bool recoveryWritten_ = false;
  std::vector<Turn> recoveryTurns_;
  std::uint64_t recoveryRevision_ = 0;
  std::string recoveryPath_;
  std::string recoveryPreparedPath_;
  PhoneLink* phones_ = nullptr;  // a child, made at the first use
  AnswerRule phoneRule_ = AnswerRule::LastBeforeStop;
  std::vector<std::string> phonePlayers_;  // the names the room last heard
  std::map<std::string, std::map<int, std::string>> phoneAnswers_;  // player, turn: the phone's answer
  std::optional<TurnResults> publishedResults_;
  int phoneClockSeconds_ = 0;  // since the phones last heard the clock
  std::string recoveryPhoneText_;  // the phones' part as last written; empty: none
  std::function<PrinterChoice(QPrinter&, QWidget*)> rankingPrinterChooser_;
  GameFileDialogRunner fileDialogRunner_;
  AutomaticGameRunner automaticGameRunner_;
  std::chrono::milliseconds longWorkDialogDelay_{500};
  // The optimised draw's threads, kept from one draw to the next; made again when the number
  // the settings ask for changes.
  std::unique_ptr<DrawThreadPool> drawThreads_;
  std::unique_ptr<PreparedPlay> prepared_;
  std::string preparedPath_;  // the prepared game's file
  // The user's letter table while a prepared game plays in the organiser's: the one "BEWAREN"
  // keeps in the settings file (the prepared game's table is the game's, not the user's choice).
  LetterTable ownLetters_;
};

}  // namespace rasterbok
