/*
 * Builds the result page of an evening as one string and saves it together with the game it
 * belongs to. SaveGameWithPlayers picks the output by file format, has the answers judged on a
 * copy of the game and collects the files in one list that is committed in a single step. PageText
 * is the shared body behind the page of one room and the merged page: the ranking fixes the order
 * of the rows, the grid collects the refusals, and the notes and misses follow from those. Names
 * are turned from UTF-8 into escaped ISO 8859-1 on their way into the text, and line ends stay LF
 * until TextModeBytes is applied.
 */
#include "files/result_page.h"

#include <chrono>
#include <ctime>

#include "engine/analysis.h"
#include "engine/utf8.h"
#include "files/file_output.h"
#include "files/file_set.h"
#include "files/game_file.h"
#include "files/html_export.h"
#include "files/players_file.h"

namespace rasterbok {
namespace {

// PageText closes with this text and WithResultLink searches for it, line end included, so a
// change here has to match the end of the chain's closing page as well.
constexpr std::string_view PageEnd = "</BODY></HTML>\n";

// The text goes in as it is, so callers escape it first. The attributes follow the tag name
// directly and must therefore bring their own leading space, as in " class=naam".
void AppendCell(std::string& out, std::string_view tag, std::string_view text, std::string_view attributes = {}) {
  out += '<';
  out += tag;
  out += attributes;
  out += '>';
  out += text;
  out += "</";
  out += tag;
  out += '>';
}

// An index past the end of tops is answered with false, not read. Grid and misses both filter
// through this test, which keeps the turns they show the same.
bool Counts(const EveningResults& results, std::size_t t) { return t < results.tops.size() && results.tops[t].counts; }

constexpr const char* MonthNames[12] = {"januari", "februari", "maart",     "april",   "mei",      "juni",
                                         "juli",    "augustus", "september", "oktober", "november", "december"};

// 2024 and 2000 are leap years; 1900 is not, being divisible by 100 but not by 400.
bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1..12, since it indexes the table unchecked; ParseCalendarDate tests the month
// before it calls this.
int DaysInMonth(int year, int month) {
  constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// The title must already be escaped page text. The charset named here has to agree with the single
// bytes HtmlLatin1Text produces, and the class and id names with those the table functions below
// write.
void AppendHead(std::string& out, const std::string& title) {
  out += "<HTML><HEAD><meta HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=iso-8859-1\">"
         "<TITLE>" + title + "</TITLE>\n"
         "<STYLE type=\"text/css\">\n"
         ".top {background: #00FFFF}\n"
         ".geweigerd {background: #FF8080}\n"
         "td {text-align: right; vertical-align: top; padding: 1px 4px}\n"
         "td.naam, #legenda td.uitleg {text-align: left}\n"
         "#beurten td {white-space: nowrap}\n"
         "@page {size: A4 portrait; margin: 12mm}\n"
         "@media print {\n"
         "body {font-size: 9pt}\n"
         "#uitslag {break-after: page; page-break-after: always}\n"
         "#beurten {font-size: 7pt}\n"
         "#beurten td {padding: 0 2px}\n"
         "#beurten tr, #legenda tr, #redenen li {break-inside: avoid; page-break-inside: avoid}\n"
         "}\n"
         "</STYLE></HEAD><BODY>\n";
}

void AppendHeading(std::string& out, const ResultPageHeading& heading) {
  out += "<h1>Uitslag";
  if (!heading.gameName.empty()) out += " " + HtmlLatin1Text(heading.gameName);
  out += "</h1>\n";
  if (heading.date) out += "<p class=\"datum\">" + DutchDateText(*heading.date) + "</p>\n";
}

// The club of a player as page text; empty without clubs.
std::string ClubText(const ResultPageClubs* clubs, std::size_t player) {
  // A player without an entry, or an entry that points past the names, gives empty text instead of
  // a read out of range.
  if (clubs == nullptr || player >= clubs->ofPlayer.size() || clubs->ofPlayer[player] >= clubs->names.size()) return {};
  return HtmlLatin1Text(clubs->names[clubs->ofPlayer[player]]);
}

// The name of a player as the notes and the misses give it: with its club in brackets when
// there are clubs.
std::string PlayerLabel(const std::vector<Player>& players, const ResultPageClubs* clubs, std::size_t player) {
  const std::string name = HtmlLatin1Text(players[player].name);
  return clubs == nullptr ? name : name + " (" + ClubText(clubs, player) + ")";
}

// The ranking table; with clubs (withClubColumn) a column "Club" after the names. attributes:
// the table's id or class.
void AppendRanking(std::string& out, const std::vector<Player>& players, const std::vector<RankingEntry>& ranking,
                   const ResultPageClubs* clubs = nullptr, std::string_view attributes = "id=\"uitslag\"") {
  // Each entry holds an index into players, so rows follow the ranking while names come from the
  // unsorted list. PageText calls this once with the default id for the whole ranking and again
  // per club with a class, because an id may occur once in a page.
  out += "<table ";
  out += attributes;
  out += " border=\"1\" cellspacing=\"0\" bgcolor=\"FFFFC0\" bordercolor=\"C0C0C0\">\n<tr>";
  AppendCell(out, "th", "Plaats");
  AppendCell(out, "th", "Naam");
  if (clubs != nullptr) AppendCell(out, "th", "Club");
  for (const char* heading : {"Totaal", "Verschil", "Procent", "Tops"}) AppendCell(out, "th", heading);
  out += "</tr>\n";
  for (const RankingEntry& entry : ranking) {
    out += "<tr>";
    AppendCell(out, "td", std::to_string(entry.rank));
    AppendCell(out, "td", HtmlLatin1Text(players[entry.player].name), " class=naam");
    if (clubs != nullptr) AppendCell(out, "td", ClubText(clubs, entry.player), " class=naam");
    AppendCell(out, "td", std::to_string(entry.total));
    AppendCell(out, "td", std::to_string(entry.difference));
    AppendCell(out, "td", entry.Percentage());
    AppendCell(out, "td", std::to_string(entry.tops));
    out += "</tr>\n";
  }
  out += "</table><br>\n";
}

// A refusal of the grid, numbered in reading order for its note under the grid.
struct RefusalNote {
  // The turn counts from 0; AppendNotes adds 1 when it prints it.
  std::size_t player = 0;
  std::size_t turn = 0;
  std::string message;  // ANSI, as the judgement gives it
};

// What the cell shows above the score: the word of the answer (escaped page text); the cell as
// typed when it could not be read; nothing for a score alone or no answer.
std::string AnswerWordText(const Player& player, std::size_t turn, const AnswerResult& answer) {
  // The judgement keeps the kind of answer but the word is taken from the player's cell again: raw
  // when unreadable, parsed when it was a move.
  if (answer.kind == ParsedAnswer::Kind::Unreadable) return HtmlLatin1Text(AnswerCell(player, static_cast<int>(turn)));
  if (answer.kind != ParsedAnswer::Kind::Move) return {};
  return HtmlLatin1Text(ParseAnswer(AnswerCell(player, static_cast<int>(turn))).word);
}

// Refusal is tested before the top, so a refused answer gets the refusal colour whatever its
// score. The note number is used in that case alone; for other cells the caller's value has no
// effect.
void AppendAnswerCell(std::string& out, const Player& player, std::size_t turn, const AnswerResult& answer,
                      std::size_t noteNumber) {
  const std::string word = AnswerWordText(player, turn, answer);
  std::string text = (word.empty() ? std::string() : word + "<br>") + std::to_string(answer.score);
  if (answer.refused) {
    AppendCell(out, "td", text + "<sup>" + std::to_string(noteNumber) + "</sup>", " class=geweigerd");
  } else if (answer.reachedTop) {
    AppendCell(out, "td", text, " class=top");
  } else {
    AppendCell(out, "td", text);
  }
}

// Returns the refusals in the order their numbers were given out, by ranking row and then by turn.
// AppendNotes relies on that order.
std::vector<RefusalNote> AppendGrid(std::string& out, const std::vector<Player>& players,
                                    const EveningResults& results, const std::vector<RankingEntry>& ranking,
                                    const ResultPageClubs* clubs) {
  std::vector<RefusalNote> notes;
  out += "<table id=\"beurten\" border=\"1\" cellspacing=\"0\" bgcolor=\"FFFFC0\" bordercolor=\"C0C0C0\">\n"
         "<thead><tr>";
  AppendCell(out, "th", "Naam");
  if (clubs != nullptr) AppendCell(out, "th", "Club");
  // Skipped turns leave no column, but the others keep their own number: when turn 2 does not
  // count, the headings read 1, 3, 4.
  for (std::size_t t = 0; t < results.tops.size(); ++t) {
    if (Counts(results, t)) AppendCell(out, "th", std::to_string(t + 1));
  }
  out += "</tr>\n<tr>";
  AppendCell(out, "td", "Top", " class=naam");
  // The row of tops has no club; the empty cell keeps its scores under the right turn.
  if (clubs != nullptr) AppendCell(out, "td", "", " class=naam");
  for (std::size_t t = 0; t < results.tops.size(); ++t) {
    if (Counts(results, t)) AppendCell(out, "td", std::to_string(results.tops[t].top));
  }
  // The row of tops belongs to the table head too, so browsers that repeat the head on each
  // printed page repeat the tops with it.
  out += "</tr></thead>\n";
  for (const RankingEntry& entry : ranking) {
    out += "<tr>";
    AppendCell(out, "td", HtmlLatin1Text(players[entry.player].name), " class=naam");
    if (clubs != nullptr) AppendCell(out, "td", ClubText(clubs, entry.player), " class=naam");
    const std::vector<AnswerResult>& answers = results.answers[entry.player];
    // Both lengths bound the loop, so a player with fewer answers than there are turns gets a
    // shorter row.
    for (std::size_t t = 0; t < results.tops.size() && t < answers.size(); ++t) {
      if (!Counts(results, t)) continue;
      // The note must be added before the cell is written, because the size of the list is then
      // its number: the third refusal makes the size 3 and its cell shows 3.
      if (answers[t].refused) notes.push_back({entry.player, t, answers[t].message});
      AppendAnswerCell(out, players[entry.player], t, answers[t], notes.size());
    }
    out += "</tr>\n";
  }
  out += "</table><br>\n";
  return notes;
}

// The samples use the same classes as AppendAnswerCell; a change of colours or cell layout there
// has to be repeated here.
void AppendLegend(std::string& out) {
  out += "<table id=\"legenda\" border=\"1\" cellspacing=\"0\" bordercolor=\"C0C0C0\">\n"
         "<tr><td class=top>WOORD<br>66</td><td class=uitleg>de top van de beurt gehaald</td></tr>\n"
         "<tr><td>WOORD<br>40</td><td class=uitleg>onder de top (de missers staan onderaan)</td></tr>\n"
         "<tr><td class=geweigerd>WOORD<br>0<sup>1</sup></td>"
         "<td class=uitleg>geweigerd; de reden staat bij dat nummer onder de tabel</td></tr>\n"
         "</table><br>\n";
}

// The numbers come from the ordered list itself, not from the notes, so sorting or leaving out a
// note would break the match with the grid. The message is ANSI and goes through EscapeHtmlText,
// while the names are UTF-8 and go through HtmlLatin1Text.
void AppendNotes(std::string& out, const std::vector<Player>& players, const std::vector<RefusalNote>& notes,
                 const ResultPageClubs* clubs) {
  if (notes.empty()) return;
  out += "<b>Redenen van weigering</b>\n<ol id=\"redenen\">\n";
  for (const RefusalNote& note : notes) {
    out += "<li>Beurt " + std::to_string(note.turn + 1) + ", " + PlayerLabel(players, clubs, note.player) + ": " +
           EscapeHtmlText(note.message) + "</li>\n";
  }
  out += "</ol>\n";
}

// Players appear in ranking order, and one without misses still gets a name line.
void AppendMisses(std::string& out, const std::vector<Player>& players, const EveningResults& results,
                  const std::vector<RankingEntry>& ranking, const ResultPageClubs* clubs) {
  out += "<b>Missers per speler</b><br>\n";
  for (const RankingEntry& entry : ranking) {
    out += "<br><b>";
    out += HtmlLatin1Text(players[entry.player].name);
    out += "</b>";
    if (clubs != nullptr) out += " (" + ClubText(clubs, entry.player) + ")";
    out += "<br>\n";
    const std::vector<AnswerResult>& answers = results.answers[entry.player];
    for (std::size_t t = 0; t < results.tops.size() && t < answers.size(); ++t) {
      // With a top of 66, a score of 40 is listed and a score of 66 is passed over. Refused
      // answers are not treated apart: their score decides.
      if (!Counts(results, t) || answers[t].score >= results.tops[t].top) continue;
      const TurnTop& top = results.tops[t];
      out += EscapeHtmlText(MissText(static_cast<int>(t) + 1, top.top, answers[t].score, top.topMoves));
      out += "<br>\n";
    }
  }
}

// The base name of a ".html" page or of the chain's first page.
std::string PageBaseName(const std::filesystem::path& path, const SaveTarget& target) {
  // For a single page "avond.html" this gives "avond", and the result page is then named after it.
  if (target.format == SaveFormat::HtmlTurnPages) return target.baseName;
  return FileNameText(path.stem());
}

// The chain's pages as set items, the closing page linking to the result page.
void AddChainWithLink(const GameState& state, const Settings& settings, const std::filesystem::path& path,
                      const std::string& baseName, std::vector<FileSetItem>& items) {
  std::vector<HtmlTurnPage> pages = HtmlTurnPages(state, settings, path, baseName);
  // The link goes in while the text still has LF line ends, since PageEnd is matched with its LF.
  // The test for an empty chain is needed because back() on an empty vector is undefined.
  if (!pages.empty()) pages.back().text = WithResultLink(std::move(pages.back().text), baseName);
  for (HtmlTurnPage& page : pages) items.push_back({std::move(page.path), TextModeBytes(page.text)});
  // The loop above moved the contents of the pages out, but their number is unchanged and still
  // valid here. What this adds joins the same set as the new pages.
  AddStaleTurnPageRemovals(path.parent_path(), baseName, pages.size(), items);
}

// Refreshing and judging need a game they may change, so they work on a copy and the caller's
// state stays as it was. The results must be filled by ScoreEvening before the page text is made.
std::string ResultPageOfGame(const GameState& state, const Settings& settings, const std::vector<Player>& players,
                             const ResultPageHeading& heading) {
  GameState game = CopyWithoutCallbacks(state);
  StandardRefresh(game, settings);
  EveningResults results;
  ScoreEvening(game, settings, players, results);
  return ResultPageText(players, results, heading);
}

}  // namespace

// WithResultLink writes the same suffix into its link; the two must change together.
std::filesystem::path ResultPagePath(const std::filesystem::path& folder, std::string_view baseName) {
  return folder / (std::string(baseName) + "_uitslag.html");
}

std::string HtmlLatin1Text(std::string_view utf8) {
  std::string out;
  for (const Utf8Sequence& sequence : Utf8Sequences(utf8)) {
    const char32_t c = sequence.codePoint;
    switch (c) {
      case U'&': out += "&amp;"; break;
      case U'<': out += "&lt;"; break;
      case U'>': out += "&gt;"; break;
      case U'"': out += "&quot;"; break;
      default:
        // The first 256 code points equal the ISO 8859-1 bytes, so é (U+00E9) becomes the single
        // byte E9. The euro sign (U+20AC) does not fit and becomes a numeric reference with the
        // decimal number 8364.
        if (c <= 0xFF) {
          out += static_cast<char>(c);
        } else {
          out += "&#" + std::to_string(static_cast<unsigned long>(c)) + ";";
        }
    }
  }
  return out;
}

// The length is tested first, which makes the fixed positions below valid to read. Digits alone
// are accepted in the number fields, so a sign or a space fails. "2027-02-29" passes the digit
// test and is then turned down because that February has 28 days.
std::optional<CalendarDate> ParseCalendarDate(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  int parts[3] = {};
  const std::size_t starts[3] = {0, 5, 8};
  const std::size_t lengths[3] = {4, 2, 2};
  for (int k = 0; k < 3; ++k) {
    for (std::size_t i = starts[k]; i < starts[k] + lengths[k]; ++i) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      parts[k] = parts[k] * 10 + (text[i] - '0');
    }
  }
  const CalendarDate date{parts[0], parts[1], parts[2]};
  // The order matters: the month is known to be 1..12 by the time DaysInMonth uses it as an index.
  if (date.year < 1 || date.month < 1 || date.month > 12 || date.day < 1 ||
      date.day > DaysInMonth(date.year, date.month)) {
    return std::nullopt;
  }
  return date;
}

std::string DutchDateText(const CalendarDate& date) {
  // Adding 11 modulo 12 maps month 1 to index 0 and month 12 to index 11. The month 0 of a default
  // date gives index 11, which is still inside the table.
  return std::to_string(date.day) + " " + MonthNames[(date.month + 11) % 12] + " " + std::to_string(date.year);
}

std::optional<CalendarDate> FileModificationDate(const std::filesystem::path& path) {
  std::error_code error;
  // The overload with an error code reports a missing file through error instead of throwing.
  const std::filesystem::file_time_type changed = std::filesystem::last_write_time(path, error);
  if (error) return std::nullopt;
  // File times may have another epoch and a finer or coarser unit than the system clock; to_time_t
  // accepts the system clock's own time point, hence the conversion and the cast.
  const auto system = std::chrono::time_point_cast<std::chrono::system_clock::duration>(
      std::chrono::file_clock::to_sys(changed));
  const std::time_t seconds = std::chrono::system_clock::to_time_t(system);
  std::tm local{};
#ifdef _WIN32
  // The two platform functions take their arguments in opposite order and signal failure
  // differently: a non-zero code here, a null pointer in the other branch.
  if (localtime_s(&local, &seconds) != 0) return std::nullopt;
#else
  if (localtime_r(&seconds, &local) == nullptr) return std::nullopt;
#endif
  // A std::tm counts years from 1900 and months from 0.
  return CalendarDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

namespace {

// The page of one room (clubs nullptr) or of several merged.
std::string PageText(const std::vector<Player>& players, const EveningResults& results,
                     const std::vector<RankingEntry>& ranking, const ResultPageClubs* clubs,
                     const ResultPageHeading& heading) {
  // The grid has to be made before the notes, because it hands out the numbers and returns the
  // refusals that AppendNotes prints.
  std::string out;
  const std::string name = heading.gameName.empty() ? std::string() : " " + HtmlLatin1Text(heading.gameName);
  AppendHead(out, "Rasterbok uitslag" + name);
  AppendHeading(out, heading);
  AppendRanking(out, players, ranking, clubs);
  if (clubs != nullptr) {
    // The shorter of the two lists sets the limit, so a club without a ranking of its own gets no
    // section.
    for (std::size_t club = 0; club < clubs->names.size() && club < clubs->rankings.size(); ++club) {
      out += "<h2>" + HtmlLatin1Text(clubs->names[club]) + "</h2>\n";
      // Passing no clubs leaves out the club column, which would repeat the heading above the
      // table.
      AppendRanking(out, players, clubs->rankings[club], nullptr, "class=\"club\"");
    }
  }
  const std::vector<RefusalNote> notes = AppendGrid(out, players, results, ranking, clubs);
  AppendLegend(out);
  AppendNotes(out, players, notes, clubs);
  AppendMisses(out, players, results, ranking, clubs);
  out += PageEnd;
  return out;
}

}  // namespace

std::string ResultPageText(const std::vector<Player>& players, const EveningResults& results,
                           const ResultPageHeading& heading) {
  return PageText(players, results, RankPlayers(players, results), nullptr, heading);
}

std::string MergedResultPageText(const std::vector<Player>& players, const EveningResults& results,
                                 const std::vector<RankingEntry>& ranking, const ResultPageClubs& clubs,
                                 const ResultPageHeading& heading) {
  return PageText(players, results, ranking, &clubs, heading);
}

// The search runs from the back, so the link lands before the last closing tags. A page without
// that ending comes back unchanged. The link holds a bare file name and therefore works while both
// pages are in the same folder.
std::string WithResultLink(std::string closingPage, std::string_view baseName) {
  const std::size_t end = closingPage.rfind(PageEnd);
  if (end == std::string::npos) return closingPage;
  closingPage.insert(end, "<br><a href=\"" + EncodeLinkName(baseName) + "_uitslag.html\">Uitslag</a>");
  return closingPage;
}

// Without players, or for an analysis listing, the work is left to SaveGame. The other formats
// fill one list of files, and the return value is then the error of committing it.
int SaveGameWithPlayers(const GameState& state, const Settings& settings, const std::filesystem::path& path,
                        bool showMore, const std::vector<Player>& players, const ResultPageHeading& heading) {
  if (players.empty()) return SaveGame(state, settings, path, showMore);
  const SaveTarget target = ChooseSaveTarget(path);
  // Everything written for one save is committed as one set: a reader never finds the game of
  // one save beside the players file or result page of another.
  std::vector<FileSetItem> items;
  switch (target.format) {
    case SaveFormat::AnalysisListing: return SaveGame(state, settings, path, showMore);
    case SaveFormat::GameFile: {
      std::string playersText;
      // The players file is composed before anything is written, so a failure here returns its
      // code with the disk untouched.
      if (const int failure = PlayersFileBytes(players, state.turnCount, playersText); failure != 0) return failure;
      items.push_back({path, TextModeBytes(GameText(state, settings, {false, showMore}))});
      items.push_back({PlayersFilePath(path), std::move(playersText)});
      return ReplaceFileSet(items).error;
    }
    case SaveFormat::HtmlPage:
      // The single page gets the result page beside it but no link to it; the link is put in the
      // chain's closing page.
      items.push_back({path, TextModeBytes(HtmlPageText(state, settings))});
      break;
    case SaveFormat::HtmlTurnPages:
      AddChainWithLink(state, settings, path, target.baseName, items);
      break;
  }
  const std::string baseName = PageBaseName(path, target);
  ResultPageHeading named = heading;
  // The heading is copied because the caller's is const; a name given by the caller is kept.
  if (named.gameName.empty()) named.gameName = baseName;
  // The result page goes into the folder of the game's own pages, as the link in the chain
  // expects, and joins their set before the commit.
  items.push_back({ResultPagePath(path.parent_path(), baseName),
                   TextModeBytes(ResultPageOfGame(state, settings, players, named))});
  return ReplaceFileSet(items).error;
}

}  // namespace rasterbok
