/*
 * Builds the HTML of a game by appending fragments to one string. The order of the calls matters,
 * because helpers leave tables and cells open for the next one to fill or close. The single page
 * prints the board and turns as they stand. The chain refreshes a copy of the game, writes the
 * head, turn table and board of page k from it, and uses a second copy to find the best moves of
 * turn k. The turn table decides where the chain ends: a page that got no link is the last and
 * prints the misses gathered so far. The pages and the removals of older ones then go out as one
 * file set.
 */
#include "files/html_export.h"

#include <algorithm>

#include "engine/analysis.h"
#include "engine/drawing.h"
#include "files/file_output.h"
#include "files/result_page.h"
#include "files/text_fields.h"

namespace rasterbok {
namespace {

constexpr char NoBreak = '\xA0';  // a no-break space in ISO 8859-1, where a cell must not be empty
constexpr std::size_t MissTextLimit = 998;

// A rack of any other length ends the turn lists of both exports, so turns after such a gap are
// not listed even when they hold text.
bool HasRack(const Turn& turn) { return turn.rack.size() == RackSize; }

// One pass over the input, so the '&' of a reference just written is not escaped again: "A&B"
// becomes "A&amp;B". Bytes above 127 pass through unchanged.
void AppendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
}

void AppendEscaped(std::string& out, char c) { AppendEscaped(out, std::string_view(&c, 1)); }

// "%d%c" for a horizontal turn (row, column letter), "%c%d" for a vertical one.
void AppendTurnPosition(std::string& out, const Turn& turn) {
  // The order of the two parts tells the direction: row 8, column B gives "8B" across and "B8"
  // down.
  if (turn.horizontal) {
    AppendDecimal(out, turn.row);
    AppendEscaped(out, ColumnLetter(turn.column));
  } else {
    AppendEscaped(out, ColumnLetter(turn.column));
    AppendDecimal(out, turn.row);
  }
}

// "<td>" followed by the no-break byte, count times.
void AppendEmptyCells(std::string& out, int count, std::string_view cellEnd) {
  // The single page passes "</td>" as cellEnd; the chain passes an empty string, since its cells
  // leave out the end tag, which HTML allows.
  for (int i = 0; i < count; ++i) {
    out += "<td>";
    out += NoBreak;
    out += cellEnd;
  }
}

// ---- The single page

void AppendSinglePageBoard(std::string& out, const Board& board) {
  // This table is still open when the function returns; AppendSinglePageTurns starts by closing
  // it.
  out += "<table border=\"1\" cellspacing=\"1\" bgcolor=\"FFFFC0\" bordercolor=\"C0C0C0\">\n";
  out += "<tr>\n";
  out += "<td width=\"25\" height=\"25\" bgcolor=\"C0C0C0\">";
  out += NoBreak;
  out += "</td>\n";
  for (char letter = 'A'; letter <= 'O'; ++letter) {
    out += "<td align=\"center\" width=\"25\" height=\"25\" bgcolor=\"C0C0C0\">";
    out += letter;
    out += "</td>\n";
  }
  out += "</tr>\n";
  for (int row = 1; row <= BoardSize; ++row) {
    out += "<tr><td align=\"center\" bgcolor=\"C0C0C0\" width=\"25\" height=\"25\" >";
    AppendDecimal(out, row);
    out += "</td>\n";
    for (int column = 1; column <= BoardSize; ++column) {
      const int premium = PremiumAt(row, column);
      out += "  <td align=\"center\" ";
      switch (premium) {
        case -3: out += "bgcolor=\"FF0000\">"; break;
        case -2: out += "bgcolor=\"FF8080\">"; break;
        case 2: out += "bgcolor=\"00FFFF\">"; break;
        // The font tag opened here is closed after the letter by the second test of premium; the
        // two must stay in step.
        case 3: out += "bgcolor=\"0000FF\"><font color=\"FFFFFF\">"; break;
        default: out += ">"; break;
      }
      const char letter = board[SquareIndex(row, column)].letter;
      // A square without a letter still gets a character, so that the browser draws the cell with
      // its border.
      out += IsLetter(letter) ? letter : NoBreak;
      if (premium == 3) out += "</font>\n";
      out += "</td>\n";
    }
    out += "</tr>\n";
  }
}

void AppendSinglePageTurns(std::string& out, const GameState& state) {
  // Ends the board table and its outer cell, then opens the cell for the turns. HtmlPageText
  // closes the table begun on the next line.
  out += "</table></td><td>\n";
  out += "<table border=\"1\" cellspacing=\"0\" bgcolor=\"FFFFC0\" bordercolor=\"C0C0C0\">\n";
  const int turnCount = state.turnCount;
  // Wider than a turn's score, so that adding up many scores cannot overflow an int.
  long long runningTotal = 0;
  int t = 0;
  for (; t < turnCount && HasRack(state.turns[t]); ++t) {
    const Turn& turn = state.turns[t];
    out += "<tr><td>";
    AppendDecimal(out, t + 1);
    out += ".</td><td>";
    AppendEscaped(out, turn.rack);
    out += "</td>";
    // The continue still advances t, so this short row counts as one of the turnCount rows, and
    // the running total stays as it was.
    if (!HasWrittenWord(turn)) continue;  // the row stays at its first two cells
    out += "<td>";
    AppendEscaped(out, turn.word);
    out += "</td><td>";
    AppendTurnPosition(out, turn);
    runningTotal += turn.score;
    out += "</td><td>";
    AppendDecimal(out, turn.score);
    out += "</td><td>";
    AppendDecimal(out, runningTotal);
    out += "</td></tr>\n";
  }
  // Fills up from the first turn without a full rack, so the table has turnCount rows however far
  // the game got.
  for (; t < turnCount; ++t) {
    out += "<tr>";
    AppendEmptyCells(out, 6, "</td>");
    out += "</tr>\n";
  }
}

// ---- The chain of pages

struct ChainPage {
  std::string text;
  // Set by AppendTurnTable when turn k has a word to reveal; HtmlTurnPages ends the chain at the
  // first page where it is still false.
  bool linksNext = false;       // the question row links to page k + 1
  bool nextIsSolution = false;  // ... which is the solution page
};

void AppendPageHead(std::string& out, int k) {
  out += "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"><HTML><HEAD>"
         "<meta HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=iso-8859-1\">"
         "<META http-equiv=\"Content-Style-Type\" content=\"text/css\"><TITLE>Rasterbok         Beurt ";
  AppendDecimal(out, k + 1);
  out += "</TITLE>\n";
  out += "<STYLE type=\"text/css\">\n"
         ".rand {background: #C0C0C0; text-align: center; height: 25}\n"
         ".L2 {background: #00FFFF; text-align: center; height: 25}\n"
         ".L3 {background: #0000FF; color: #FFFFFF; text-align: center; height: 25}\n"
         ".W2 {background: #ffa8a8; text-align: center; height: 25}\n"
         ".W3 {background: #FF0000; text-align: center; height: 25}\n"
         ".grijs {background: #C0C0C0; text-align: center; text-height: 25}\n"
         ".beurt {background: #FFFFC0; border-color: #C0C0C0; text-align: left}\n"
         "</STYLE></HEAD><BODY>\n";
  out += "<table border=1 cellspacing=1 bgcolor=\"FFFFC0\">\n";
  out += "<tr class=rand>\n";
  out += "<td width=25>";
  out += NoBreak;
  out += '\n';
  for (char letter = 'A'; letter <= 'O'; ++letter) {
    out += "<td width=25>";
    out += letter;
    out += '\n';
  }
  // This cell stays open to hold the turn table. It spans 17 rows: the letter row, the 15 board
  // rows and the closing row that AppendPageBoard adds.
  out += "<td rowspan=17 bgcolor=\"#FFFFFF\">\n";
}

// The link is written without quotes, so linkBase must already be encoded: a space or '>' in it
// would end the address early. The file number and the number in the caption are separate, as page
// 1 may be offered as "Beurt 2".
void AppendPageLink(std::string& out, const std::string& linkBase, int page, std::string_view caption,
                    int turnNumber) {
  out += "<TD><A HREF=";
  out += linkBase;
  AppendDecimal(out, page);
  out += ".htm>";
  out += caption;
  AppendDecimal(out, turnNumber);
  out += "</A>";
}

// The turns before page k's question, the question row with its link, then empty rows.
void AppendTurnTable(std::string& out, ChainPage& page, const GameState& game, int k,
                     const std::string& linkBase) {
  out += "<table border=1 cellspacing=0 class=beurt>\n";
  out += "<colgroup><col align=right><col><col><col><col align=right><col align=right></colgroup>\n";
  const int turnCount = game.turnCount;
  long long runningTotal = 0;
  int t = 0;
  for (; t < turnCount; ++t) {
    const Turn& turn = game.turns[t];
    if (!HasRack(turn)) break;
    out += "<tr><td>";
    AppendDecimal(out, t + 1);
    out += ".<td>";
    AppendEscaped(out, turn.rack);
    if (!HasWrittenWord(turn)) break;  // the row stays open
    // Turn k shows its rack but not its word, which is the answer. The test comes after the one
    // for a written word, so a turn without an answer gets no link.
    if (t == k) {
      // With three turns, all played, page 0 links to "Beurt 2" and page 1 to "Beurt 3". Page 2
      // has no next rack to ask about and links to "Oplossing beurt 3", which is page 3. The bound
      // on t is tested first, to keep t + 1 inside the game's turns.
      if (t < turnCount - 1 && !game.turns[t + 1].rack.empty()) {
        AppendPageLink(out, linkBase, k + 1, "Beurt ", k + 2);
      } else {
        AppendPageLink(out, linkBase, k + 1, "Oplossing beurt ", k + 1);
        page.nextIsSolution = true;
      }
      AppendEmptyCells(out, 3, "");
      out += "</TR>";
      page.linksNext = true;
      // The break skips the loop's own increment; without this step the filling below would add
      // one row too many.
      ++t;
      break;
    }
    out += "<td>";
    AppendEscaped(out, turn.word);
    out += "<td>";
    AppendTurnPosition(out, turn);
    runningTotal += turn.score;
    out += "<td>";
    AppendDecimal(out, turn.score);
    out += "<td>";
    AppendDecimal(out, runningTotal);
    out += "</tr>\n";
  }
  for (; t < turnCount; ++t) {
    out += "<tr>";
    AppendEmptyCells(out, 6, "");
    out += "</tr>\n";
  }
  out += "</table>\n";
}

// The end is exclusive: a word of 7 letters from column 8 covers columns 8 to 14.
bool InTurnWord(const Turn& turn, int row, int column) {
  const int length = static_cast<int>(turn.word.size());
  if (turn.horizontal) return row == turn.row && column >= turn.column && column < turn.column + length;
  return column == turn.column && row >= turn.row && row < turn.row + length;
}

// The board after turn number k (turnLaid below k), the tiles of that turn grey.
void AppendPageBoard(std::string& out, const GameState& game, int k) {
  // Page 0 comes before any turn and so has no turn to mark; turns[k - 1] would lie before the
  // first one.
  const Turn* shownTurn = k >= 1 ? &game.turns[k - 1] : nullptr;
  for (int row = 1; row <= BoardSize; ++row) {
    out += "<tr align=center><td class=rand>";
    AppendDecimal(out, row);
    out += '\n';
    for (int column = 1; column <= BoardSize; ++column) {
      const Square& square = game.board[SquareIndex(row, column)];
      out += "<td";
      // turnLaid counts turns from 0, so page k marks k - 1. Squares of the word that were filled
      // by an earlier turn keep their premium colour.
      if (shownTurn && square.turnLaid == k - 1 && InTurnWord(*shownTurn, row, column)) {
        out += " class=grijs>";
      } else {
        switch (PremiumAt(row, column)) {
          case -3: out += " class=W3>"; break;
          case -2: out += " class=W2>"; break;
          case 2: out += " class=L2>"; break;
          case 3: out += " class=L3>"; break;
          default: out += ">"; break;
        }
      }
      // The board is that of the whole game, so tiles of later turns are hidden here instead of
      // replaying the game for each page. Page 3 shows the tiles with turnLaid 0, 1 and 2; page 0
      // shows none.
      const bool shown = square.turnLaid >= 0 && square.turnLaid < k && IsLetter(square.letter);
      out += shown ? square.letter : NoBreak;
    }
    out += "</tr>\n";
  }
  out += "<tr bgcolor=white><td colspan=16></td></tr>\n";
  out += "</table>\n";
}

// The top score of turn number k on the board before it, its top moves, and the miss when the
// turn scored less. work is a copy of the game whose words are replaced here.
void AppendTurnAnalysis(std::string& out, GameState& work, const GameState& game, const Settings& settings,
                        int k, std::vector<std::string>& misses) {
  const int turnCount = game.turnCount;
  // For k = 3 the words of turns[0] and turns[1] stay and turns[2] onwards are blanked, which
  // makes turns[2] the turn in progress that the refresh analyses. Every word is set anew on each
  // call, so nothing blanked for an earlier page remains.
  for (int t = 0; t < turnCount; ++t) work.turns[t].word = t < k - 1 ? game.turns[t].word : std::string();
  StandardRefresh(work, settings);
  const BestMoveList& moves = work.bestMoves;
  // Without moves there is no top score to compare with: the page gets no analysis line and the
  // turn is not listed as a miss.
  if (moves.empty()) return;

  const int top = moves.front().score;
  // Taken from game, not from work, where the word of this turn has just been blanked.
  const int score = game.turns[k - 1].score;
  const bool missed = score < top;
  out += missed ? "<br> * " : "<br>   ";
  AppendDecimalRight(out, top, 3);
  // Relies on the list having its highest scores first: front() gives the top, and the loop stops
  // at the first lower score.
  for (std::size_t i = 0; i < moves.size() && moves[i].score == top; ++i) {
    const Move& move = moves[i];
    out += ' ';
    AppendEscaped(out, move.word);
    out += ' ';
    // The column of a move is already a character code, unlike the column of a turn, which goes
    // through ColumnLetter.
    out += static_cast<char>(move.column);
    AppendDecimal(out, move.row);
  }
  if (missed) misses.push_back(MissText(k, top, score, moves));
}

// What the last page of the chain ends with: the misses in turn order, or the perfect game.
void AppendClosingText(std::string& out, const std::vector<std::string>& misses) {
  if (misses.empty()) {
    out += "Een perfecte partij! Elke maximum score werd ontdekt!\n";
  } else {
    out += "<b>Missers:</b><br>\n";
    for (const std::string& miss : misses) {
      AppendEscaped(out, miss);
      out += "<br>\n";
    }
  }
  out += "</BODY></HTML>\n";
}

}  // namespace

std::string MissText(int turnNumber, int top, int score, const BestMoveList& moves) {
  // Turn 4 with a top of 80 and a score of 62 gives "Beurt 4, score: 80 (+18), woord(en): ". The
  // difference is taken in long long so that it cannot overflow.
  std::string miss = "Beurt " + std::to_string(turnNumber) + ", score: " + std::to_string(top) + " (+" +
                     std::to_string(static_cast<long long>(top) - score) + "), woord(en): ";
  for (std::size_t i = 0; i < moves.size() && moves[i].score == top; ++i) {
    const Move& move = moves[i];
    miss += move.word + " (" + static_cast<char>(move.column) + ", " + std::to_string(move.row) + ") ";
  }
  // The limit counts bytes before escaping and may cut the list in the middle of a word.
  if (miss.size() > MissTextLimit) miss.resize(MissTextLimit);
  return miss;
}

std::string EscapeHtmlText(std::string_view text) {
  std::string out;
  AppendEscaped(out, text);
  return out;
}

std::string EncodeLinkName(std::string_view name) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : name) {
    // Needed where char is signed: a byte above 127 would be negative and give a wrong index into
    // Hex. Byte 0xEB splits into 14 and 11 and becomes "%EB"; a space becomes "%20".
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                       (byte >= '0' && byte <= '9') || byte == '.' || byte == '_' || byte == '-';
    if (plain) {
      out += c;
    } else {
      out += '%';
      out += Hex[byte >> 4];
      out += Hex[byte & 15];
    }
  }
  return out;
}

// The scores and the board are printed as found, so the state must have been refreshed beforehand
// for them to match the words. The two tags opened first hold the board and turns side by side,
// and are closed before the bag.
std::string HtmlPageText(const GameState& state, const Settings& settings) {
  std::string out;
  out += "<HTML><BODY><table border=\"1\" cellspacing=\"0\" bgcolor=\"FFFFC0\" bordercolor=\"C0C0C0\">\n";
  out += "<tr><td>\n";
  AppendSinglePageBoard(out, state.board);
  AppendSinglePageTurns(out, state);
  out += "</table></td></tr></table>Resterende letters:";
  AppendEscaped(out, BagText(state, settings));
  out += "</BODY></HTML>\n";
  return out;
}

int WriteHtmlPage(const GameState& state, const Settings& settings, const std::filesystem::path& path) {
  return ReplaceTextFile(path, HtmlPageText(state, settings));
}

std::vector<HtmlTurnPage> HtmlTurnPages(const GameState& state, const Settings& settings,
                                        const std::filesystem::path& path, const std::string& baseName) {
  GameState game = CopyWithoutCallbacks(state);
  StandardRefresh(game, settings);  // the board and the scores of the whole game
  // A second copy, because AppendTurnAnalysis blanks words and refreshes again, while each page
  // needs the final board and scores that game keeps.
  GameState work = game;
  const std::string linkBase = EncodeLinkName(baseName);
  const std::filesystem::path folder = path.parent_path();
  const int turnCount = game.turnCount;

  std::vector<HtmlTurnPage> pages;
  std::vector<std::string> misses;  // in turn order
  // Runs up to turnCount inclusive: when all turns have words, that page has no question row and
  // is the solution page. The loop therefore always meets a last page.
  for (int k = 0; k <= turnCount; ++k) {
    ChainPage page;
    std::string& out = page.text;
    AppendPageHead(out, k);
    AppendTurnTable(out, page, game, k, linkBase);
    AppendPageBoard(out, game, k);
    // Called with k rising by one, which is what keeps misses in turn order.
    if (k >= 1) AppendTurnAnalysis(out, work, game, settings, k, misses);
    const bool last = !page.linksNext;
    // The last page, the solution or the question without an answer, ends like a solution page.
    const bool asksQuestion = !last && k < turnCount - 1 && !game.turns[k].rack.empty();
    out += asksQuestion ? "</BODY></HTML>\n" : "<br><br>\n";
    if (last) AppendClosingText(out, misses);
    // Page 0 takes the chosen path as it is; no link leads back to it. The further names use the
    // plain base name, whereas the links use the encoded form. The text is moved out here, so the
    // page must be complete by now.
    pages.push_back({k == 0 ? path : folder / PathOfFileNameText(baseName + std::to_string(k) + ".htm"), std::move(out)});
    if (last) break;
  }
  return pages;
}

void AddStaleTurnPageRemovals(const std::filesystem::path& folder, const std::string& baseName, std::size_t pageCount,
                              std::vector<FileSetItem>& items) {
  // Pages are numbered from 0, so a chain of 4 holds pages 0 to 3 and removals start at 4. The
  // start is at least 1 because page 0 has no number in its name. MaxTurns is included, since a
  // full game ends at the page with that number.
  for (std::size_t k = std::max<std::size_t>(pageCount, 1); k <= static_cast<std::size_t>(MaxTurns); ++k) {
    items.push_back({folder / PathOfFileNameText(baseName + std::to_string(k) + ".htm"), {}, true});
  }
}

FileSetResult ReplaceHtmlTurnPages(const GameState& state, const Settings& settings, const std::filesystem::path& path,
                                   const std::string& baseName, const FileWriteStep& write) {
  std::vector<FileSetItem> items;
  // All pages are built before the first file is touched.
  for (HtmlTurnPage& page : HtmlTurnPages(state, settings, path, baseName)) {
    items.push_back({std::move(page.path), TextModeBytes(page.text)});
  }
  const std::filesystem::path folder = path.parent_path();
  // Must run while items holds pages alone, because its size serves as the page count; the result
  // page's removal is added afterwards for that reason.
  AddStaleTurnPageRemovals(folder, baseName, items.size(), items);
  items.push_back({ResultPagePath(folder, baseName), {}, true});
  return ReplaceFileSet(items, write);
}

int WriteHtmlTurnPages(const GameState& state, const Settings& settings, const std::filesystem::path& path,
                       const std::string& baseName, const FileWriteStep& write) {
  return ReplaceHtmlTurnPages(state, settings, path, baseName, write).error;
}

}  // namespace rasterbok
