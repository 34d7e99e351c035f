// The HTML exports of a game: a single page with the board, the turns and the letters left in
// the bag, and a chain of pages, one per turn, that lets a reader replay the game in a browser
// (each page shows the board after a turn, asks for the next turn and links to its answer; the
// last page lists the turns in which the top score was missed).
//
// The pages are ISO 8859-1 text with CR LF line ends, filled in from fixed templates. Racks and
// words from the game are escaped where a character would change the markup (& < > "), which
// leaves the pages of every well-formed game exactly as the templates give them; the chain's
// links percent-encode any base name character other than letters, digits, '.', '_' and '-'.
//
// Neither export changes the game it is given: the chain's analyses run on a copy.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/game_state.h"
#include "engine/settings.h"
#include "files/file_set.h"

namespace rasterbok {

// ---- The single page

// The page text (LF line ends) of the board, the turn list and the bag of the state as it is:
// nothing is analysed.
std::string HtmlPageText(const GameState& state, const Settings& settings);

// Writes HtmlPageText to path. Returns 0, or the error code when the file cannot be written
// (an existing file is then left as it was).
int WriteHtmlPage(const GameState& state, const Settings& settings, const std::filesystem::path& path);

// ---- The chain of pages

struct HtmlTurnPage {
  std::filesystem::path path;  // page 0: the chosen path; page k: folder / (baseName + k + ".htm")
  std::string text;            // LF line ends
};

// Every page of the chain, page 0 first. The chain ends at the solution page, which closes with
// the list of misses (or the perfect-game line); an unfinished game's chain ends at the page that
// asks for the turn without a word, and that page carries the closing text instead.
std::vector<HtmlTurnPage> HtmlTurnPages(const GameState& state, const Settings& settings,
                                        const std::filesystem::path& path, const std::string& baseName);

// The removals that go into the set of a chain of pageCount pages in folder: the further pages
// of the same base name beyond it, which an older, longer chain left (the set removes those that
// are there when it commits).
void AddStaleTurnPageRemovals(const std::filesystem::path& folder, const std::string& baseName, std::size_t pageCount,
                              std::vector<FileSetItem>& items);

// Writes the pages as one file set (file_set.h): every page is replaced, or, when one cannot be
// written, none is. The set also removes what an older chain of the base name left that this one
// does not hold: its further pages and its result page. write is the file set's write step. Says
// which page failed, if one did.
FileSetResult ReplaceHtmlTurnPages(const GameState& state, const Settings& settings, const std::filesystem::path& path,
                                   const std::string& baseName, const FileWriteStep& write = WriteToFile);

// ReplaceHtmlTurnPages; returns 0 or the error code.
int WriteHtmlTurnPages(const GameState& state, const Settings& settings, const std::filesystem::path& path,
                       const std::string& baseName, const FileWriteStep& write = WriteToFile);

// A miss as the chain's last page lists it (unescaped): "Beurt N, score: TOP (+D), woord(en): "
// and the moves of moves that score top, each as "WOORD (H, 8) ".
std::string MissText(int turnNumber, int top, int score, const BestMoveList& moves);

// "&", "<", ">" and '"' as character references; everything else unchanged.
std::string EscapeHtmlText(std::string_view text);

// The base name as it stands in an unquoted link: letters, digits, '.', '_' and '-' unchanged,
// every other byte as %XX.
std::string EncodeLinkName(std::string_view name);

}  // namespace rasterbok
