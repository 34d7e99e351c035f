#include "files/recovery_copy.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>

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
constexpr std::size_t RecordHeaderLines = 3;
// The game file ends in two empty lines and the board, a line of three characters a square.
constexpr std::size_t BoardLineLength = 3 * BoardSize;
constexpr std::size_t GameTextTailLines = 2 + BoardSize;
constexpr int MaxKeptAsideTries = 100;

// The next line of text from position at (LF ended, a CR before it dropped); at moves past it.
std::optional<std::string_view> NextLine(std::string_view text, std::size_t& at) {
  if (at >= text.size()) return std::nullopt;
  const std::size_t end = text.find('\n', at);
  std::string_view line = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
  at = end == std::string_view::npos ? text.size() : end + 1;
  if (line.ends_with('\r')) line.remove_suffix(1);
  return line;
}

// Reads a file of the copy whole; a byte more than a copy may hold tells one that is too large.
int ReadCopyFile(const std::filesystem::path& path, std::string& text) {
  if (const int failure = ReadRegularFile(path, MaxRecordBytes + 1, text); failure != 0) return failure;
  return text.size() > MaxRecordBytes ? EFBIG : 0;
}

// The text up to and with its last line end: a line cut off is no line.
std::string_view WholeLines(std::string_view text) {
  const std::size_t end = text.rfind('\n');
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

// Whether the text ends as the game file's writer ends it: two empty lines, then the board.
bool EndsWithBoard(std::string_view text) {
  if (!text.ends_with('\n')) return false;
  const std::vector<std::string> lines = SplitTextLines(text, text.size());
  if (lines.size() < GameTextTailLines) return false;
  const auto tail = lines.end() - static_cast<std::ptrdiff_t>(GameTextTailLines);
  return tail[0].empty() && tail[1].empty() &&
         std::all_of(tail + 2, lines.end(), [](const std::string& line) { return line.size() == BoardLineLength; });
}

void ReadGamePart(const std::filesystem::path& folder, const Settings& settings, RecoveryCopyRead& copy) {
  std::string text;
  if (const int failure = ReadCopyFile(folder / RecoveryGameFile, text); failure != 0) {
    copy.damage.push_back({RecoveryGameFile, FailureReason(failure)});
    return;
  }
  std::string fault;
  if (!EndsWithBoard(text)) {
    fault = "het bestand is afgebroken (het bord aan het einde ontbreekt)";
    text = std::string(WholeLines(text));
  }
  // The turns as loading reads them, all of them: the running program may show fewer.
  GameState game;
  game.turnCount = MaxTurns;
  if (const std::vector<int> unread = ReadGameLines(game, settings, SplitTextLines(text, MaxTurns)); !unread.empty()) {
    std::string turns = UnreadTurnsText(unread);  // "Beurt 3, 7: regel niet gelezen", here within a sentence
    turns[0] = 'b';
    fault = fault.empty() ? turns : fault + "; " + turns;
  }
  if (!fault.empty()) copy.damage.push_back({RecoveryGameFile, std::move(fault)});
  copy.gameTurns = static_cast<int>(std::count_if(game.turns.begin(), game.turns.end(),
                                                  [](const Turn& turn) { return turn.rack.size() == RackSize; }));
  copy.gameText = std::move(text);
}

// The players file's own fault names its lines from its first one; here they follow the record's.
std::string RenumberedFault(const std::string& fault) {
  constexpr std::string_view Line = "regel ";
  if (!fault.starts_with(Line)) return fault;
  std::size_t number = 0;
  const char* digits = fault.data() + Line.size();
  const auto [stop, error] = std::from_chars(digits, fault.data() + fault.size(), number);
  if (error != std::errc() || stop == digits) return fault;
  return std::string(Line) + std::to_string(number + RecordHeaderLines) + std::string(stop);
}

// The players of a damaged players part whose lines are whole and valid: the longest run of
// lines from the first that reads as a players file once closed. Whether a run reads only gets
// worse as it grows, so the run is found by halving.
std::vector<Player> PlayersBeforeTheDamage(std::string_view part) {
  const std::vector<std::string> lines = SplitTextLines(WholeLines(part), MaxPlayers + 2);
  const auto readsWith = [&lines](std::size_t count, std::vector<Player>& players) {
    std::string text = std::string(PlayersFileHeader) + "\n";
    for (std::size_t i = 1; i <= count; ++i) text += lines[i] + "\n";
    text += "einde " + std::to_string(count) + "\n";
    return ParsePlayersText(text, players).empty();
  };
  if (lines.empty() || lines[0] != PlayersFileHeader) return {};
  std::size_t good = 0;
  std::size_t bad = lines.size();  // lines.size() - 1 player lines at most
  while (bad - good > 1) {
    const std::size_t middle = good + (bad - good) / 2;
    std::vector<Player> ignored;
    (readsWith(middle, ignored) ? good : bad) = middle;
  }
  std::vector<Player> players;
  readsWith(good, players);
  return players;
}

// The record in the text of herstel.spelers, and what is wrong with it (empty when nothing). A
// record comes back when its first three lines are whole, with the players read whole or, when
// the players part is damaged, those before the damage.
struct RecordRead {
  std::optional<RecoveryRecord> record;
  std::string fault;
};

RecordRead ReadRecordText(std::string_view text) {
  std::size_t at = 0;
  const std::optional<std::string_view> header = NextLine(text, at);
  if (!header || *header != RecoveryHeader) {
    return {std::nullopt, std::string("geen herstelkopie (de eerste regel is niet \"") + RecoveryHeader + "\")"};
  }
  const std::string_view whole = WholeLines(text);
  const std::optional<std::string_view> path = NextLine(whole, at);
  const std::optional<std::string_view> turns = NextLine(whole, at);
  if (!turns) return {std::nullopt, "het bestand is afgebroken (de regel \"einde\" ontbreekt)"};
  if (!path->starts_with(PathKey)) return {std::nullopt, "regel 2: geen regel \"partij\""};
  RecoveryRecord record;
  const std::string_view digits = turns->substr(std::min(TurnsKey.size(), turns->size()));
  const auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), record.turnCount);
  if (!turns->starts_with(TurnsKey) || error != std::errc() || stop != digits.data() + digits.size() ||
      record.turnCount < 0) {
    return {std::nullopt, "regel 3: geen geldig aantal beurten"};
  }
  record.gamePath = std::string(path->substr(PathKey.size()));
  const std::string_view part = text.substr(at);
  std::string fault = ParsePlayersText(part, record.players);
  if (!fault.empty()) {
    fault = RenumberedFault(fault);
    record.players = PlayersBeforeTheDamage(part);
  }
  return {std::move(record), std::move(fault)};
}

void ReadPlayersPart(const std::filesystem::path& folder, RecoveryCopyRead& copy) {
  std::string text;
  if (const int failure = ReadCopyFile(folder / RecoveryPlayersFile, text); failure != 0) {
    copy.damage.push_back({RecoveryPlayersFile, FailureReason(failure)});
    return;
  }
  RecordRead read = ReadRecordText(text);
  if (!read.fault.empty()) copy.damage.push_back({RecoveryPlayersFile, std::move(read.fault)});
  copy.record = std::move(read.record);
}

std::string Plural(int count, const char* one, const char* more) {
  return std::to_string(count) + " " + (count == 1 ? one : more);
}

std::string StampText(const std::tm& time) {
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", time.tm_year + 1900, time.tm_mon + 1, time.tm_mday,
                time.tm_hour, time.tm_min, time.tm_sec);
  return stamp;
}

bool NameTaken(const std::filesystem::path& path) {
  std::error_code ignored;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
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
  RecordRead read = ReadRecordText(text);
  if (!read.fault.empty()) return std::nullopt;
  return std::move(read.record);
}

std::vector<FileSetItem> RecoveryCopyFiles(const std::filesystem::path& folder, const GameState& game,
                                           const Settings& settings, const RecoveryRecord& record) {
  return {{folder / RecoveryGameFile, TextModeBytes(GameText(game, settings, {}))},
          {folder / RecoveryPlayersFile, TextModeBytes(RecoveryPlayersText(record))}};
}

bool RecoveryCopyExists(const std::filesystem::path& folder) {
  return NameTaken(folder / RecoveryGameFile) && NameTaken(folder / RecoveryPlayersFile);
}

RecoveryCopyRead ReadRecoveryCopy(const std::filesystem::path& folder, const Settings& settings) {
  RecoveryCopyRead copy;
  ReadGamePart(folder, settings, copy);
  ReadPlayersPart(folder, copy);
  return copy;
}

KeptAside KeepRecoveryCopyAside(const std::filesystem::path& folder, const std::tm& localTime) {
  const std::string stem = "herstel-" + StampText(localTime);
  KeptAside kept;
  // Never over another copy kept aside: the names are checked first, and a second program with
  // this folder is kept from starting alongside.
  for (int attempt = 1; attempt <= MaxKeptAsideTries; ++attempt) {
    const std::string name = attempt == 1 ? stem : stem + "-" + std::to_string(attempt);
    kept.gameFile = folder / (name + ".txt");
    kept.playersFile = folder / (name + ".spelers");
    if (!NameTaken(kept.gameFile) && !NameTaken(kept.playersFile)) break;
    if (attempt == MaxKeptAsideTries) return {EEXIST, {}, {}};
  }
  std::error_code error;
  std::filesystem::rename(folder / RecoveryGameFile, kept.gameFile, error);
  if (error) return {error.value(), {}, {}};
  std::filesystem::rename(folder / RecoveryPlayersFile, kept.playersFile, error);
  if (error) {
    // The pair stays together where it was.
    std::error_code ignored;
    std::filesystem::rename(kept.gameFile, folder / RecoveryGameFile, ignored);
    return {error.value(), {}, {}};
  }
  return kept;
}

std::string RecoveryDamageText(const RecoveryCopyRead& copy, const KeptAside& kept) {
  std::string text;
  for (const RecoveryDamage& damage : copy.damage) {
    if (!text.empty()) text += "\n\n";
    text += "Kan " + damage.fileName + " niet lezen: " + damage.reason + ".";
    if (kept.error == 0) {
      const std::filesystem::path& place = damage.fileName == RecoveryGameFile ? kept.gameFile : kept.playersFile;
      text += " De kopie staat in " + FileNameText(place) + ".";
    }
  }
  if (kept.error != 0) {
    text += "\n\nKan de kopie niet opzij zetten: " + FailureReason(kept.error) +
            ". Ze blijft staan; in deze sessie wordt geen herstelkopie bewaard.";
  }
  return text;
}

std::optional<RecoveryRecord> ReadRecoveryRecord(const std::filesystem::path& folder) {
  std::string text;
  if (ReadCopyFile(folder / RecoveryPlayersFile, text) != 0) return std::nullopt;
  return ParseRecoveryPlayersText(text);
}

void RemoveRecoveryCopy(const std::filesystem::path& folder) {
  std::error_code ignored;
  std::filesystem::remove(folder / RecoveryGameFile, ignored);
  std::filesystem::remove(folder / RecoveryPlayersFile, ignored);
}

std::string RecoveryFailureText(int error) { return "Kan de herstelkopie niet bewaren: " + FailureReason(error); }

std::string RecoveryQuestion(const RecoveryCopyRead& copy, int runningTurns) {
  // Without its record the copy's length is that of its game.
  const int recordedTurns = copy.record ? copy.record->turnCount : copy.gameTurns;
  const bool named = copy.record && !copy.record->gamePath.empty();
  const std::string name = named ? FileNameText(std::filesystem::path(copy.record->gamePath).stem()) : "nieuwe partij";
  const int players = copy.record ? static_cast<int>(copy.record->players.size()) : 0;
  std::string question;
  if (recordedTurns > runningTurns) {
    question = "De vorige partij telt " + std::to_string(recordedTurns) + " beurten; dit programma toont er " +
               std::to_string(runningTurns) + ". Start het met /beurt" + std::to_string(recordedTurns) +
               " om ze alle te zien.\n\n";
  }
  return question + "De vorige partij (" + name + ", " + Plural(copy.gameTurns, "beurt", "beurten") + ", " +
         Plural(players, "speler", "spelers") + ") werd niet afgesloten. Wenst U ze terug te halen?";
}

}  // namespace rasterbok
