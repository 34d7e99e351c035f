// Long work on its own thread: the progress dialog, Stop at the end of the turn, the board shown
// after every automatic move, and results equal to those of the work on one thread.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <new>
#include <system_error>
#include <thread>

#include "engine/analysis.h"
#include "engine/autoplay.h"
#include "engine/optimised_draw.h"
#include "tests/ui/window_fixture.h"
#include "ui/long_work.h"
#include "ui/turn_list.h"

namespace rasterbok {
namespace {

using namespace std::chrono_literals;

// The turn index counts from 0 and is shown from 1, so 4 becomes "beurt 5", while the loop count
// is shown as it is. 75,400 ms is 75 whole seconds, shown as 1:15; the remaining 400 ms are
// dropped.
TEST(LongWorkText, TurnLoopsAndTime) {
  EXPECT_EQ(LongWorkProgressText(LongWorkKind::Draw, {4, 120, 1000}, 75'400ms),
            "Trekking voor beurt 5\nLus 120 van 1000\nTijd 1:15");
  EXPECT_EQ(LongWorkProgressText(LongWorkKind::AutomaticGame, {0, 1, 1}, 0ms),
            "Automatisch spel, beurt 1\nLus 1 van 1\nTijd 0:00");
}

// Records whether a progress dialog was ever shown.
class ShowWatcher : public QObject {
 public:
  // A filter on the application object sees events before they reach their own receivers, so the
  // watcher needs no pointer to the dialog, which does not exist yet.
  ShowWatcher() { qApp->installEventFilter(this); }
  ~ShowWatcher() override { qApp->removeEventFilter(this); }
  bool shown = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->objectName() == QStringLiteral("progressDialog")) shown = true;
    return false;
  }
};

// Records the text and the thread of the total notifications, so tests can tell what reached the
// window's side and from where. The test's own thread plays the window's thread.
class LongWorkTest : public ::testing::Test {
 protected:
  LongWorkTest() {
    InitGameState(state_, MakeWordList({"aap"}));
    state_.callbacks.setTotalText = [this](const std::string& text) {
      totals_.push_back(text);
      threads_.push_back(std::this_thread::get_id());
    };
  }
  GameState state_;
  QWidget owner_;
  std::vector<std::string> totals_;
  std::vector<std::thread::id> threads_;
};

TEST_F(LongWorkTest, ShortWorkShowsNoDialogAndItsNotificationsReachTheWindowsThread) {
  ShowWatcher watcher;
  // No options are given, so the default delay applies and the work is over before a dialog is
  // due. Of the two totals, 12 is replaced by 14 before delivery.
  const auto failure = RunLongWork(&owner_, state_, [](GameState& game) {
    // This is the work's own state, not state_: the failure test below shows that changes made
    // here are dropped when the work throws.
    game.turns[0].rack = "AAPAAPA";
    game.callbacks.setTotalText("12");
    game.callbacks.setTotalText("14");  // only the latest text counts
  });
  EXPECT_EQ(failure, std::nullopt);
  EXPECT_FALSE(watcher.shown);
  EXPECT_EQ(state_.turns[0].rack, "AAPAAPA");
  EXPECT_EQ(totals_, std::vector<std::string>{"14"});
  EXPECT_EQ(threads_, std::vector<std::thread::id>{std::this_thread::get_id()});
  state_.callbacks.setTotalText("1");  // the window's own notifications are back
  EXPECT_EQ(totals_.size(), 2u);
}

TEST_F(LongWorkTest, TheDialogShowsWhereTheWorkIsAndStopEndsIt) {
  // Once the dialog shows the work's progress: look at it, then stop the work.
  bool seen = false;
  QString text;
  // RunLongWork blocks this function but keeps handling the events of this thread, so a timer can
  // look at the dialog during the work.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &owner_, [&] {
    auto* dialog = owner_.findChild<LongWorkDialog*>(QStringLiteral("progressDialog"));
    if (!dialog || !dialog->isVisible()) return;
    text = dialog->findChild<QLabel*>(QStringLiteral("progressText"))->text();
    // Looks again at the next tick until the label holds the work's own report, turn index 3 shown
    // as 4.
    if (!text.startsWith(QStringLiteral("Trekking voor beurt 4\n"))) return;
    poll.stop();
    seen = dialog->windowModality() == Qt::WindowModal;
    dialog->StopButton()->click();
  });
  poll.start(20);
  owner_.show();
  const auto failure = RunLongWork(
      &owner_, state_,
      [](GameState& game) {
        // The deadline ends the loop if Stop never arrives, so a failure cannot hang the test run.
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        for (int loops = 0; !game.callbacks.stopRequested() && std::chrono::steady_clock::now() < deadline; ++loops) {
          game.callbacks.progress({3, loops % 100, 100});
          std::this_thread::sleep_for(1ms);
        }
        // Written after the stop request: Stop asks the work to finish and does not cut it off, so
        // this rack must still reach state_.
        game.turns[3].rack = "GESTOPT";
      },
      {LongWorkKind::Draw, 0ms});
  EXPECT_EQ(failure, std::nullopt);
  EXPECT_TRUE(seen);
  EXPECT_TRUE(text.contains(QStringLiteral(" van 100\nTijd 0:"))) << text.toStdString();
  EXPECT_EQ(state_.turns[3].rack, "GESTOPT");
  EXPECT_FALSE(owner_.findChild<LongWorkDialog*>());
}

TEST_F(LongWorkTest, AFailureOfTheWorkIsReturnedInDutchWordsWithTheGameUnchanged) {
  struct Case {
    std::function<void()> fail;
    std::string reason;
  };
  // A runtime_error does not show its own text, and an int, which is no std::exception, gets the
  // same general words. bad_alloc and system_error have reasons of their own.
  const Case cases[] = {
      {[] { throw std::runtime_error("kapot"); }, "een onverwachte fout"},
      {[] { throw std::bad_alloc(); }, "onvoldoende geheugen"},
      {[] { throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)); },
       "een tekort aan systeemmiddelen"},
      {[] { throw 7; }, "een onverwachte fout"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    const auto failure = RunLongWork(&owner_, state_, [&c](GameState& game) {
      // Both changes come before the throw, so the checks below prove that they are discarded and
      // not just never made.
      game.turns[0].rack = "AAPAAPA";
      game.callbacks.setTotalText("12");
      c.fail();
    });
    EXPECT_EQ(failure, LongWorkFailure{c.reason});
    EXPECT_TRUE(state_.turns[0].rack.empty());
    EXPECT_TRUE(totals_.empty());  // nothing of the failed work reaches the window
  }
  // A draw that fails leaves the game as it was, but an automatic game hands over moves while it
  // runs, so its text must not promise the same.
  EXPECT_EQ(LongWorkFailureText(LongWorkKind::Draw, {"onvoldoende geheugen"}),
            "De trekking is afgebroken door onvoldoende geheugen.\nHet spel is niet veranderd.");
  EXPECT_EQ(LongWorkFailureText(LongWorkKind::AutomaticGame, {"een onverwachte fout"}),
            "Het automatische spel is afgebroken door een onverwachte fout.\n"
            "De zetten die al gelegd zijn, blijven staan.");
}

TEST_F(LongWorkTest, WhenTheSystemRefusesTheThreadTheWorkRunsOnTheWindowsThread) {
  ShowWatcher watcher;
  std::vector<int> selected;
  state_.callbacks.selectTurnListRow = [&selected](int row) { selected.push_back(row); };
  int shownMoves = 0;
  state_.callbacks.moveLaid = [&shownMoves] { ++shownMoves; };
  LongWorkOptions refused{LongWorkKind::AutomaticGame, 0ms};
  refused.startThread = [](std::function<void()>) -> std::thread {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
  };
  const auto failure = RunLongWork(
      &owner_, state_,
      [this](GameState& game) {
        game.turns[0].rack = "AAPAAPA";
        game.callbacks.moveLaid();  // would wait for itself if it were queued
        // moveLaid hands the work's state over before it returns, so state_ already holds the rack
        // while the work is still going on.
        EXPECT_EQ(state_.turns[0].rack, "AAPAAPA");
        game.callbacks.selectTurnListRow(0);
        game.callbacks.setTotalText("14");
      },
      refused);
  EXPECT_EQ(failure, std::nullopt);
  EXPECT_FALSE(watcher.shown);
  EXPECT_EQ(shownMoves, 1);
  EXPECT_EQ(selected, std::vector<int>{0});
  EXPECT_EQ(totals_, std::vector<std::string>{"14"});
  EXPECT_EQ(threads_, std::vector<std::thread::id>{std::this_thread::get_id()});
}

// The main window over the Dutch word list, for real draws and automatic games.
class WindowLongWorkTest : public WindowTest {
 protected:
  WindowLongWorkTest() {
    InitGameState(state_, DutchWordList());
    // Without a delay the dialog exists by the first move, which the Stop test relies on to find
    // its button.
    Window().SetLongWorkDialogDelay(0ms);
    // Every automatic move: how many turns the window shows laid, on which thread.
    repaint_ = state_.callbacks.moveLaid;
    // Wraps the callback in use once the window exists, so Window() has to be called first. The
    // count is stored before onMove_ runs, which lets onMove_ read shownLaid_; the saved callback
    // comes last so the window still updates.
    state_.callbacks.moveLaid = [this] {
      int laid = 0;
      for (int t = 0; t < state_.turnCount; ++t) laid += IsTurnLaid(state_.turns[static_cast<std::size_t>(t)]) ? 1 : 0;
      shownLaid_.push_back(laid);
      EXPECT_EQ(std::this_thread::get_id(), uiThread_);
      if (onMove_) onMove_();
      repaint_();
    };
  }
  // The board, bag and total that a replay of the turns gives.
  void ExpectConsistent() {
    // The replay works on a copy with empty callbacks, so recomputing it cannot change the window
    // or the state_ it is compared with.
    GameState replay = state_;
    replay.callbacks = EngineCallbacks{};
    StandardRefresh(replay, settings_);
    for (int i = 0; i < SquareCount; ++i) EXPECT_EQ(replay.board[i].letter, state_.board[i].letter) << i;
    EXPECT_EQ(replay.bag, state_.bag);
    EXPECT_EQ(replay.totalScore, state_.totalScore);
    EXPECT_EQ(Window().TotalField()->text().toStdString(), std::to_string(state_.totalScore));
    for (int t = 0; t < state_.turnCount; ++t) {
      const Turn& turn = state_.turns[static_cast<std::size_t>(t)];
      EXPECT_EQ(Window().TurnList()->CellText(t, 1), turn.rack) << t;
      EXPECT_EQ(Window().TurnList()->CellText(t, 2), IsTurnLaid(turn) ? turn.word : "") << t;
    }
    EXPECT_EQ(state_.topMoveCapacity, MaxTopMoveCapacity);
    EXPECT_FALSE(Window().Busy());
  }

  std::function<void()> repaint_;
  std::function<void()> onMove_;
  std::vector<int> shownLaid_;
  std::thread::id uiThread_ = std::this_thread::get_id();
};

TEST_F(WindowLongWorkTest, TheAutomaticGameShowsEveryMoveAsItIsLaid) {
  Window().Command(CommandAuto, false);
  int laid = 0;
  for (int t = 0; t < state_.turnCount; ++t) laid += IsTurnLaid(state_.turns[static_cast<std::size_t>(t)]) ? 1 : 0;
  ASSERT_GT(laid, 5);
  std::vector<int> expected;
  for (int n = 1; n <= laid; ++n) expected.push_back(n);
  // One notification per laid turn, none merged or skipped: with 8 turns laid this is 1 to 8.
  EXPECT_EQ(shownLaid_, expected);
  ExpectConsistent();
  EXPECT_EQ(Window().BestMoveList()->count(), static_cast<int>(BestMoveEntries(state_, false).size()));
}

TEST_F(WindowLongWorkTest, StopEndsTheAutomaticGameAfterTheTurnItPlays) {
  onMove_ = [this] {
    // Clicked from inside the first move's notification. That turn is complete by then, and the
    // second one must not even get a rack.
    if (shownLaid_.size() == 1) Window().findChild<LongWorkDialog*>()->StopButton()->click();
  };
  Window().Command(CommandAuto, false);
  EXPECT_EQ(shownLaid_, std::vector<int>{1});
  EXPECT_TRUE(IsTurnLaid(state_.turns[0]));
  EXPECT_EQ(state_.turns[1], Turn{});
  ExpectConsistent();
}

TEST_F(WindowLongWorkTest, AFailureInTheAutomaticGameIsToldAndKeepsTheMovesLaidSoFar) {
  Window().SetAutomaticGameRunner([](GameState& game, const Settings& settings) {
    int laid = 0;
    // The handler is copied before the assignment below replaces it; calling it by its member name
    // inside the lambda would recurse.
    const std::function<void()> show = game.callbacks.moveLaid;
    game.callbacks.moveLaid = [&] {
      show();
      // Throws after the third move has been shown, so three moves count as laid and the fourth
      // turn stays empty.
      if (++laid == 3) throw std::bad_alloc();
    };
    PlayAutomaticGame(game, settings);
  });
  Window().Command(CommandAuto, false);
  EXPECT_EQ(shownLaid_, (std::vector<int>{1, 2, 3}));
  const MessageRequest told{
      "Het automatische spel is afgebroken door onvoldoende geheugen.\nDe zetten die al gelegd zijn, blijven staan.",
      "Rasterbok probleem", MessageIcon::Exclamation, MessageButtons::Ok, true};
  EXPECT_EQ(platform_.messages, std::vector<MessageRequest>{told});
  for (int t = 0; t < 3; ++t) EXPECT_TRUE(IsTurnLaid(state_.turns[static_cast<std::size_t>(t)])) << t;
  EXPECT_EQ(state_.turns[3], Turn{});
  ExpectConsistent();

  // The window takes commands again: the automatic game plays on from the fourth turn.
  Window().SetAutomaticGameRunner([](GameState& game, const Settings& settings) { PlayAutomaticGame(game, settings); });
  Window().Command(CommandAuto, false);
  EXPECT_GT(shownLaid_.size(), 4u);
  // shownLaid_ still holds 1, 2, 3 from the first run. A 4 at index 3 shows that the game went on;
  // a restart would give 1.
  EXPECT_EQ(shownLaid_[3], 4);
  ExpectConsistent();
}

TEST_F(WindowLongWorkTest, ADrawOfManyLoopsKeepsTheRackOfTheDrawOnOneThread) {
  settings_.optimisationLoops = 40;
  // Has the window set up before the copy is made, so the reference draw and the window's draw
  // start from the same state.
  Window();
  GameState reference = state_;
  // Without callbacks the reference draw sends nothing to the window. It runs on this thread and
  // gives the rack and best moves that the threaded draw has to match.
  reference.callbacks = EngineCallbacks{};
  DrawNextTurn(reference, settings_);
  StandardRefresh(reference, settings_);

  Window().Command(CommandDraw, false);
  EXPECT_EQ(state_.turns[0].rack, reference.turns[0].rack);
  EXPECT_EQ(state_.currentRackText, reference.turns[0].rack);
  EXPECT_EQ(state_.bestMoves, reference.bestMoves);
  EXPECT_EQ(Window().BestMoveList()->count(), static_cast<int>(BestMoveEntries(reference, false).size()));
  EXPECT_EQ(Window().TurnList()->SelectedRow(), 0);
  EXPECT_EQ(Window().TurnList()->CellText(0, 1), reference.turns[0].rack);
  EXPECT_TRUE(ui_.ClockRunning());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);  // the wait cursor is gone again
  EXPECT_FALSE(Window().Busy());
}

TEST_F(WindowLongWorkTest, StopDuringALongDrawKeepsTheBestRackSoFar) {
  settings_.optimisationLoops = 10'000'000;  // far more than any test could wait for
  QTimer poll;  // stops the draw once its dialog shows
  QObject::connect(&poll, &QTimer::timeout, &Window(), [&] {
    auto* dialog = Window().findChild<LongWorkDialog*>();
    if (!dialog || !dialog->isVisible()) return;
    poll.stop();
    dialog->StopButton()->click();
  });
  poll.start(20);
  Window().Command(CommandDraw, false);
  // The stop comes long before the last loop, yet a full rack of seven letters must be there, with
  // its best moves.
  EXPECT_EQ(state_.turns[0].rack.size(), 7u);
  EXPECT_EQ(state_.currentRackText, state_.turns[0].rack);
  EXPECT_FALSE(state_.bestMoves.empty());
  EXPECT_TRUE(ui_.ClockRunning());  // the draw goes on as usual with the rack it kept
  EXPECT_FALSE(Window().Busy());
}

}  // namespace
}  // namespace rasterbok
