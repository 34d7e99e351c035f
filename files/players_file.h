// The players file: the answers of an evening, kept beside the game file under the same base name
// with the extension ".spelers".
//
//   Rasterbok spelers 1
//   <name> TAB <answer of turn 1> TAB <answer of turn 2> ...
//   ...
//   einde <number of player lines>
//
// UTF-8 throughout (names hold any letter), CR LF written, LF or CR LF read, a leading byte-order
// mark skipped. Every line the program writes holds a tab after the name; read beside a game with
// turns, a player line without one is refused (its cells were split some other way). A cell holds the answer as typed, empty for none; a line may hold fewer cells than
// the game has turns, and cells past the game's turns are kept. The last line makes a file that
// was cut off recognisable. Tab-separated, it opens as a table in a spreadsheet.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/answers.h"
#include "engine/game_state.h"

namespace rasterbok {

class FolderLock;

constexpr char PlayersFileHeader[] = "Rasterbok spelers 1";
constexpr char PlayersFileExtension[] = ".spelers";
constexpr std::size_t MaxPlayers = 10000;

// The players file of a game file: the same path with ".spelers" for its extension.
std::filesystem::path PlayersFilePath(const std::filesystem::path& gamePath);

// A name a players file can hold: not empty, valid UTF-8, no tab or other control character, and
// not a line "einde N".
bool IsValidPlayerName(std::string_view name);

// An answer cell a players file can hold: valid UTF-8 without tab or other control character.
bool IsValidAnswerCell(std::string_view cell);

// The file's text with LF line ends: every line has at least turnCount cells, so that the
// columns line up in a spreadsheet.
std::string PlayersFileText(const std::vector<Player>& players, int turnCount);

// Reads the text of a players file into players (trailing empty cells dropped). Returns the
// empty text, or a Dutch description of what is wrong, in which case players is left as it was.
std::string ParsePlayersText(std::string_view text, std::vector<Player>& players);

struct PlayersFileRead {
  int error = 0;        // 0, or the errno-style code of opening or reading the file
  std::string message;  // empty when the players were read; otherwise the message to show
};

// Whether the game has turns that players answer: its first turn has a rack.
bool GameHasTurns(const GameState& state);

// Reads the players file at path. On any failure players is left as it was. gameHasTurns: the
// file belongs to a game with turns, where a player line without a tab is refused.
PlayersFileRead ReadPlayersFile(const std::filesystem::path& path, std::vector<Player>& players,
                                bool gameHasTurns = false);

// The bytes of the players file as they go to the disk (CR LF line ends). Returns 0, or EINVAL
// when a name or an answer cannot be stored (a tab, a control character, no UTF-8).
int PlayersFileBytes(const std::vector<Player>& players, int turnCount, std::string& bytes);

// Writes the players file through a temporary file renamed over the target, so that a failed
// write leaves the old file whole. Returns 0 or the error code. held: the lock of the file's
// folder when the caller holds it (a read, change and write of the file as one step).
int WritePlayersFile(const std::filesystem::path& path, const std::vector<Player>& players, int turnCount,
                     const FolderLock* held = nullptr);

// What loading a game does with its players: the players file beside the game when it exists;
// when there is none, the players stay with empty answers. A file that cannot be used leaves
// the players as they were and gives its message (the game loads all the same).
PlayersFileRead LoadPlayersForGame(const std::filesystem::path& gamePath, std::vector<Player>& players,
                                   bool gameHasTurns = false);

}  // namespace rasterbok
