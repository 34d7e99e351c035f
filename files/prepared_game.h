// The prepared game of a simultaneous evening, "<naam>.simultaan": one organiser's game that
// several rooms play at once, every room with the same racks and the same laid moves.
//
//   Rasterbok simultaan 1
//   titel <title>
//   datum JJJJ-MM-DD
//   woordenlijst <SHA-256 of the comp.trie the game was made with>
//   beurten <number of turns>
//   letter <* or A..Z> <count> <value>        27 lines, the blank first
//   premies <15 premiums>                     15 lines, row 1 to 15 (3 triple letter, -2 double word)
//   beurt <n> <rack> [<word> <square> H|V]    one line per turn, n from 1; no word: nothing laid
//   sha256 <SHA-256 of every line above, each ended by LF>
//
// UTF-8 (the title), CR LF written, LF or CR LF read, a leading byte-order mark skipped. The last
// line seals the file: a file changed after it was made, by an editor or on its way, no longer
// matches it. It is not secret; nothing is.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/game_state.h"
#include "engine/settings.h"
#include "files/result_page.h"

namespace rasterbok {

constexpr char PreparedGameHeader[] = "Rasterbok simultaan 1";
constexpr char PreparedGameExtension[] = ".simultaan";

struct PreparedGame {
  std::string title;           // UTF-8, no control character
  CalendarDate date;
  std::string wordListSha256;  // 64 lower-case hex digits
  LetterTable letters;
  std::vector<Turn> turns;     // rack, and the laid move when there is one (scores not kept)
  std::string sha256;          // the seal of the file, the game's identity for the rooms' results
};

// Whether text is a SHA-256 as these files hold it: 64 lower-case hex digits.
bool IsSha256Text(std::string_view text);

// Reads a text file of at most maxLines lines into text with LF line ends. Returns the empty text,
// or "kan <name> niet lezen (...)".
std::string ReadFileText(const std::filesystem::path& path, std::size_t maxLines, std::string_view name,
                         std::string& text);

// The SHA-256 of a file's bytes (comp.trie's, the value comp.trie.sha256 holds) as 64 lower-case
// hex digits; nothing when it cannot be read.
std::optional<std::string> FileSha256(const std::filesystem::path& path);

// The prepared game of the first turns of state that have a rack, in state's letter table;
// sha256 left empty (PreparedGameText seals it). Empty turns when the first turn has no rack.
PreparedGame PrepareGame(const GameState& state, std::string title, const CalendarDate& date,
                         std::string wordListSha256);

// The file's text with LF line ends, its seal computed and also stored into game.sha256.
std::string PreparedGameText(PreparedGame& game);

// Reads the text of a prepared game. Returns the empty text, or the message to show: "<name> is
// gewijzigd na het maken" when the seal does not match, "<name> is beschadigd: ..." for anything
// else; game is left as it was then.
std::string ParsePreparedGameText(std::string_view text, std::string_view name, PreparedGame& game);

// Reads the file at path, messages naming it name. The same results, and "kan <name> niet lezen
// (...)" when the file cannot be read.
std::string ReadPreparedGameFile(const std::filesystem::path& path, std::string_view name, PreparedGame& game);

// Writes the file's text (CR LF) in place of path, whole or not at all. Returns 0 or the error code.
int WritePreparedGameFile(const std::filesystem::path& path, PreparedGame& game);

// Makes state the prepared game with every turn laid: turnCount the prepared turns, its letter
// table, racks in settings' blank symbol, analysed as loading a game analyses it. The word list
// is the one given.
void LayPreparedGame(const PreparedGame& game, const Settings& settings, std::shared_ptr<const WordList> wordList,
                     GameState& state);

}  // namespace rasterbok
