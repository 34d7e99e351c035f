#include "files/recovery_copy.h"

#include <charconv>

#include "files/failure_reason.h"
#include "files/file_output.h"
#include "files/game_file.h"
#include "files/native_file.h"
#include "files/players_file.h"

namespace rasterbok {
namespace {

constexpr std::string_view PathKey = "partij\t";
constexpr std::string_view TurnsKey = "beurten\t";
constexpr std::size_t MaxRecordBytes = std::size_t{256} << 20;

// The next line of text from position at (LF ended, a CR before it dropped); at moves past it.
std::optional<std::string_view> NextLine(std::string_view text, std::size_t& at) {
  if (at >= text.size()) return std::nullopt;
  const std::size_t end = text.find('\n', at);
  std::string_view line = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
  at = end == std::string_view::npos ? text.size() : end + 1;
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

}  // namespace

std::string RecoveryPlayersText(const RecoveryRecord& record) {
  const bool pathFits = record.gamePath.find_first_of("\r\n") == std::string::npos;
  std::string text = std::string(RecoveryHeader) + "\n";
  text += std::string(PathKey) + (pathFits ? record.gamePath : std::string()) + "\n";
  text += std::string(TurnsKey) + std::to_string(record.turnCount) + "\n";
  text += PlayersFileText(record.players, record.turnCount);
  return text;
}

std::optional<RecoveryRecord> ParseRecoveryPlayersText(std::string_view text) {
  std::size_t at = 0;
  const std::optional<std::string_view> header = NextLine(text, at);
  const std::optional<std::string_view> path = NextLine(text, at);
  const std::optional<std::string_view> turns = NextLine(text, at);
  if (!header || *header != RecoveryHeader || !path || !path->starts_with(PathKey) || !turns ||
      !turns->starts_with(TurnsKey)) {
    return std::nullopt;
  }
  RecoveryRecord record;
  record.gamePath = std::string(path->substr(PathKey.size()));
  const std::string_view digits = turns->substr(TurnsKey.size());
  const auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), record.turnCount);
  if (error != std::errc() || stop != digits.data() + digits.size() || record.turnCount < 0) return std::nullopt;
  if (!ParsePlayersText(text.substr(at), record.players).empty()) return std::nullopt;
  return record;
}

std::vector<FileSetItem> RecoveryCopyFiles(const std::filesystem::path& folder, const GameState& game,
                                           const Settings& settings, const RecoveryRecord& record) {
  return {{folder / RecoveryGameFile, TextModeBytes(GameText(game, settings, {}))},
          {folder / RecoveryPlayersFile, TextModeBytes(RecoveryPlayersText(record))}};
}

bool RecoveryCopyExists(const std::filesystem::path& folder) {
  std::error_code ignored;
  return std::filesystem::is_regular_file(folder / RecoveryGameFile, ignored) &&
         std::filesystem::is_regular_file(folder / RecoveryPlayersFile, ignored);
}

std::optional<RecoveryRecord> ReadRecoveryRecord(const std::filesystem::path& folder) {
  // A byte more than a record may hold tells a file that is too large.
  std::string text;
  if (ReadRegularFile(folder / RecoveryPlayersFile, MaxRecordBytes + 1, text) != 0 || text.size() > MaxRecordBytes) {
    return std::nullopt;
  }
  return ParseRecoveryPlayersText(text);
}

void RemoveRecoveryCopy(const std::filesystem::path& folder) {
  std::error_code ignored;
  std::filesystem::remove(folder / RecoveryGameFile, ignored);
  std::filesystem::remove(folder / RecoveryPlayersFile, ignored);
}

std::string RecoveryFailureText(int error) { return "Kan de herstelkopie niet bewaren: " + FailureReason(error); }

std::string RecoveryQuestion(int recordedTurns, int runningTurns) {
  std::string question;
  if (recordedTurns > runningTurns) {
    question = "De vorige partij telt " + std::to_string(recordedTurns) + " beurten; dit programma toont er " +
               std::to_string(runningTurns) + ". Start het met /beurt" + std::to_string(recordedTurns) +
               " om ze alle te zien.\n\n";
  }
  return question + "De vorige partij werd niet afgesloten. Wenst U ze terug te halen?";
}

}  // namespace rasterbok
