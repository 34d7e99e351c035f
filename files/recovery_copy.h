// The recovery copy: the game and the answers of the evening written to the program folder after
// every change, so that a crash or a power cut loses nothing. A run that ends through the closing
// question removes it; finding it at start-up means the last run did not end that way.
//
//   herstel.txt      the game as a game file
//   herstel.spelers  "Rasterbok herstel 1", "partij" TAB the game's own path (empty when it was
//                    never loaded or saved), "beurten" TAB the number of turns, then the players
//                    file as it would be saved beside the game
//
// Neither file has a line of its own that closes it; each has an end that tells a copy cut off:
// the game file ends in the picture of the board, the players file in "einde N". A copy that
// cannot be read whole is never written over: start-up moves it aside first.
#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/answers.h"
#include "engine/game_state.h"
#include "engine/settings.h"
#include "files/file_set.h"

namespace rasterbok {

constexpr char RecoveryGameFile[] = "herstel.txt";
constexpr char RecoveryPlayersFile[] = "herstel.spelers";
constexpr char RecoveryHeader[] = "Rasterbok herstel 1";

struct RecoveryRecord {
  std::string gamePath;  // the path the file dialogs offer next
  int turnCount = 0;
  std::vector<Player> players;
};

// The text of herstel.spelers (LF line ends). A path holding a line break is left out.
std::string RecoveryPlayersText(const RecoveryRecord& record);
// Reads that text; nothing when it is not a recovery record.
std::optional<RecoveryRecord> ParseRecoveryPlayersText(std::string_view text);

// Both files of the recovery copy in folder, to be committed as one set (the window hands them to
// the platform's ReplaceFiles). The one place that makes the pair.
std::vector<FileSetItem> RecoveryCopyFiles(const std::filesystem::path& folder, const GameState& game,
                                           const Settings& settings, const RecoveryRecord& record);

// Whether the copy is there to be offered: both names exist (whatever they name).
bool RecoveryCopyExists(const std::filesystem::path& folder);

// A file of the copy that could not be read whole, and why (in the window's Dutch words).
struct RecoveryDamage {
  std::string fileName;  // RecoveryGameFile or RecoveryPlayersFile
  std::string reason;
  friend bool operator==(const RecoveryDamage&, const RecoveryDamage&) = default;
};

// What start-up found of the copy: everything that could be read, and what could not.
struct RecoveryCopyRead {
  // The text of herstel.txt up to its last whole line; nothing when it could not be read at all.
  std::optional<std::string> gameText;
  int gameTurns = 0;  // the turns with a rack in gameText
  // The record of herstel.spelers when its first three lines are whole; its players are those
  // whose lines are whole and valid, when the players part is damaged.
  std::optional<RecoveryRecord> record;
  std::vector<RecoveryDamage> damage;  // herstel.txt first
};

// Reads both files of the copy (RecoveryCopyExists true). Settings give the blank's symbol.
RecoveryCopyRead ReadRecoveryCopy(const std::filesystem::path& folder, const Settings& settings);

// Where a damaged copy went: 0 and the two new paths, or the error code of the move that failed
// (the copy then stays where it was, both files).
struct KeptAside {
  int error = 0;
  std::filesystem::path gameFile;
  std::filesystem::path playersFile;
};
// Moves both files of a damaged copy aside, unchanged, to herstel-JJJJMMDD-UUMMSS.txt and
// .spelers in the same folder (the local time given; "-2", "-3"... when the names are taken).
KeptAside KeepRecoveryCopyAside(const std::filesystem::path& folder, const std::tm& localTime);

// "Kan herstel.spelers niet lezen: <reden>. De kopie staat in <map>/herstel-....spelers." for
// each damaged file, a paragraph each; when the copy could not be moved, that it stays where
// it is and no new copy is made in this run.
std::string RecoveryDamageText(const RecoveryCopyRead& copy, const KeptAside& kept);

// Reads herstel.spelers; nothing when it is missing or unreadable.
std::optional<RecoveryRecord> ReadRecoveryRecord(const std::filesystem::path& folder);
// Takes the copy away (the end of a run through the closing question).
void RemoveRecoveryCopy(const std::filesystem::path& folder);

// "Kan de herstelkopie niet bewaren: <reden>" for the error number of a failed write of the copy.
std::string RecoveryFailureText(int error);

// The start-up question: the game it offers back by name ("nieuwe partij" for one never saved or
// loaded), its turns and its players; first the turns the running program cannot show.
std::string RecoveryQuestion(const RecoveryCopyRead& copy, int runningTurns);

}  // namespace rasterbok
