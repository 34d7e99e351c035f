// One game as a subcommand works on it: the word list, the settings and the game state built from
// the command line, and the turn list and total field as the window would show them, filled in
// by the analysis's notifications.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/answers.h"
#include "engine/game_state.h"
#include "engine/settings.h"
#include "tools/cli/commands.h"

namespace rasterbok::cli {

struct TurnListView {
  std::vector<std::array<std::string, TurnListColumns>> rows;  // one per turn; column 0 the number from 1
  std::string total;
};

struct Session {
  Settings settings;
  GameState state;
  TurnListView turnList;
  std::vector<int> unreadTurns;  // of the game loaded: the turns whose line was not read whole
};

// The word list (--trie or the program folder's), the engine options of the --settings file,
// then the flags over them, a fresh game of --turns turns, and the notifications. nullptr after
// one message when a file cannot be used. The session must stay where it was made: the
// notifications point into it.
std::unique_ptr<Session> OpenSession(const CommandLine& commandLine, const Environment& environment,
                                     Streams& streams);

// OpenSession, then LoadGame of the first operand; nullptr after a message on failure.
std::unique_ptr<Session> OpenGame(const CommandLine& commandLine, const Environment& environment, Streams& streams);

// LoadGame; false after a message when the file cannot be read ("<path>: geen beurten gelezen"
// for a file without a turn).
bool LoadGameFile(Session& session, const std::string& path, Streams& streams);

// "Beurt N: regel niet gelezen" for every turn of the game loaded whose line was not read whole.
std::vector<std::string> UnreadTurnReports(const Session& session);

// The players of the session's game, loaded from gamePath: those of the players file beside it, none when there
// is none. False after a message when that file cannot be read.
bool ReadPlayersOfGame(const Session& session, const std::filesystem::path& gamePath, std::vector<Player>& players,
                       Streams& streams);

// Saves the game as the Save As command does for that name, with the players as "Bewaren" saves
// them (SaveGameWithPlayers; a chain of ".htm" pages replaced as one set, so a failure replaces
// no existing file). False after a message on failure.
bool SaveGameFile(Session& session, const std::string& path, bool showMore, const std::vector<Player>& players,
                  Streams& streams);
bool SaveGameFile(Session& session, const std::string& path, bool showMore, Streams& streams);

// The turn list, a line per turn with its six cells separated by tabs, then "Totaal: N".
void PrintTurnList(std::FILE* out, const TurnListView& view);

// The best-move list of the turn in progress, an entry per line as the window shows it.
void PrintBestMoves(std::FILE* out, const GameState& state, bool bestOnly);

// Every move of the turn in progress by start square, A1, B1, ..., O15: "H8: WOORD H8h 24".
void PrintSquareMoves(std::FILE* out, const GameState& state);

}  // namespace rasterbok::cli
