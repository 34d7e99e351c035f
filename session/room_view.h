// What the room display shows, from the game, the clock and the evening: the window paints it and
// works nothing out itself. It never holds an analysis of the turn in progress: the top comes only
// with a laid move.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/game_state.h"
#include "engine/settings.h"
#include "session/evening.h"

namespace rasterbok {

// The thinking clock as the room sees it.
struct RoomClock {
  bool running = false;
  int seconds = 0;       // left while it runs
  bool ranOut = false;   // the last clock ran to its end
  bool stopped = false;  // the last clock was stopped before its end
};

struct RoomContent {
  std::string rack;                 // the tiles of the turn in progress; empty when none
  // While the clock runs; 0 once it ran out or was stopped, until it starts again.
  std::optional<int> clockSeconds;
  bool clockStopped = false;        // stopped before its end: the 0 comes with "STOP"
  int turnNumber = 0;               // 1-based: the turn in progress, else the last laid; 0 none
  int tilesInBag = 0;
  int lastLaidTurn = -1;            // its squares are marked; -1 none
  bool showLaidMove = false;        // the clock stopped and the turn's move is laid
};
RoomContent RoomContentOf(const GameState& state, const RoomClock& clock);

// The lines under the clock once the move is laid: the move with its square and score as the
// best-move list writes it ("WOORD H8h 24"), and "Top: N" when the move did not reach the
// turn's top (top < 0: not known).
std::vector<std::string> LaidMoveLines(const Turn& turn, int top);

// The top of a laid turn, handed to the room display.
struct LaidTurnTop {
  int turn = -1;
  int top = -1;  // -1: not known
  friend bool operator==(const LaidTurnTop&, const LaidTurnTop&) = default;
};

// The turn's top as the evening judged it; nothing when no player's results hold the turn.
std::optional<int> JudgedTop(const Evening& evening, int turn);

// The tops the room display is handed: the evening's own when its players' results hold the
// turn, else the turn analysed once per position (the game's turns and the turn asked for).
class LaidTurnTops {
 public:
  // analyse false: only what is known already (the evening's, or the last analysis when the game
  // is the one it was made on), for painting, which never analyses.
  LaidTurnTop Of(const GameState& game, const Settings& settings, const Evening& evening, int turn, bool analyse);

 private:
  std::vector<Turn> turns_;  // the game the last analysis was made on
  int turn_ = -1;
  int top_ = -1;
};

}  // namespace rasterbok
