// The recovery copy: the game and the answers of the evening written to the program folder after
// every change, so that a crash or a power cut loses nothing. A run that ends through the closing
// question removes it; finding it at start-up means the last run did not end that way.
//
//   herstel.txt      the game as a game file
//   herstel.spelers  "Rasterbok herstel 1", "partij" TAB the game's own path (empty when it was
//                    never loaded or saved), "beurten" TAB the number of turns, then the players
//                    file as it would be saved beside the game
#pragma once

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

// Whether the copy is there to be offered: both files exist.
bool RecoveryCopyExists(const std::filesystem::path& folder);
// Reads herstel.spelers; nothing when it is missing or unreadable.
std::optional<RecoveryRecord> ReadRecoveryRecord(const std::filesystem::path& folder);
// Takes the copy away (the end of a run through the closing question).
void RemoveRecoveryCopy(const std::filesystem::path& folder);

// "Kan de herstelkopie niet bewaren: <reden>" for the error number of a failed write of the copy.
std::string RecoveryFailureText(int error);

// The start-up question; it names the turns the running program cannot show first.
std::string RecoveryQuestion(int recordedTurns, int runningTurns);

}  // namespace rasterbok
