// Long work on the game (an optimised draw of many loops, the automatic game) runs on a thread of
// its own, on a copy of the game, while the window stays responsive. The window sees the game
// only as the work reports it: the turn-list cells and the total as the engine writes them, the
// board after each automatic move (the work waits while the window takes over that position and
// repaints), the turn row of a draw, the wait cursor. When the work ends the copy becomes the
// game again; when it fails, the failure comes back as a value and the game keeps the position
// last shown.
//
// Work that ends within the delay (half a second) looks exactly as if it had run on the window's
// thread: no dialog, and the user's keys and clicks wait until it is done. Longer work shows a
// window-modal progress dialog with the turn, the loops done and the elapsed time, whose
// "Stoppen" ends the work at the end of the current turn.
#pragma once

#include <QDialog>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "engine/game_state.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace rasterbok {

enum class LongWorkKind { Draw, AutomaticGame };

// The dialog's lines for where the work is.
std::string LongWorkProgressText(LongWorkKind kind, const EngineProgress& progress, std::chrono::milliseconds elapsed);

class LongWorkDialog final : public QDialog {
  Q_OBJECT

 public:
  LongWorkDialog(LongWorkKind kind, QWidget* owner);

  void ShowProgress(const EngineProgress& progress, std::chrono::milliseconds elapsed);
  bool StopRequested() const { return stopRequested_; }
  QPushButton* StopButton() const { return stopButton_; }

 Q_SIGNALS:
  void stopRequestedChanged();

 protected:
  // Escape and the close box ask to stop like the button; the dialog closes when the work ends.
  void reject() override;

 private:
  void RequestStop();

  LongWorkKind kind_;
  QLabel* text_ = nullptr;
  QProgressBar* loops_ = nullptr;
  QPushButton* stopButton_ = nullptr;
  bool stopRequested_ = false;
};

struct LongWorkOptions {
  LongWorkKind kind = LongWorkKind::Draw;
  std::chrono::milliseconds dialogDelay{500};
  // Starts the work's thread (tests put in one that the system refuses).
  std::function<std::thread(std::function<void()>)> startThread = [](std::function<void()> body) {
    return std::thread(std::move(body));
  };
};

// Why long work ended early, in Dutch words for the user ("onvoldoende geheugen", ...).
struct LongWorkFailure {
  std::string reason;
  friend bool operator==(const LongWorkFailure&, const LongWorkFailure&) = default;
};

// The message box text of a failure: what ended and what the game keeps.
std::string LongWorkFailureText(LongWorkKind kind, const LongWorkFailure& failure);

// Runs work(copy of state) on another thread and returns when it has ended. Events of the
// window's thread are handled meanwhile (user input only once the dialog shows). When the system
// refuses the thread, the work runs on the caller's thread instead, as short work looks.
//
// Work that ends normally: nothing is returned and state holds the result (its own callbacks
// kept). Work that throws: the failure is returned, and state holds the position the window was
// shown last, that is the game as it was before the work or, in an automatic game, with the
// moves laid so far; what the work did after that is dropped. Only the turns, board, bag, total,
// rack text and current turn are taken over with a move: the caller replays the game to bring
// the rest (best moves, square lists) into line.
[[nodiscard]] std::optional<LongWorkFailure> RunLongWork(QWidget* owner, GameState& state,
                                                         const std::function<void(GameState&)>& work,
                                                         const LongWorkOptions& options = {});

}  // namespace rasterbok
