#include "ui/long_work.h"

#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <condition_variable>
#include <cstdio>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace rasterbok {
namespace {

constexpr int RefreshIntervalMs = 100;

// What the work has written into the turn list and the total-score field and the window has not
// shown yet; only the latest text of each cell counts.
class PendingTexts {
 public:
  void SetCell(int row, int column, const std::string& text) {
    std::lock_guard lock(mutex_);
    cells_[{row, column}] = text;
  }
  void SetTotal(const std::string& text) {
    std::lock_guard lock(mutex_);
    total_ = text;
  }
  // Hands the texts to the window's own notifications (on the window's thread).
  void Flush(const EngineCallbacks& window) {
    std::map<std::pair<int, int>, std::string> cells;
    std::optional<std::string> total;
    {
      std::lock_guard lock(mutex_);
      cells.swap(cells_);
      total.swap(total_);
    }
    if (window.setTurnListText) {
      for (const auto& [cell, text] : cells) window.setTurnListText(cell.first, cell.second, text);
    }
    if (total && window.setTotalText) window.setTotalText(*total);
  }

 private:
  std::mutex mutex_;
  std::map<std::pair<int, int>, std::string> cells_;
  std::optional<std::string> total_;
};

class ProgressCell {
 public:
  void Set(const EngineProgress& progress) {
    std::lock_guard lock(mutex_);
    progress_ = progress;
  }
  EngineProgress Get() {
    std::lock_guard lock(mutex_);
    return progress_;
  }

 private:
  std::mutex mutex_;
  EngineProgress progress_;
};

// The part of the work's game that the painting and the bag line read.
void TakeOverPosition(GameState& shown, const GameState& work) {
  shown.turns = work.turns;
  shown.board = work.board;
  shown.bag = work.bag;
  shown.totalScore = work.totalScore;
  shown.currentRackText = work.currentRackText;
  shown.currentTurn = work.currentTurn;
}

// The reason of the failure that is being handled, in the user's words.
LongWorkFailure CurrentFailure() {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    return {"onvoldoende geheugen"};
  } catch (const std::system_error&) {
    return {"een tekort aan systeemmiddelen"};
  } catch (...) {
    return {"een onverwachte fout"};
  }
}

}  // namespace

std::string LongWorkFailureText(LongWorkKind kind, const LongWorkFailure& failure) {
  if (kind == LongWorkKind::Draw) return "De trekking is afgebroken door " + failure.reason + ".\nHet spel is niet veranderd.";
  return "Het automatische spel is afgebroken door " + failure.reason + ".\nDe zetten die al gelegd zijn, blijven staan.";
}

std::string LongWorkProgressText(LongWorkKind kind, const EngineProgress& progress, std::chrono::milliseconds elapsed) {
  const long long seconds = elapsed.count() / 1000;
  char text[160];
  std::snprintf(text, sizeof text, "%s %d\nLus %d van %d\nTijd %lld:%02lld",
                kind == LongWorkKind::Draw ? "Trekking voor beurt" : "Automatisch spel, beurt", progress.turn + 1,
                progress.loopsDone, progress.loopsTotal, seconds / 60, seconds % 60);
  return text;
}

LongWorkDialog::LongWorkDialog(LongWorkKind kind, QWidget* owner) : QDialog(owner), kind_(kind) {
  setObjectName(QStringLiteral("progressDialog"));
  setWindowTitle(QStringLiteral("Rasterbok"));
  setWindowModality(Qt::WindowModal);
  auto* layout = new QVBoxLayout(this);
  text_ = new QLabel(this);
  text_->setObjectName(QStringLiteral("progressText"));
  text_->setMinimumWidth(text_->fontMetrics().horizontalAdvance(QStringLiteral("Automatisch spel, beurt 50  ")));
  loops_ = new QProgressBar(this);
  stopButton_ = new QPushButton(QStringLiteral("&Stoppen"), this);
  stopButton_->setObjectName(QStringLiteral("stopButton"));
  layout->addWidget(text_);
  layout->addWidget(loops_);
  layout->addWidget(stopButton_, 0, Qt::AlignRight);
  connect(stopButton_, &QPushButton::clicked, this, &LongWorkDialog::RequestStop);
  ShowProgress({}, std::chrono::milliseconds(0));
}

void LongWorkDialog::ShowProgress(const EngineProgress& progress, std::chrono::milliseconds elapsed) {
  QString text = QString::fromLatin1(LongWorkProgressText(kind_, progress, elapsed));
  if (stopRequested_) text += QStringLiteral("\nStopt aan het eind van deze beurt");
  text_->setText(text);
  loops_->setRange(0, std::max(progress.loopsTotal, 1));
  loops_->setValue(std::clamp(progress.loopsDone, 0, std::max(progress.loopsTotal, 1)));
}

void LongWorkDialog::reject() { RequestStop(); }

void LongWorkDialog::RequestStop() {
  if (stopRequested_) return;
  stopRequested_ = true;
  stopButton_->setEnabled(false);
  text_->setText(text_->text() + QStringLiteral("\nStopt aan het eind van deze beurt"));
  Q_EMIT stopRequestedChanged();
}

std::optional<LongWorkFailure> RunLongWork(QWidget* owner, GameState& state,
                                           const std::function<void(GameState&)>& work,
                                           const LongWorkOptions& options) {
  const EngineCallbacks window = state.callbacks;
  GameState copy = CopyWithoutCallbacks(state);
  PendingTexts pending;
  ProgressCell progress;
  std::atomic<bool> stop{false};
  QEventLoop loop;
  bool finished = false;
  LongWorkDialog dialog(options.kind, owner);  // shown once the delay has passed
  QObject::connect(&dialog, &LongWorkDialog::stopRequestedChanged, &loop, [&] { stop = true; });
  const auto started = std::chrono::steady_clock::now();
  const auto refresh = [&] {
    dialog.ShowProgress(progress.Get(), std::chrono::duration_cast<std::chrono::milliseconds>(
                                            std::chrono::steady_clock::now() - started));
  };
  // The window's own notifications run on its thread: at once when the work runs there too.
  const std::thread::id windowThread = std::this_thread::get_id();
  const auto onWindowThread = [&](std::function<void()> call) {
    if (std::this_thread::get_id() == windowThread) {
      call();
    } else {
      QMetaObject::invokeMethod(&loop, std::move(call), Qt::QueuedConnection);
    }
  };

  EngineCallbacks& worker = copy.callbacks;
  worker.setTurnListText = [&](int row, int column, const std::string& text) { pending.SetCell(row, column, text); };
  worker.setTotalText = [&](const std::string& text) { pending.SetTotal(text); };
  // The board is shown after each automatic move and at the end, never half replayed.
  worker.boardChanged = [] {};
  if (window.setWaitCursor) {
    worker.setWaitCursor = [&](bool on) { onWindowThread([&window, on] { window.setWaitCursor(on); }); };
  }
  if (window.selectTurnListRow) {
    worker.selectTurnListRow = [&](int row) { onWindowThread([&window, row] { window.selectTurnListRow(row); }); };
  }
  const auto showMove = [&] {
    TakeOverPosition(state, copy);
    pending.Flush(window);
    if (window.moveLaid) window.moveLaid();
    refresh();
  };
  // The work waits here while the window takes the new position over and repaints. The hand-over
  // is our own, so that the position is read only while the work stands still.
  worker.moveLaid = [&] {
    if (std::this_thread::get_id() == windowThread) {
      showMove();
      return;
    }
    std::mutex mutex;
    std::condition_variable shownChanged;
    bool shown = false;
    // Taken before the call is queued and by the call first of all, so that the work's writes
    // are ordered before the window's reads by a lock that race checkers see (Qt's queue orders
    // them too, but waits in ways those checkers cannot see).
    std::unique_lock lock(mutex);
    QMetaObject::invokeMethod(
        &loop,
        [&] {
          // Also for the end: the work may return, ending the life of both, as soon as it is free.
          std::lock_guard handedOver(mutex);
          showMove();
          shown = true;
          shownChanged.notify_one();
        },
        Qt::QueuedConnection);
    shownChanged.wait(lock, [&] { return shown; });
  };
  worker.writeNoMoveDiagnostics = window.writeNoMoveDiagnostics;
  worker.progress = [&](const EngineProgress& now) { progress.Set(now); };
  worker.stopRequested = [&] { return stop.load(); };

  std::optional<LongWorkFailure> failure;
  const auto run = [&] {
    try {
      work(copy);
    } catch (...) {
      failure = CurrentFailure();
    }
    onWindowThread([&] {
      finished = true;
      loop.quit();
    });
  };
  std::thread thread;
  try {
    thread = options.startThread(run);
  } catch (const std::system_error&) {
    run();  // the system refuses another thread, as the draw's threads allow for too
  }

  if (!finished) {
    // Short work: the user's input waits, as if the work ran on this thread.
    QTimer::singleShot(options.dialogDelay, &loop, [&] { loop.quit(); });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  if (!finished) {
    QTimer refreshTimer;
    QObject::connect(&refreshTimer, &QTimer::timeout, &loop, refresh);
    refreshTimer.start(RefreshIntervalMs);
    refresh();
    dialog.show();
    while (!finished) loop.exec();
  }
  if (thread.joinable()) thread.join();
  dialog.hide();
  if (failure) return failure;

  copy.callbacks = window;
  state = std::move(copy);
  pending.Flush(window);
  if (window.boardChanged) window.boardChanged();
  return std::nullopt;
}

}  // namespace rasterbok
