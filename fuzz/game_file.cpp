// Game file loader: any bytes load without a crash into turns the reading rules allow; the game
// file written from them reads back as the same game; the listing and both HTML exports of
// whatever was loaded are written without a crash and leave the game as it was.
//
// A first byte below 8 chooses options (bit 0 the blank symbol "+", bit 1 racks shown sorted,
// bit 2 a game of 11 turns) and is not part of the file; any other input is the file itself.
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/analysis.h"
#include "files/game_file.h"
#include "files/html_export.h"
#include "fuzz/fuzz_setup.h"

namespace {

using namespace rasterbok;
using namespace rasterbok::fuzz;

bool IsBlankSymbol(char c) { return c == '*' || c == '+'; }

// The turn as a written game file gives it back: a word of more than 15 characters is not
// written, so that turn comes back with its rack alone.
Turn AsWritten(Turn turn) {
  if (turn.word.size() > 15) {
    turn.word.clear();
    turn.row = 1;
    turn.column = 1;
    turn.horizontal = true;
  }
  return turn;
}

// A vertical word in column H whose second character is a digit ("B8") writes a line that reads
// as the other layout ("RACK  B8  H  8"): the one line the writer cannot give back.
bool ReadsAsOtherLayout(const Turn& turn) {
  return !turn.horizontal && turn.column == 8 && turn.word.size() >= 2 && turn.word[1] >= '0' && turn.word[1] <= '9';
}

bool SameBoard(const Board& a, const Board& b) {
  for (int i = 0; i < SquareCount; ++i) {
    if (a[i].letter != b[i].letter || a[i].value != b[i].value || a[i].turnLaid != b[i].turnLaid) return false;
  }
  return true;
}

void CheckLoadedTurns(const GameState& state, const Settings& settings) {
  for (int t = 0; t < MaxTurns; ++t) {
    const Turn& turn = state.turns[t];
    if (t >= state.turnCount) {
      Require(turn.rack.empty() && turn.word.empty());
      continue;
    }
    Require(turn.rack.empty() || turn.rack.size() == RackSize);
    Require(!turn.rack.empty() || turn.word.empty());
    Require(turn.row >= 1 && turn.row <= BoardSize && turn.column >= 1 && turn.column <= BoardSize);
    for (char c : turn.rack) Require(!IsLowerLetter(c) && (!IsBlankSymbol(c) || c == settings.blankSymbol));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Settings settings;
  int turnCount = DefaultTurnCount;
  std::string_view text = InputText(data, size);
  if (!text.empty() && static_cast<unsigned char>(text[0]) < 8) {
    const int options = text[0];
    settings.blankSymbol = options & 1 ? '+' : '*';
    settings.alphabeticDraw = (options & 2) != 0;
    turnCount = options & 4 ? MinTurnCount : DefaultTurnCount;
    text.remove_prefix(1);
  }

  GameState state;
  InitGameState(state, SmallWordList(), turnCount);
  LoadGameText(state, settings, text);
  CheckLoadedTurns(state, settings);
  const GameState loaded = state;

  // The game file reads back as the game.
  const std::string written = GameText(state, settings, {});
  GameState reread;
  InitGameState(reread, SmallWordList(), turnCount);
  LoadGameText(reread, settings, written);
  bool comparable = true;
  for (int t = 0; t < turnCount; ++t) comparable = comparable && !ReadsAsOtherLayout(state.turns[t]);
  if (comparable) {
    for (int t = 0; t < turnCount && state.turns[t].rack.size() == RackSize; ++t) {
      Require(reread.turns[t] == AsWritten(state.turns[t]));
    }
  }

  // Whatever was loaded can be listed and exported.
  const std::string listing = GameText(state, settings, {true, true});
  Require(listing.size() >= written.size());
  const std::string page = HtmlPageText(state, settings);
  Require(page.ends_with("</BODY></HTML>\n"));
  const auto pages = HtmlTurnPages(state, settings, "x.htm", "x");
  Require(!pages.empty() && pages.size() <= static_cast<std::size_t>(turnCount) + 1);
  Require(pages.back().text.ends_with("</BODY></HTML>\n"));
  Require(state.turns == loaded.turns && SameBoard(state.board, loaded.board) && state.bestMoves == loaded.bestMoves);
  return 0;
}
