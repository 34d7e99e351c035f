/*
 * Ties the game state, the settings and the evening's players to the controls of the main window.
 * Buttons and commands arrive in Command(), while the lists and the board have handlers of their
 * own; these check AcceptsInput() before they change the game and report the change through
 * EveningChanged(). The engine writes back through the callbacks set in ConnectEngine(), so the
 * controls have to exist before that, and the first analysis comes after both. Painting reads the
 * shared state and brings the selected turn, the bag line and the room display up to date. Whether
 * something is unsaved follows from comparing turns and players with the copies taken by
 * MarkSaved().
 */
#include "ui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSessionManager>
#include <QTimer>

#include "engine/analysis.h"
#include "engine/autoplay.h"
#include "engine/optimised_draw.h"
#include "files/autoplay_diagnostics.h"
#include "files/failure_reason.h"
#include "files/game_file.h"
#include "files/players_file.h"
#include "files/phone_room_file.h"
#include "files/recovery_copy.h"
#include "platform/ansi_text.h"
#include "ui/answers_dialog.h"
#include "ui/best_move_browser.h"
#include "ui/board_painter.h"
#include "ui/phone_link.h"
#include "ui/players_dialog.h"
#include "ui/ranking_window.h"
#include "ui/room_display.h"
#include "ui/settings_dialog.h"
#include "ui/square_possibilities_dialog.h"
#include "ui/turn_entry_dialog.h"
#include "ui/turn_list.h"
#include "ui/word_check_dialog.h"

namespace rasterbok {
namespace {

// How long the window's size must stay the same before the controls are placed again.
constexpr int LayoutDelayMs = 100;
constexpr int BorderWidth = 1;  // the system's window border width

// For texts in the ANSI encoding of the engine: they become UTF-8 first, since that is what
// QString::fromStdString expects.
QString Ansi(const std::string& text) { return QString::fromStdString(AnsiToUtf8(text)); }

// The program's icon: a tile of the game.
QIcon ProgramIcon() {
  QPixmap tile(64, 64);
  tile.fill(Qt::transparent);
  QPainter painter(&tile);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(PlainColour);
  painter.setPen(QPen(Qt::black, 3));
  painter.drawRoundedRect(QRectF(2, 2, 60, 60), 8, 8);
  QFont letter(QStringLiteral("Courier New"));
  letter.setBold(true);
  letter.setPixelSize(46);
  painter.setFont(letter);
  // The box is 56 pixels wide instead of the full 64, so the letter is centred on x = 28, a little
  // left of the middle, which leaves the lower right corner to the value.
  painter.drawText(QRect(0, 0, 56, 60), Qt::AlignCenter, QStringLiteral("R"));
  QFont value(QStringLiteral("Arial"));
  value.setPixelSize(16);
  painter.setFont(value);
  painter.drawText(QRect(40, 40, 18, 18), Qt::AlignCenter, QStringLiteral("2"));
  return QIcon(tile);
}

// A very small client area can make a computed size negative; it then becomes 0 and the widget
// takes up no room.
void Place(QWidget* widget, const PixelRect& rect) {
  widget->setGeometry(rect.x, rect.y, std::max(rect.width, 0), std::max(rect.height, 0));
}

}  // namespace

MainWindow::MainWindow(GameState& state, Settings& settings, UiState& ui, Platform& platform, std::uint32_t drawSeed,
                       QWidget* parent)
    : QWidget(parent), state_(state), settings_(settings), ui_(ui), platform_(platform) {
  setObjectName(QStringLiteral("mainWindow"));
  setWindowTitle(QStringLiteral("Rasterbok"));
  setWindowIcon(ProgramIcon());
  QPalette background = palette();
  background.setColor(QPalette::Window, Qt::white);
  setPalette(background);
  setAutoFillBackground(true);
  // Room for at least three text lines of the GUI font, whatever the user drags.
  setMinimumHeight(3 * QFontMetrics(fonts_.Get(DefaultGuiFont())).height());

  state_.random.Seed(drawSeed);
  CreateControls();
  ConnectEngine();

  layoutTimer_ = new QTimer(this);
  layoutTimer_->setSingleShot(true);
  layoutTimer_->setInterval(LayoutDelayMs);
  connect(layoutTimer_, &QTimer::timeout, this, &MainWindow::LayoutMainWindow);
  connect(clock_.Timer(), &QTimer::timeout, this, &MainWindow::ClockTick);
  fileDialogRunner_ = [this](const GameFileDialogRequest& request) { return RunGameFileDialog(request, this); };
  // The qualifier is needed: inside the class the plain name finds the member PlayAutomaticGame(),
  // not the engine's function.
  automaticGameRunner_ = [](GameState& game, const Settings& settings) { rasterbok::PlayAutomaticGame(game, settings); };

  StandardRefresh(state_, settings_);
  // The game as it stands after the start is the first baseline, so leaving without having done
  // anything brings no question about saving.
  MarkSaved(false);
}

MainWindow::~MainWindow() {
  delete phones_;  // the server's thread ends before the evening goes
  phones_ = nullptr;
  delete roomDisplay_;  // it reads the evening, which goes before the child windows do
  roomDisplay_ = nullptr;
  // Both assignments drop functions that capture this, so that neither the engine nor the settings
  // code can call into a window that is gone.
  state_.callbacks = EngineCallbacks{};
  ui_.settingsEnvironment.turnListColumnWidth = {};
}

void MainWindow::CreateControls() {
  const QFont guiFont = fonts_.Get(DefaultGuiFont());
  for (const ButtonSpec& entry : ButtonTable) {
    auto* button = new QPushButton(QString::fromLatin1(entry.caption), this);
    button->setObjectName(QStringLiteral("button%1").arg(entry.command));
    button->setFont(guiFont);
    // Zero size until LayoutMainWindow() gives the real place; otherwise the control would first
    // appear at Qt's default spot and size. The other controls below start the same way.
    button->setGeometry(0, 0, 0, 0);
    const int command = entry.command;
    connect(button, &QPushButton::clicked, this, [this, command] {
      // The clicked signal carries no modifier keys, so the keyboard is asked at the moment of the
      // click. Alt held down with the clock or an ordinary draw sets ui_.bigRack.
      Command(command, QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier));
    });
    // The command ids of the six buttons are 0 to 5, so they serve as indexes here and in the
    // layout's array of button places.
    buttons_[static_cast<std::size_t>(command)] = button;
  }

  totalField_ = new QLabel(QStringLiteral(" "), this);
  totalField_->setObjectName(QStringLiteral("totalField"));
  totalField_->setFont(guiFont);
  totalField_->setFrameShape(QFrame::Box);
  totalField_->setAlignment(Qt::AlignCenter);
  totalField_->setGeometry(0, 0, 0, 0);

  bagLine_ = new QLabel(this);
  bagLine_->setObjectName(QStringLiteral("bagLine"));
  bagLine_->setAlignment(Qt::AlignCenter);
  bagLine_->setGeometry(0, 0, 0, 0);

  bestMoveList_ = new QComboBox(this);
  bestMoveList_->setObjectName(QStringLiteral("bestMoveList"));
  bestMoveList_->setGeometry(0, 0, 0, 0);
  // Qt emits activated only when the user chooses an entry. Filling or clearing the list from the
  // program therefore lays no move.
  connect(bestMoveList_, &QComboBox::activated, this, [this] { BestMoveChosen(); });
  bestMoveBrowser_ = std::make_unique<BestMoveBrowser>(state_, settings_, ui_, bestMoveList_);

  turnList_ = new TurnListView(state_.turnCount, this);
  turnList_->setGeometry(0, 0, 0, 0);
  // This signal also comes when the program itself selects a row. While input is refused it is
  // ignored here, and the next paintEvent() reads the selected row anyway.
  connect(turnList_, &QTableWidget::itemSelectionChanged, this, [this] {
    if (!AcceptsInput()) return;
    ui_.selectedTurn = turnList_->SelectedRow();
    update();
  });
  connect(turnList_, &QTableWidget::cellActivated, this, [this] {
    if (!AcceptsInput()) return;
    KeepPreparedMoves([this] { OpenTurnEntry(); });
    EveningChanged();
  });
  connect(turnList_, &TurnListView::deletePressed, this, [this] {
    if (!AcceptsInput()) return;
    DeleteTurn();
    EveningChanged();
  });
  connect(turnList_, &TurnListView::insertPressed, this, [this] {
    if (!AcceptsInput()) return;
    InsertTurn();
    EveningChanged();
  });
  ui_.settingsEnvironment.turnListColumnWidth = [this](int column) { return turnList_->ColumnWidth(column); };
}

// These functions touch widgets and so belong on the window's thread. Long work runs on a copy of
// the game with callbacks of its own, which gather the texts and pass the other notifications on
// to these over there. Only writeNoMoveDiagnostics is handed to the work unchanged.
void MainWindow::ConnectEngine() {
  EngineCallbacks& callbacks = state_.callbacks;
  callbacks.setTurnListText = [this](int row, int column, const std::string& text) {
    turnList_->SetCellText(row, column, text);
  };
  callbacks.setTotalText = [this](const std::string& text) { totalField_->setText(Ansi(text)); };
  callbacks.boardChanged = [this] { update(); };
  // Qt keeps override cursors on a stack, so each call with true needs one with false after it, or
  // the wait cursor stays.
  callbacks.setWaitCursor = [](bool on) {
    if (on) {
      QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
      QApplication::restoreOverrideCursor();
    }
  };
  callbacks.selectTurnListRow = [this](int row) { turnList_->SelectRow(row); };
  callbacks.moveLaid = [this] {
    // Unlike update(), which only asks for a later paint, this paints before it returns. The
    // automatic game waits for this callback and goes on afterwards, so every move gets on the
    // screen.
    repaint();
    RoomDisplayFollows();
    WriteRecoveryIfChanged();  // an automatic game: every move handed over is kept
  };
  // Also called from the automatic game's thread: it reads only the state it is given.
  callbacks.writeNoMoveDiagnostics = [&settings = settings_](const GameState& game, int turn, const std::string& rack,
                                                             int page) {
    WriteNoMoveDiagnostics({}, game, settings, turn, rack, page);
  };
}

void MainWindow::LayoutMainWindow() {
  // A direct call makes a layout that is still waiting on the timer superfluous.
  layoutTimer_->stop();
  ++layoutCount_;
  const MainLayout layout =
      ComputeMainLayout(ui_.clientWidth, ui_.clientHeight, settings_.bagLineHeight, ui_.ClockRunning(), BorderWidth);
  ui_.topMargin = layout.topMargin;
  for (const ButtonSpec& entry : ButtonTable) Place(Button(entry.command), layout.buttons[static_cast<std::size_t>(entry.command)]);

  // The list box's own height is that of a button; the rest is its dropped-down part.
  Place(bestMoveList_, {layout.bestMoveList.x, layout.bestMoveList.y, layout.bestMoveList.width, layout.squareHeight});
  const int itemHeight = std::max(1, QFontMetrics(fonts_.Get(settings_.turnListFont)).height());
  // The dropped-down part divided by the height of one text line, and never less than one row.
  // With a list height of 330, squares of 30 and lines of 15 pixels this gives 300 / 15 = 20
  // entries.
  bestMoveList_->setMaxVisibleItems(std::max(1, (layout.bestMoveList.height - layout.squareHeight) / itemHeight));
  totalField_->update();
  Place(totalField_, layout.totalField);
  Place(bagLine_, layout.bagLine);

  bagLine_->setFont(fonts_.Get(settings_.bagFont));
  totalField_->setFont(fonts_.Get(settings_.wordFont));
  turnList_->SetListFont(fonts_.Get(settings_.turnListFont));
  bestMoveList_->setFont(fonts_.Get(settings_.turnListFont));

  turnList_->SetColumnWidths(settings_.turnListColumnWidths, ui_.clientWidth);
  // With older common controls the needed height counts as 32767, which is sure to be over the
  // limit in TurnListHeight(), so the height follows from the window instead of the rows. For a
  // client height of 800, a bag line of 20 and squares of 40 the limit is 524 and the list becomes
  // (740 × 13) / 16 = 601 pixels high.
  const int needed = ui_.commonControlsVersion >= ListControlsVersion470 ? turnList_->NeededHeight() : 0x7FFF;
  const int height = TurnListHeight(needed, ui_.clientHeight, settings_.bagLineHeight, layout.squareHeight);
  Place(turnList_, {layout.turnListX, layout.turnListY, layout.turnListWidth, height});
  update();
}

// Takes the ids of the Command enum. The ranking and room display commands return early, past the
// input check and the bookkeeping at the end; the others go through both.
void MainWindow::Command(int command, bool altDown) {
  // The windows that only show act whatever runs.
  if (command == CommandRanking) {
    ToggleRankingWindow();
    return;
  }
  if (command == CommandRoomDisplay) {
    ToggleRoomDisplay();
    return;
  }
  if (command == CommandRoomFullScreen) {
    if (roomDisplay_ != nullptr) roomDisplay_->ToggleFullScreen();
    return;
  }
  const bool clockCommand = command == CommandClock || command == CommandClockKey;
  // Input is refused while the clock runs, but the clock button and F3 must still get through,
  // because they are the way to stop it.
  if (!AcceptsInput() && !(ui_.ClockRunning() && clockCommand)) return;
  switch (command) {
    case CommandSave: SaveGameAs(); break;
    case CommandOpen: OpenGame(); break;
    case CommandAuto:
      if (!RefusedInPreparedGame()) PlayAutomaticGame();
      break;
    case CommandClock:
    case CommandClockKey:
      ui_.bigRack = altDown;
      ToggleClock();
      break;
    case CommandNew: NewGameCommand(); break;
    case CommandDraw:
      // In a prepared game F5 deals a turn of that game instead of drawing from the bag, and F4
      // further on lays its move instead of the first best one.
      if (prepared_) {
        DealPreparedTurn(altDown);
      } else {
        DrawCommand(altDown);
      }
      break;
    case CommandSettings: OpenSettingsDialog(); break;
    case CommandWordCheck: OpenWordCheck(); break;
    case CommandFirstBestMove:
      if (prepared_) {
        LayPreparedMove();
      } else {
        SelectFirstBestMove();
      }
      break;
    case CommandTurnEntry: KeepPreparedMoves([this] { OpenTurnEntry(); }); break;
    case CommandEnterNextTurn: KeepPreparedMoves([this] { EnterNextTurn(); }); break;
    case CommandHelp: OpenHelpWindow(MainHelpTextId); break;
    case CommandPlayers: OpenPlayersDialog(); break;
    case CommandAnswers: OpenAnswersDialog(); break;
    case CommandPhones: OpenPhonesDialog(); break;
    default: break;
  }
  // While the clock runs the answers wait (the turn's slips come after it); the game is kept.
  if (AcceptsInput()) {
    EveningChanged();
  } else {
    WriteRecoveryIfChanged();
  }
}

void MainWindow::NewGameCommand() {
  // Any answer but Yes leaves the game, the players and the phones as they are.
  const MessageAnswer answer = platform_.ShowMessage(
      {"Alles uitwissen en opnieuw beginnen?", "WAARSCHUWING!", MessageIcon::None, MessageButtons::YesNo, true});
  if (answer != MessageAnswer::Yes) return;
  bestMoveList_->clear();
  prepared_.reset();           // a new game is an ordinary one
  preparedPath_.clear();
  NewGame(state_, settings_);  // empties the turns and their turn-list cells, then analyses
  evening_.ClearAnswers();     // the same people play on
  PhonesNewGame();             // and so do their phones
  gamePath_.clear();
  // Has to follow the clearing of the turns and the answers, since it copies both as the new
  // baseline.
  MarkSaved(false);            // the question before it warned: nothing of the old game is asked for
  update();
}

void MainWindow::DrawCommand(bool altDown) {
  ui_.bigRack = altDown;
  platform_.MessageBeep(SystemSound::Simple);
  platform_.MessageBeep(SystemSound::Asterisk);
  // More than one loop may take long, so that draw runs through RunLongWork() on a copy of the
  // game. A single loop works on the game itself, directly on this thread.
  if (settings_.optimisationLoops > 1) {
    const int threads = DrawThreadCount(settings_);
    // The pool is kept from one draw to the next and rebuilt only when the settings ask for
    // another number of threads.
    if (threads > 1 && (!drawThreads_ || drawThreads_->Size() != threads)) {
      // Without this the new pool would be built before the assignment destroys the old one, and
      // the threads of both would exist side by side for a moment.
      drawThreads_.reset();
      drawThreads_ = std::make_unique<DrawThreadPool>(threads);
    }
    // A null pool goes with a thread count of 1. A pool left from an earlier setting is then
    // passed over, not destroyed.
    DrawThreadPool* pool = threads > 1 ? drawThreads_.get() : nullptr;
    // On false the command stops here: no new best moves in the list and no clock started for a
    // rack that did not come.
    if (!RunLongWork(false, [this, pool](GameState& game) { DrawNextTurn(game, settings_, pool); })) return;
  } else {
    DrawNextTurn(state_, settings_);
  }
  if (state_.currentRackText.empty()) return;  // no rack could be drawn
  // The last analysis of the optimised draw may have been of a rack that was not kept.
  if (settings_.optimisationLoops > 1) StandardRefresh(state_, settings_);
  FillBestMoveList();
  // Command() lets no draw through while the clock runs, so for a draw from there the toggle
  // starts the clock. It comes last, when the rack and the list are ready.
  ToggleClock();
}

void MainWindow::LoadGameFile(const std::string& path) {
  std::vector<int> unreadTurns;
  // Two kinds of trouble are kept apart: a code other than 0 means that the file as a whole was
  // refused, while unreadTurns names single turns that were left out of a load that succeeded.
  if (const int failure = LoadGame(state_, settings_, path, &unreadTurns); failure != 0) {
    // The game in memory stays as it was.
    platform_.ShowMessage({"Kan " + std::filesystem::path(path).filename().string() + " niet lezen: " +
                               FailureReason(failure),
                           "Rasterbok probleem", MessageIcon::Exclamation, MessageButtons::Ok, true});
    return;
  }
  gamePath_ = path;
  prepared_.reset();
  preparedPath_.clear();
  // The players file is read into a copy, so the evening changes in one step, in ReplacePlayers(),
  // after any message about that file.
  std::vector<Player> players = evening_.Players();
  const PlayersFileRead read = LoadPlayersForGame(path, players, GameHasTurns(state_));
  if (!read.message.empty()) {
    // The game is loaded all the same; the answers of the game before do not belong to it.
    for (Player& player : players) player.answers.clear();
    platform_.ShowMessage({Utf8ToAnsi(read.message), "Rasterbok probleem", MessageIcon::Exclamation,
                           MessageButtons::Ok, true});
  }
  evening_.ReplacePlayers(std::move(players));
  PhonesNewGame();  // the phones keep the seats of the players kept, and start the loaded game afresh
  FillBestMoveList();
  EveningChanged();
  // Taken after the players have been replaced, so that a game just loaded, with its answers, does
  // not count as unsaved.
  MarkSaved(true);
  // The turns that were read stay loaded; one message names those that were not.
  if (!unreadTurns.empty()) {
    platform_.ShowMessage({UnreadTurnsText(unreadTurns), "Rasterbok probleem", MessageIcon::Exclamation,
                           MessageButtons::Ok, true});
  }
}

// Does not report the change itself, because Command() calls EveningChanged() afterwards.
// BestMoveChosen() is reached straight from the list and has to do so on its own.
void MainWindow::SelectFirstBestMove() {
  bestMoveBrowser_->ChooseFirst();
  state_.currentRackText.clear();
}

void MainWindow::BestMoveChosen() {
  if (!AcceptsInput()) return;
  if (prepared_) return;  // a choice only shows the move: the prepared one is laid by F4
  bestMoveBrowser_->LayChosen();
  state_.currentRackText.clear();
  EveningChanged();
}

void MainWindow::BoardClick(QPoint position, bool right, bool control) {
  if (!AcceptsInput()) return;
  // Control with either button asks about the square and changes no turn, so it needs no selected
  // row.
  if (control) {
    OpenSquarePossibilities(position);
    return;
  }
  ui_.selectedTurn = turnList_->SelectedRow();
  // Checked before the row is used as an index: with no row selected the number is negative.
  if (ui_.selectedTurn < 0 || ui_.selectedTurn >= state_.turnCount) return;
  if (ui_.cellWidth <= 0 || ui_.cellHeight <= 0) return;  // not painted yet
  // Square 0 in both directions is the edge outside the playing squares, which count from 1. With
  // squares 30 pixels wide, x = 95 gives column 3 and x = 20 gives column 0, which is rejected
  // below. The mask turns a negative position into a large one: -1 becomes 65535, column 2184, and
  // is rejected too.
  const int row = (position.y() & 0xFFFF) / ui_.cellHeight;
  const int column = (position.x() & 0xFFFF) / ui_.cellWidth;
  if (row < 1 || row > BoardSize || column < 1 || column > BoardSize) return;
  Turn& turn = state_.turns[static_cast<std::size_t>(ui_.selectedTurn)];
  if (turn.rack.empty() || !turn.word.empty()) return;  // only a drawn turn without a move

  // The square and the direction go into the turn before the dialog opens, because the dialog is
  // given only the game and the number of the turn. The right button means horizontal, the left
  // one vertical.
  turn.row = row;
  turn.column = column;
  turn.score = -1;
  turn.horizontal = right;
  ui_.turnEntryTitle = BoardClickTitle(ui_.selectedTurn, state_.bestMoves, ui_.bestOnly);
  KeepPreparedMoves([this] {
    // Only result 1 leads to a new analysis and a refilled list.
    if (RunTurnEntryDialog() == 1) {
      StandardRefresh(state_, settings_);
      FillBestMoveList();
    }
  });
  EveningChanged();
}

bool MainWindow::ConfirmClosing() {
  return platform_.ShowMessage({"Wenst U het programma te verlaten?", "Rasterbok", MessageIcon::Question,
                                MessageButtons::YesNo, true}) == MessageAnswer::Yes;
}

// Copies the turns and players that UnsavedQuestion() compares with later. The flag does not
// decide whether there is something to save, only which wording the question gets: false after a
// new game, true after a load.
void MainWindow::MarkSaved(bool everSaved) {
  savedTurns_ = GameTurns(state_);
  savedPlayers_ = evening_.Players();
  everSaved_ = everSaved;
}

// Returns the question to ask, or an empty text when nothing differs from the baseline. The turns
// come first, and the answers are looked at only when the turns are equal, so there is at most one
// question.
std::string MainWindow::UnsavedQuestion() const {
  const std::vector<Turn> turns = GameTurns(state_);
  if (turns != savedTurns_) {
    int lastMove = 0;  // counted from 1; 0: no move was saved
    for (std::size_t t = 0; t < savedTurns_.size(); ++t) {
      // Later moves overwrite earlier ones, so turns without a word are skipped over. With saved
      // words in turns 1, 2 and 4 the result is 4. It is the last move of the saved baseline, not
      // of the game as it is now.
      if (!savedTurns_[t].word.empty()) lastMove = static_cast<int>(t) + 1;
    }
    if (everSaved_ && lastMove > 0) {
      return "De partij is niet bewaard sinds beurt " + std::to_string(lastMove) + ". Eerst bewaren?";
    }
    return "De partij is nog niet bewaard. Eerst bewaren?";
  }
  if (evening_.Players() != savedPlayers_) return "De antwoorden zijn niet bewaard. Eerst bewaren?";
  return {};
}

bool MainWindow::ConfirmLeaving() {
  if (const std::string question = UnsavedQuestion(); !question.empty()) {
    // No goes on to the closing question without saving, Cancel stays in the program, and Yes
    // saves first.
    const MessageAnswer answer = platform_.ShowMessage(
        {question, "Rasterbok", MessageIcon::Question, MessageButtons::YesNoCancel, true});
    if (answer == MessageAnswer::Cancel) return false;
    if (answer == MessageAnswer::Yes) {
      SaveGameAs();
      // Asking again is how the success of the save is judged: after a cancelled file dialog or a
      // failed write the game still differs from the baseline, and the window stays open.
      if (!UnsavedQuestion().empty()) return false;  // not saved as a game: the evening stays
    }
  }
  if (!ConfirmClosing()) return false;
  // The evening ended as it should; a copy of what is still unsaved stays for the next start.
  if (recoveryStarted_ && UnsavedQuestion().empty()) {
    RemoveRecoveryCopy(ui_.programFolder);
    RemovePhoneRoomCopy(ui_.programFolder);
  }
  return true;
}

void MainWindow::ConfirmEndOfSession(QSessionManager& manager) {
  // When the system allows no interaction, no question is shown and the end of the session is not
  // held up.
  if (manager.allowsInteraction()) {
    const bool yes = ConfirmLeaving();
    // Given back as soon as the questions are answered, so that other programs can ask theirs;
    // only then is the shutdown cancelled if the user wants to stay.
    manager.release();
    if (!yes) manager.cancel();
  }
}

void MainWindow::UpdateBagLine() {
  const QString text = Ansi(BagLineText(state_.bag, settings_.blankSymbol));
  // This runs at every paint of the window, so the label is touched only when its text differs,
  // which keeps a paint from causing further ones.
  if (bagLine_->text() != text) bagLine_->setText(text);
}

void MainWindow::paintEvent(QPaintEvent*) {
  // Read before painting, because PaintMainWindow() is given the selection through ui_.
  ui_.selectedTurn = turnList_->SelectedRow();
  QPainter painter(this);
  PaintMainWindow(painter, rect(), state_, settings_, ui_, fonts_);
  // Ended by hand, so that no painter is active on the window while the label and the room display
  // change.
  painter.end();
  UpdateBagLine();
  RoomDisplayFollows();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  // Stored at once, in 16 bits (0 to 65535), while the controls follow only when the layout timer
  // runs out.
  ui_.clientWidth = width() & 0xFFFF;
  ui_.clientHeight = height() & 0xFFFF;
  layoutTimer_->start();  // restarted by every change: one layout after the last
  QWidget::resizeEvent(event);
}

void MainWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
    BoardClick(event->position().toPoint(), event->button() == Qt::RightButton,
               event->modifiers().testFlag(Qt::ControlModifier));
  }
  QWidget::mousePressEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Busy() is tested first, so no question appears on top of running work.
  if (Busy() || !ConfirmLeaving()) {  // long work ends first (its dialog's "Stoppen")
    event->ignore();
    return;
  }
  event->accept();
  // main() switches off quitting with the last window, so accepting the event does not end the
  // program by itself; this signal reports that the user has agreed.
  Q_EMIT closeConfirmed();
}

// The dialogs: the turn entry, the word check and the square possibilities.

void MainWindow::OpenTurnEntry() {
  // The opener lives only for this call. Its pointers lead to the window's own fields, so a
  // changed selection, title or dialog position is still there the next time the dialog opens.
  TurnEntryOpener opener;
  opener.owner = this;
  opener.state = &state_;
  opener.settings = &settings_;
  opener.selectedTurn = &ui_.selectedTurn;
  opener.turnEntryTitle = &ui_.turnEntryTitle;
  opener.position = &ui_.turnEntryPosition;
  opener.selectedRow = [this] { return turnList_->SelectedRow(); };
  opener.fillBestMoveList = [this] { FillBestMoveList(); };
  opener.focusTurnList = [this] { turnList_->setFocus(); };
  rasterbok::OpenTurnEntry(opener);
}

// Runs the dialog for the turn in ui_.selectedTurn and hands its result back, so that BoardClick()
// can decide about the new analysis itself.
int MainWindow::RunTurnEntryDialog() {
  return rasterbok::RunTurnEntryDialog(this, state_, settings_, ui_.selectedTurn, ui_.turnEntryTitle,
                                       ui_.turnEntryPosition);
}

void MainWindow::OpenWordCheck() {
  // Without a word list there is nothing to check against, and the command ends without a message.
  if (!state_.wordList) return;
  const WordCheckOptions options{ui_.checkSound, ColourValue(ui_.colours.notFound), ColourValue(ui_.colours.found)};
  RunWordCheck(this, *state_.wordList, options, platform_);
}

void MainWindow::OpenSquarePossibilities(QPoint position) {
  rasterbok::OpenSquarePossibilities(this, position, state_, ui_.cellWidth, ui_.cellHeight);
}

// The settings dialog and the help window.

void MainWindow::OpenSettingsDialog() {
  // The last two entries are null in an ordinary game. In a prepared one the dialog also gets the
  // text NotInPreparedGameMessage and the address of ownLetters_.
  RunSettingsDialog({this, &state_, &settings_, &ui_, &platform_, &help_, prepared_ ? NotInPreparedGameMessage : nullptr,
                     prepared_ ? &ownLetters_ : nullptr});
}
void MainWindow::OpenHelpWindow(int textId) { help_.OpenHelpWindow(textId); }

}  // namespace rasterbok
