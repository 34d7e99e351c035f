// The result page of an evening, "<base>_uitslag.html": a heading with the game's name and date,
// the ranking, a grid of the players' words and scores by turn with the reasons of refusals as
// numbered notes under it and a legend of its colours, and each player's misses. A print style
// sheet puts the ranking on a page of its own (A4 portrait) and the grid on as few as it fits.
// ISO 8859-1 with CR LF line ends like the single page; names are UTF-8 and characters beyond
// ISO 8859-1 become numeric character references. Every text from the game or the players is
// escaped.
//
// Saving a game with players: the one function through which the program writes a game together
// with what belongs to its players.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/answers.h"
#include "engine/game_state.h"
#include "engine/ranking.h"
#include "engine/settings.h"

namespace rasterbok {

// The result page beside a page of base name base: folder / (base + "_uitslag.html").
std::filesystem::path ResultPagePath(const std::filesystem::path& folder, std::string_view baseName);

// UTF-8 text as ISO 8859-1 page text: "&", "<", ">" and '"' escaped, characters beyond U+00FF
// (and bytes that are no UTF-8) as numeric character references.
std::string HtmlLatin1Text(std::string_view utf8);

// A day of the calendar.
struct CalendarDate {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
  friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};
// "JJJJ-MM-DD" (year 1..9999, a day that exists); nothing for anything else.
std::optional<CalendarDate> ParseCalendarDate(std::string_view text);
// "4 januari 2027".
std::string DutchDateText(const CalendarDate& date);
// The day, in local time, the file was last changed; nothing when it cannot be read.
std::optional<CalendarDate> FileModificationDate(const std::filesystem::path& path);

// What the page's heading names: the game (UTF-8) and its date (none: no date shown).
struct ResultPageHeading {
  std::string gameName;
  std::optional<CalendarDate> date;
};

// The page text (LF line ends) of results, the judgement of the players' answers.
std::string ResultPageText(const std::vector<Player>& players, const EveningResults& results,
                           const ResultPageHeading& heading = {});

// The clubs of players merged from several rooms.
struct ResultPageClubs {
  std::vector<std::string> names;                  // UTF-8, in the order their rankings are shown
  std::vector<std::size_t> ofPlayer;               // per player: its club in names
  std::vector<std::vector<RankingEntry>> rankings;  // per club: its players with their places in it
};

// The page of several rooms merged: ranking is RankPlayers of the results; a club column beside
// the names, after the whole ranking the ranking of each club, and the club beside the names of
// the notes and the misses.
std::string MergedResultPageText(const std::vector<Player>& players, const EveningResults& results,
                                 const std::vector<RankingEntry>& ranking, const ResultPageClubs& clubs,
                                 const ResultPageHeading& heading);

// The chain's closing page with the link to the result page put in before its "</BODY></HTML>".
std::string WithResultLink(std::string closingPage, std::string_view baseName);

// What Save As writes for a game with players (the window's and the tool's one way to do it):
// without players exactly SaveGame. With at least one player, a game file gets its players file
// beside it, and ".htm" or ".html" pages get the result page beside them, the chain's closing
// page linking to it, all of it committed as one file set (file_set.h). Returns 0 or the error
// code of the file that could not be written. The result page's heading names the page's base
// name when heading names no game.
int SaveGameWithPlayers(const GameState& state, const Settings& settings, const std::filesystem::path& path,
                        bool showMore, const std::vector<Player>& players, const ResultPageHeading& heading = {});

}  // namespace rasterbok
