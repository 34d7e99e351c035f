/*
 * Carries a game played in several rooms through three steps: preparing it from a saved game,
 * recording one room's answers, and merging the rooms into rankings. Two checksums hold the steps
 * together. The prepared game's own is copied into each room result and compared at the merge, and
 * the word list's is stored at preparation and compared with the list in use at the merge.
 * Commands check their input before writing, so refused input leaves no new output file.
 */
#include "tools/cli/simultaneous_commands.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/file_output.h"
#include "files/players_file.h"
#include "files/prepared_game.h"
#include "files/result_page.h"
#include "files/room_result.h"
#include "session/merged_ranking.h"
#include "tools/cli/game_check.h"
#include "tools/cli/session.h"
#include "tools/cli/text_path.h"
#include "tools/cli/word_list_file.h"

namespace rasterbok::cli {
namespace {

bool ReadPrepared(const std::string& path, PreparedGame& game, Streams& streams) {
  const std::string message = ReadPreparedGameFile(PathFromText(path), path, game);
  if (message.empty()) return true;
  Fail(streams, message);
  return false;
}

// The SHA-256 of the word list the command works with; nothing after a message.
std::optional<std::string> WordListChecksum(const CommandLine& c, const Environment& environment, Streams& streams) {
  const std::filesystem::path path = WordListPath(c.engine, environment);
  std::optional<std::string> checksum = FileSha256(path);
  if (!checksum) Fail(streams, "kan de woordenlijst " + TextFromPath(path) + " niet lezen");
  return checksum;
}

// The rooms' results, each of the game sealed gameSha256 and of its own club; false after a
// message for the first that is not.
bool ReadRooms(const std::vector<std::string>& paths, const std::string& gameSha256, std::vector<RoomResult>& rooms,
               Streams& streams) {
  // Files are checked in the order given and the first fault stops the reading. The rooms read
  // until then stay in the vector, so the caller must not use it after false.
  for (const std::string& path : paths) {
    RoomResult room;
    if (const std::string message = ReadRoomResultFile(PathFromText(path), path, room); !message.empty()) {
      Fail(streams, message);
      return false;
    }
    if (room.gameSha256 != gameSha256) {
      Fail(streams, path + " hoort bij een andere partij");
      return false;
    }
    // Each accepted path adds exactly one room, so rooms and paths share their indexes. If the
    // third file repeats the club of the first, the match is at index 0 and the message names
    // paths[0].
    const auto same = std::find_if(rooms.begin(), rooms.end(), [&room](const RoomResult& r) { return r.club == room.club; });
    if (same != rooms.end()) {
      Fail(streams, path + ": de club " + room.club + " staat al in " + paths[static_cast<std::size_t>(same - rooms.begin())]);
      return false;
    }
    rooms.push_back(std::move(room));
  }
  return true;
}

// Serves the overall ranking and those of the clubs: in both, e.player is an index into the merged
// players. The club name takes two steps, from player to club number and from there to the name.
// The rank printed is the entry's own, so it is the rank within the ranking passed in.
void PrintRanking(std::FILE* out, const MergedRanking& merged, const std::vector<RankingEntry>& ranking) {
  for (const RankingEntry& e : ranking) {
    const std::string& club = merged.clubs.names[merged.clubs.ofPlayer[e.player]];
    std::fprintf(out, "%d\t%s\t%s\t%lld\t%lld\t%s\t%d\n", e.rank, merged.players[e.player].name.c_str(), club.c_str(),
                 e.total, e.difference, e.Percentage().c_str(), e.tops);
  }
}

}  // namespace

int RunPrepare(const CommandLine& c, const Environment& environment, Streams& streams) {
  std::unique_ptr<Session> session = OpenGame(c, environment, streams);
  if (!session) return ExitFailure;
  // Unread lines and refused turns are collected first, so the user sees the faults of both kinds
  // in one run. A single fault is enough to refuse the game.
  std::vector<std::string> faults = UnreadTurnReports(*session);
  for (std::string& refused : RefusedTurns(session->state, session->settings)) faults.push_back(std::move(refused));
  if (!faults.empty()) {
    for (const std::string& fault : faults) Fail(streams, fault);
    return Fail(streams, c.operands[0] + " wordt geen simultaanpartij");
  }
  if (!GameHasTurns(session->state)) return Fail(streams, c.operands[0] + " heeft geen beurt");
  // Stored in the prepared game, so that the merge can tell whether it works with the same list.
  const std::optional<std::string> checksum = WordListChecksum(c, environment, streams);
  if (!checksum) return ExitFailure;
  // The title and the date are dereferenced without a test: the command line must hold a title and
  // a valid date before this is called.
  PreparedGame game = PrepareGame(session->state, *c.title, *ParseCalendarDate(c.preparedDate), *checksum);
  if (!CreateOutputFolder(PathFromText(*c.draw.outputPath), streams)) return ExitFailure;
  if (const int error = WritePreparedGameFile(PathFromText(*c.draw.outputPath), game); error != 0) {
    return Fail(streams, "kan " + *c.draw.outputPath + " niet schrijven (" + ErrorText(error) + ")");
  }
  return ExitSuccess;
}

// Opens no session and no word list: the prepared game supplies its checksum and turn count, and
// the answers are recorded here without being judged.
int RunRoomResult(const CommandLine& c, Streams& streams) {
  PreparedGame game;
  if (!ReadPrepared(c.operands[0], game, streams)) return ExitFailure;
  RoomResult room{*c.club, game.sha256, {}};
  // There is no game state to ask, so true stands where other callers pass GameHasTurns; preparing
  // refuses a game without turns. The players are read straight into the room.
  if (const PlayersFileRead read = ReadPlayersFile(PathFromText(c.operands[1]), room.players, true);
      !read.message.empty()) {
    return Fail(streams, read.message);
  }
  if (!CreateOutputFolder(PathFromText(*c.draw.outputPath), streams)) return ExitFailure;
  const int turnCount = static_cast<int>(game.turns.size());
  if (const int error = WriteRoomResultFile(PathFromText(*c.draw.outputPath), room, turnCount); error != 0) {
    return Fail(streams, "kan " + *c.draw.outputPath + " niet schrijven (" + ErrorText(error) + ")");
  }
  return ExitSuccess;
}

int RunMerge(const CommandLine& c, const Environment& environment, Streams& streams) {
  PreparedGame game;
  if (!ReadPrepared(c.operands[0], game, streams)) return ExitFailure;
  std::vector<RoomResult> rooms;
  // The first operand is the prepared game, the rest are room results. They are checked before the
  // session is opened, so a wrong file is reported without loading the word list.
  if (!ReadRooms({c.operands.begin() + 1, c.operands.end()}, game.sha256, rooms, streams)) return ExitFailure;
  std::unique_ptr<Session> session = OpenSession(c, environment, streams);
  if (!session) return ExitFailure;
  const std::optional<std::string> checksum = WordListChecksum(c, environment, streams);
  if (!checksum) return ExitFailure;
  // The merge uses the word list opened here, so its file must have the same checksum as the one
  // the game was prepared with. Otherwise answers could be judged by other words.
  if (*checksum != game.wordListSha256) {
    return Fail(streams, c.operands[0] + " is gemaakt met een andere woordenlijst dan " +
                             TextFromPath(WordListPath(c.engine, environment)));
  }
  // The prepared game is laid out in a state of its own. The session lends only its settings and
  // word list; its own game stays the fresh one.
  auto played = std::make_unique<GameState>();
  LayPreparedGame(game, session->settings, session->state.wordList, *played);
  const MergedRanking merged = MergeRooms(*played, session->settings, rooms);
  // As the page comes first, a failure to write it leaves the results stream without a ranking.
  if (c.draw.outputPath) {
    if (!CreateOutputFolder(PathFromText(*c.draw.outputPath), streams)) return ExitFailure;
    const std::string page =
        MergedResultPageText(merged.players, merged.results, merged.ranking, merged.clubs, {game.title, game.date});
    if (const int error = ReplaceTextFile(PathFromText(*c.draw.outputPath), page); error != 0) {
      return Fail(streams, "kan " + *c.draw.outputPath + " niet schrijven (" + ErrorText(error) + ")");
    }
  }
  PrintRanking(streams.results, merged, merged.ranking);
  // The overall ranking is followed by one block per club, each after an empty line: three clubs
  // give four blocks.
  for (const std::vector<RankingEntry>& club : merged.clubs.rankings) {
    std::fputs("\n", streams.results);
    PrintRanking(streams.results, merged, club);
  }
  return ExitSuccess;
}

}  // namespace rasterbok::cli
