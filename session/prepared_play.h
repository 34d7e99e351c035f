// Playing a prepared game in a room: the racks come from the prepared game turn by turn instead
// of from the bag, and only the prepared move may be laid. What the window asks before it deals
// or lays anything, without Qt.
//
// Nothing of a turn is handed out before that turn is dealt: the model gives the racks and moves
// of the dealt turns only, so that whatever shows or saves the evening (the window, the room
// display, the phones, the recovery copy) cannot reach a later one through it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/game_state.h"
#include "files/prepared_game.h"

namespace rasterbok {

// What the window says to Delete, Insert, "&Auto" and a change of the letter table.
constexpr char NotInPreparedGameMessage[] = "Niet mogelijk in een simultaanpartij";
// What a move other than the prepared one gets.
constexpr char NotThePreparedMoveMessage[] =
    "In een simultaanpartij mag alleen de voorbereide zet van deze beurt gelegd worden";
// The window's question (Ja/Nee, Nee the default) when the word list in use is another one.
constexpr char OtherWordListQuestion[] = "Deze partij is gemaakt met een andere woordenlijst. Toch spelen?";

class PreparedPlay {
 public:
  // dealt: the turns already dealt (a room brought back from its recovery copy), 0..TurnCount().
  explicit PreparedPlay(PreparedGame game, int dealt = 0);

  int TurnCount() const { return static_cast<int>(game_.turns.size()); }
  int DealtCount() const { return dealt_; }
  bool AllDealt() const { return dealt_ >= TurnCount(); }
  const std::string& Title() const { return game_.title; }
  const CalendarDate& Date() const { return game_.date; }
  const std::string& GameSha256() const { return game_.sha256; }
  const LetterTable& Letters() const { return game_.letters; }

  // F5: the rack of the next turn, which is dealt from then on; nothing when every turn is.
  std::optional<std::string> DealNext();

  // A dealt turn as prepared: its rack and its move (no word: nothing is laid in it). Nothing for
  // a turn not dealt yet.
  std::optional<Turn> DealtTurn(int turn) const;

  // Whether the move may be laid in turn: the turn is dealt and the move is the prepared one
  // (word with its blanks, square and direction). Empty when it may; otherwise the message.
  std::string CheckMove(int turn, std::string_view word, int row, int column, bool horizontal) const;
  // The same for a move of the best-move list (its column a letter's code).
  std::string CheckMove(int turn, const Move& move) const;

  // Whether the word list in use is the one the game was made with (its SHA-256 in hex, as
  // FileSha256 gives it); false asks OtherWordListQuestion.
  bool SameWordList(std::string_view wordListSha256) const;

  // Whether a room running turnCount turns can play the whole game; false refuses it (the
  // window names the start-up argument that sets the number of turns).
  bool FitsTurnCount(int turnCount) const { return TurnCount() <= turnCount; }

 private:
  PreparedGame game_;
  int dealt_ = 0;
};

}  // namespace rasterbok
