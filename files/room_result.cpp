/*
 * Builds, parses and stores a room's result: three lines of its own, then a complete players text
 * made and read by the players file's functions. Parsing walks the text with one shared position,
 * so the lines must be taken in order; what remains after the third goes to ParsePlayersText. Both
 * directions hold the club and the hash to the same two checks.
 */
#include "files/room_result.h"

#include <algorithm>
#include <cerrno>
#include <charconv>

#include "files/file_output.h"
#include "files/players_file.h"
#include "files/prepared_game.h"

namespace rasterbok {
namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
// The blank belongs to the key, so the value starts right after the key's size.
constexpr std::string_view ClubKey = "club ";
constexpr std::string_view GameKey = "partij ";

// The line that starts at at and the position after its LF (the text's end when it has none).
std::string_view LineAt(std::string_view text, std::size_t& at) {
  // Without an LF, find gives npos, the largest size, and min makes it the text's end. At the end
  // of the text the line comes out empty, so a missing line fails its caller's check.
  const std::size_t end = std::min(text.find('\n', at), text.size());
  std::string_view line = text.substr(at, end - at);
  if (line.ends_with('\r')) line.remove_suffix(1);
  at = std::min(end + 1, text.size());
  return line;
}

// The line of the file where the players file begins.
constexpr long long PlayersStartLine = 4;

// A fault of the players part, "regel N: ...", with N counted in the whole file.
std::string InFileLines(std::string fault, long long linesBefore) {
  // With three lines before the players part, "regel 2: x" becomes "regel 5: x". A fault without a
  // plain number between "regel " and the colon is passed on unchanged.
  constexpr std::string_view Line = "regel ";
  if (!fault.starts_with(Line)) return fault;
  const std::size_t end = fault.find(':');
  if (end == std::string::npos) return fault;
  long long number = 0;
  const auto [stop, error] = std::from_chars(fault.data() + Line.size(), fault.data() + end, number);
  if (error != std::errc() || stop != fault.data() + end) return fault;
  return std::string(Line) + std::to_string(number + linesBefore) + fault.substr(end);
}

}  // namespace

std::filesystem::path RoomResultPath(const std::filesystem::path& preparedGame, std::string_view club) {
  std::string name = FileNameText(preparedGame.stem()) + "_";
  // Goes byte by byte; the bytes of a multi-byte UTF-8 character are never ASCII, so accented
  // letters stay whole.
  for (char c : club) name += std::string_view("/\\:*?\"<>|").find(c) == std::string_view::npos ? c : '_';
  return preparedGame.parent_path() / PathOfFileNameText(name + RoomResultExtension);
}

std::string RoomResultText(const RoomResult& result, int turnCount) {
  return std::string(RoomResultHeader) + "\n" + std::string(ClubKey) + result.club + "\n" + std::string(GameKey) +
         result.gameSha256 + "\n" + PlayersFileText(result.players, turnCount);
}

std::string ParseRoomResultText(std::string_view text, std::string_view name, RoomResult& result) {
  const std::string damaged = std::string(name) + " is beschadigd: ";
  if (text.starts_with(ByteOrderMark)) text.remove_prefix(ByteOrderMark.size());
  std::size_t at = 0;
  if (LineAt(text, at) != RoomResultHeader) return damaged + "geen uitslag van een zaal van dit programma";
  // Filled step by step and moved into result only after the last check, so a fault halfway leaves
  // the caller's record alone.
  RoomResult read;
  const std::string_view club = LineAt(text, at);
  if (!club.starts_with(ClubKey) || !IsValidPlayerName(club.substr(ClubKey.size()))) {
    return damaged + "regel 2: \"club\" en de naam van de club verwacht";
  }
  read.club = std::string(club.substr(ClubKey.size()));
  const std::string_view game = LineAt(text, at);
  if (!game.starts_with(GameKey) || !IsSha256Text(game.substr(GameKey.size()))) {
    return damaged + "regel 3: \"partij\" en 64 hexadecimale cijfers verwacht";
  }
  read.gameSha256 = std::string(game.substr(GameKey.size()));
  if (std::string fault = ParsePlayersText(text.substr(at), read.players); !fault.empty()) {
    return damaged + InFileLines(std::move(fault), PlayersStartLine - 1);
  }
  result = std::move(read);
  return {};
}

std::string ReadRoomResultFile(const std::filesystem::path& path, std::string_view name, RoomResult& result) {
  std::string text;
  if (std::string message = ReadFileText(path, MaxPlayers + 6, name, text); !message.empty()) return message;
  return ParseRoomResultText(text, name, result);
}

int WriteRoomResultFile(const std::filesystem::path& path, const RoomResult& result, int turnCount) {
  if (!IsValidPlayerName(result.club) || !IsSha256Text(result.gameSha256)) return EINVAL;
  std::string players;
  // Called for its verdict on the players only: the bytes it makes are dropped, and RoomResultText
  // builds the text that is written.
  if (const int failure = PlayersFileBytes(result.players, turnCount, players); failure != 0) return failure;
  return ReplaceTextFile(path, RoomResultText(result, turnCount));
}

}  // namespace rasterbok
