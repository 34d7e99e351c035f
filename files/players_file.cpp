/*
 * Converts players and their answers to and from a text with a header, one tab-separated line per
 * player and a closing line with their number. Reading goes through ParseLines, for a file and for
 * a text in memory alike, and hands over the players only after that closing line has been
 * checked. Writing first checks the names and answers against the rules that reading applies, then
 * replaces the file as a set of one. Faults in the text come back as Dutch messages, and an empty
 * message means none was found.
 */
#include "files/players_file.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <set>

#include "engine/game_state.h"
#include "engine/utf8.h"
#include "files/failure_reason.h"
#include "files/file_output.h"
#include "files/file_set.h"

namespace rasterbok {
namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view EndPrefix = "einde ";

// Whether text is well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
bool IsUtf8(std::string_view text) { return IsValidUtf8(text); }

// C0 controls, DEL, and the C1 controls (U+0080..U+009F, "\xC2\x80".."\xC2\x9F" in UTF-8).
bool HasControlCharacter(std::string_view text) {
  // Meant for text already known to be UTF-8, where a byte after 0xC2 is at least 0x80; only the
  // upper bound needs a test. U+0085 (C2 85) is caught and U+00A0 (C2 A0) is not.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x20 || byte == 0x7F) return true;
    if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F) return true;
  }
  return false;
}

// Empty cells are kept, because a cell's position tells which turn it belongs to: "Jan", tab, tab,
// "x" gives three cells, with nothing for the first turn.
std::vector<std::string_view> SplitCells(std::string_view line) {
  std::vector<std::string_view> cells;
  for (;;) {
    const std::size_t tab = line.find('\t');
    cells.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return cells;
    line.remove_prefix(tab + 1);
  }
}

std::string LineFault(std::size_t lineNumber, const std::string& what) {
  return "regel " + std::to_string(lineNumber) + ": " + what;
}

// One player line; the empty text or what is wrong with it.
std::string ReadPlayerLine(std::string_view line, std::size_t lineNumber, Player& player) {
  if (!IsUtf8(line)) return LineFault(lineNumber, "geen geldige UTF-8-tekst");
  const std::vector<std::string_view> cells = SplitCells(line);
  if (!IsValidPlayerName(cells.front())) return LineFault(lineNumber, "geen geldige naam");
  if (cells.size() - 1 > static_cast<std::size_t>(MaxTurns)) {
    return LineFault(lineNumber, "meer dan " + std::to_string(MaxTurns) + " beurten");
  }
  player.name = std::string(cells.front());
  // Cell i holds the answer for turn i - 1, counted from 0. Empty answers at the end are dropped
  // afterwards, since PlayersFileText fills short rows with empty cells: one answer in a game of
  // three turns is written with two empty cells and read back as one answer.
  for (std::size_t i = 1; i < cells.size(); ++i) {
    if (HasControlCharacter(cells[i])) return LineFault(lineNumber, "ongeldig teken in een antwoord");
    player.answers.emplace_back(cells[i]);
  }
  while (!player.answers.empty() && player.answers.back().empty()) player.answers.pop_back();
  return {};
}

// The N of "einde N", or -1 when line is no such line.
long long EndCount(std::string_view line) {
  if (!line.starts_with(EndPrefix)) return -1;
  const std::string_view digits = line.substr(EndPrefix.size());
  long long count = -1;
  const auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
  // "einde 12" gives 12, while "einde ", "einde -0", "einde 12x" and a number too large for long
  // long give -1. Such a line is then read as a player's line.
  if (digits.empty() || digits[0] == '-' || digits[0] == '+' || error != std::errc() ||
      stop != digits.data() + digits.size()) {
    return -1;
  }
  return count;
}

std::string ParseLines(std::vector<std::string>& lines, std::vector<Player>& players, bool gameHasTurns) {
  // Some editors put a byte order mark before the text; without its removal the header would not
  // match.
  if (!lines.empty() && lines[0].starts_with(ByteOrderMark)) lines[0].erase(0, ByteOrderMark.size());
  if (lines.empty() || lines[0] != PlayersFileHeader) {
    return std::string("geen spelersbestand (de eerste regel is niet \"") + PlayersFileHeader + "\")";
  }
  std::vector<Player> read;
  std::set<std::string> names;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    // Tested before the limit on players, so a file with exactly MaxPlayers of them can still
    // reach its closing line.
    if (const long long count = EndCount(line); count >= 0) {
      if (i + 1 != lines.size()) return LineFault(i + 1, "tekst na de regel \"einde\"");
      if (count != static_cast<long long>(read.size())) {
        return "het bestand is onvolledig (\"einde " + std::to_string(count) + "\" maar " +
               std::to_string(read.size()) + " spelers)";
      }
      // The caller's list is replaced only here; each fault returns earlier and leaves it as it
      // was.
      players = std::move(read);
      return {};
    }
    if (read.size() == MaxPlayers) return "meer dan " + std::to_string(MaxPlayers) + " spelers";
    // PlayersFileText writes at least one tab per player when the game has turns, even if nobody
    // answered. A line without one therefore suggests that the separators were lost, for example
    // to spaces, and would make the answers part of the name.
    if (gameHasTurns && line.find('\t') == std::string::npos) {
      return LineFault(i + 1, "geen tab; de naam en de antwoorden worden gescheiden door een tab");
    }
    Player player;
    if (std::string fault = ReadPlayerLine(line, i + 1, player); !fault.empty()) return fault;
    // Names are compared byte for byte, so two that differ only in case are both accepted.
    if (!names.insert(player.name).second) return LineFault(i + 1, "de naam " + player.name + " staat er al");
    read.push_back(std::move(player));
  }
  return "het bestand is afgebroken (de regel \"einde\" ontbreekt)";
}

std::string FileMessage(const std::filesystem::path& path, const std::string& what) {
  return "Spelersbestand " + FileNameText(path) + " niet gelezen: " + what;
}

}  // namespace

std::filesystem::path PlayersFilePath(const std::filesystem::path& gamePath) {
  std::filesystem::path path = gamePath;
  // Only the last extension is replaced: "a.b.c" keeps "a.b" and gets the extension of the players
  // file.
  path.replace_extension(PlayersFileExtension);
  return path;
}

// A name that reads as the last line would end the file early.
bool IsValidPlayerName(std::string_view name) {
  return !name.empty() && IsValidAnswerCell(name) && EndCount(name) < 0;
}

bool IsValidAnswerCell(std::string_view cell) { return IsUtf8(cell) && !HasControlCharacter(cell); }

std::string PlayersFileText(const std::vector<Player>& players, int turnCount) {
  std::string text = std::string(PlayersFileHeader) + "\n";
  for (const Player& player : players) {
    text += player.name;
    // A row has a cell for each turn, or more when the player has more answers than that; a
    // negative turnCount counts as 0.
    const std::size_t cells = std::max(player.answers.size(), static_cast<std::size_t>(std::max(turnCount, 0)));
    for (std::size_t t = 0; t < cells; ++t) {
      text += '\t';
      if (t < player.answers.size()) text += player.answers[t];
    }
    text += '\n';
  }
  text += std::string(EndPrefix) + std::to_string(players.size()) + "\n";
  return text;
}

std::string ParsePlayersText(std::string_view text, std::vector<Player>& players) {
  // A valid text has at most MaxPlayers + 2 lines: the header, the players and the closing line.
  // The number passed is one higher.
  std::vector<std::string> lines = SplitTextLines(text, MaxPlayers + 3);
  return ParseLines(lines, players, false);
}

// The first turn is looked at only when there is one; a first turn with an empty rack counts as no
// turns yet.
bool GameHasTurns(const GameState& state) { return state.turnCount > 0 && !state.turns[0].rack.empty(); }

// A fault in the contents fills only the message and leaves error at 0, so a caller has to look at
// the message to know whether the players were read.
PlayersFileRead ReadPlayersFile(const std::filesystem::path& path, std::vector<Player>& players, bool gameHasTurns) {
  std::vector<std::string> lines;
  PlayersFileRead result;
  result.error = ReadTextLines(path, MaxPlayers + 3, lines);
  if (result.error == LineTooLong) {
    result.message = FileMessage(path, "een regel is te lang");
  } else if (result.error != 0) {
    result.message = FileMessage(path, result.error == ENOENT ? std::string("het bestand bestaat niet")
                                                             : FailureReason(result.error));
  } else if (std::string fault = ParseLines(lines, players, gameHasTurns); !fault.empty()) {
    result.message = FileMessage(path, fault);
  }
  return result;
}

int PlayersFileBytes(const std::vector<Player>& players, int turnCount, std::string& bytes) {
  // A tab or line break in a name or answer would shift the cells or split the row, so the whole
  // list is refused with EINVAL before bytes is touched.
  for (const Player& player : players) {
    if (!IsValidPlayerName(player.name)) return EINVAL;
    for (const std::string& cell : player.answers) {
      if (!IsValidAnswerCell(cell)) return EINVAL;
    }
  }
  bytes = TextModeBytes(PlayersFileText(players, turnCount));
  return 0;
}

int WritePlayersFile(const std::filesystem::path& path, const std::vector<Player>& players, int turnCount,
                     const FolderLock* held) {
  FileSetItem item{path, {}};
  if (const int failure = PlayersFileBytes(players, turnCount, item.bytes); failure != 0) return failure;
  return ReplaceFileSet(std::span(&item, 1), WriteToFile, held).error;
}

PlayersFileRead LoadPlayersForGame(const std::filesystem::path& gamePath, std::vector<Player>& players,
                                   bool gameHasTurns) {
  const std::filesystem::path path = PlayersFilePath(gamePath);
  std::error_code ignored;
  // The link itself is examined and not its target, so a dangling link counts as present and goes
  // on to be read. Without a file the players stay and only their answers are cleared.
  if (!std::filesystem::exists(std::filesystem::symlink_status(path, ignored))) {
    for (Player& player : players) player.answers.clear();
    return {};
  }
  return ReadPlayersFile(path, players, gameHasTurns);
}

}  // namespace rasterbok
