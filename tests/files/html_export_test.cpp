// The HTML exports: the templates around the board and the turns, the chain of pages with its
// links, grey tiles, analyses and closing text, escaping, and what a failed page leaves.
#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/drawing.h"
#include "files/file_output.h"
#include "files/html_export.h"
#include "tests/files/files_test_util.h"

namespace rasterbok {
namespace {

using files_test::FolderEntries;
using files_test::GameFromLines;
using files_test::NewState;
using files_test::ReadBytes;
using files_test::TempFolder;

// One byte, not the two-byte UTF-8 form: the page text is compared byte for byte, and an empty
// cell holds exactly this byte.
const std::string kNoBreak = "\xA0";

// Counts matches that do not overlap, because the search resumes behind the last match. The part
// must not be empty, or the search would stay at the same position.
int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

// A row without a turn on the single page: six closed cells for number, rack, word, place, score
// and running total.
std::string EmptySinglePageRow() {
  std::string row = "<tr>";
  for (int i = 0; i < 6; ++i) row += "<td>" + kNoBreak + "</td>";
  return row + "</tr>\n";
}

// The same six cells as the chain pages write them, without closing td tags, so the two row
// helpers cannot stand in for each other. The newline must stay the last character: the test of
// the unfinished game inserts a carriage return just before it.
std::string EmptyTurnPageRow() {
  std::string row = "<tr>";
  for (int i = 0; i < 6; ++i) row += "<td>" + kNoBreak;
  return row + "</tr>\n";
}

// The attributes bring their own closing bracket, so a square without a colour is passed as ">"
// alone. PageSquare(">", 'T') gives two blanks, then <td align="center" >T</td>.
std::string PageSquare(const std::string& attributes, char content) {
  return "  <td align=\"center\" " + attributes + std::string(1, content) + "</td>\n";
}

// TAXIEND with a blank kept as E, then WEE down from the triple-letter square F6 through it.
GameState BoardGame() {
  GameState state = NewState(MakeWordList({"taxiend", "wee"}));
  state.blankStays = true;
  // The order of the coordinates gives the direction: "8 B" runs along row 8, "F 6" runs down
  // column F. WEE covers F6, F7 and F8, and F8 already holds the blank e of TAXIeND, so the second
  // turn lays two tiles.
  LoadGameText(state, Settings{}, "IDNXA*T TAXIeND 8 B\nKWEEZBJ WEE F 6\n");
  return state;
}

TEST(HtmlPage, BoardSquaresByPremiumAndContent) {
  const GameState state = BoardGame();
  const std::string page = HtmlPageText(state, Settings{});
  // Searching backwards from position 0 can match at the start alone, so this checks how the page
  // begins.
  EXPECT_EQ(page.rfind("<HTML><BODY><table border=\"1\" cellspacing=\"0\" bgcolor=\"FFFFC0\" bordercolor=\"C0C0C0\">\n"
                       "<tr><td>\n"
                       "<table border=\"1\" cellspacing=\"1\" bgcolor=\"FFFFC0\" bordercolor=\"C0C0C0\">\n"
                       "<tr>\n"
                       "<td width=\"25\" height=\"25\" bgcolor=\"C0C0C0\">" + kNoBreak + "</td>\n"
                       "<td align=\"center\" width=\"25\" height=\"25\" bgcolor=\"C0C0C0\">A</td>\n",
                       0),
            0u);
  // Column O is the fifteenth and closes the heading row. Row 1 then starts with its number,
  // followed by the empty triple-word square A1.
  EXPECT_NE(page.find("<td align=\"center\" width=\"25\" height=\"25\" bgcolor=\"C0C0C0\">O</td>\n</tr>\n"
                      "<tr><td align=\"center\" bgcolor=\"C0C0C0\" width=\"25\" height=\"25\" >1</td>\n" +
                      PageSquare("bgcolor=\"FF0000\">", '\xA0')),
            std::string::npos);
  // Row 8 from A to H: triple word, T, A, X on double letter, I, the blank e, N, D on double word.
  EXPECT_NE(page.find("height=\"25\" >8</td>\n" + PageSquare("bgcolor=\"FF0000\">", '\xA0') + PageSquare(">", 'T') +
                      PageSquare(">", 'A') + PageSquare("bgcolor=\"00FFFF\">", 'X') + PageSquare(">", 'I') + PageSquare(">", 'e') +
                      PageSquare(">", 'N') + PageSquare("bgcolor=\"FF8080\">", 'D')),
            std::string::npos);
  // A triple-letter square carries its letter in a white font.
  EXPECT_NE(page.find("  <td align=\"center\" bgcolor=\"0000FF\"><font color=\"FFFFFF\">W</font>\n</td>\n"),
            std::string::npos);
  // An empty triple-letter square gets the same white font around its no-break space, which is why
  // the count below covers lettered and empty squares alike.
  EXPECT_NE(page.find("  <td align=\"center\" bgcolor=\"0000FF\"><font color=\"FFFFFF\">" + kNoBreak +
                      "</font>\n</td>\n"),
            std::string::npos);
  EXPECT_EQ(Count(page, "<font color=\"FFFFFF\">"), 12);  // the twelve triple-letter squares
  // 15 rows of 15 squares. The two leading blanks keep the grey heading and row-number cells,
  // which have the same alignment, out of the count.
  EXPECT_EQ(Count(page, "  <td align=\"center\" "), 225);
}

TEST(HtmlPage, TurnRowsEmptyRowsAndTheBag) {
  const GameState state = BoardGame();
  const std::string page = HtmlPageText(state, Settings{});
  const int first = state.turns[0].score;
  const int second = state.turns[1].score;
  // The expected end of the page is built from the closing of the board table onwards, so one
  // comparison fixes the order of turn rows, empty rows and bag, and leaves no room for extra text
  // between them.
  std::string turns = "</table></td><td>\n"
                      "<table border=\"1\" cellspacing=\"0\" bgcolor=\"FFFFC0\" bordercolor=\"C0C0C0\">\n";
  turns += "<tr><td>1.</td><td>IDNXA*T</td><td>TAXIeND</td><td>8B</td><td>" + std::to_string(first) + "</td><td>" +
           std::to_string(first) + "</td></tr>\n";
  turns += "<tr><td>2.</td><td>KWEEZBJ</td><td>WEE</td><td>F6</td><td>" + std::to_string(second) + "</td><td>" +
           std::to_string(first + second) + "</td></tr>\n";
  // The table is padded to DefaultTurnCount rows, and two of them are taken by the turns above.
  for (int t = 2; t < DefaultTurnCount; ++t) turns += EmptySinglePageRow();
  turns += "</table></td></tr></table>Resterende letters:" + BagText(state, Settings{}) + "</BODY></HTML>\n";
  // Guards the subtraction below: sizes are unsigned, so a page shorter than the expected end
  // would wrap to a huge offset and make substr throw.
  ASSERT_GE(page.size(), turns.size());
  EXPECT_EQ(page.substr(page.size() - turns.size()), turns);
  // Nine tiles lie on the board, seven from TAXIeND and two from WEE. The five letters of KWEEZBJ
  // that were not laid still count as left.
  EXPECT_EQ(BagText(state, Settings{}).size(), 102u - 9u);
}

// The row of a rack without a word stops after the rack, and the next row's tr tag follows at
// once. The count of DefaultTurnCount - 2 empty rows shows that the third rack, behind the open
// turn, gets no row of its own.
TEST(HtmlPage, ARackWithoutWordKeepsItsRowOpen) {
  const GameState state = GameFromLines({"IDNXAET TAXIEND 8 B", "KWEEZBJ", "ABCDEF"}, MakeWordList({"taxiend"}));
  const std::string page = HtmlPageText(state, Settings{});
  EXPECT_NE(page.find("</td></tr>\n<tr><td>2.</td><td>KWEEZBJ</td>" + EmptySinglePageRow()), std::string::npos);
  EXPECT_EQ(Count(page, EmptySinglePageRow()), DefaultTurnCount - 2);
}

TEST(HtmlPage, TheBagUsesTheBlankSymbolInForce) {
  Settings settings;
  settings.blankSymbol = '+';
  const GameState state = GameFromLines({"IDNXAET TAXIEND 8 B"}, MakeWordList({"taxiend"}), settings);
  const std::string page = HtmlPageText(state, settings);
  // The rack IDNXAET holds no blank, so both blanks are still in the bag and stand first, now as
  // "+". The match ends at the fifth A and leaves the rest of the bag unchecked.
  EXPECT_NE(page.find("Resterende letters:++AAAAA"), std::string::npos);
}

TEST(HtmlEscaping, OnlyCharactersThatChangeTheMarkup) {
  EXPECT_EQ(EscapeHtmlText("<A&\"B>C"), "&lt;A&amp;&quot;B&gt;C");
  // The apostrophe, the blank's signs and a byte above 127 pass through unchanged.
  EXPECT_EQ(EscapeHtmlText("TAXIeND*+'\xE9"), "TAXIeND*+'\xE9");
  const GameState state = GameFromLines({"<A&\"B>C TAXIEND 8 B", "x<b>'yz"}, MakeWordList({"taxiend"}));
  // The rack was typed in lower case and is stored in upper case, so the pages are searched for
  // the capital form.
  ASSERT_EQ(state.turns[1].rack, "X<B>'YZ");
  const std::string page = HtmlPageText(state, Settings{});
  EXPECT_NE(page.find("<tr><td>1.</td><td>&lt;A&amp;&quot;B&gt;C</td><td>TAXIEND</td>"), std::string::npos);
  EXPECT_NE(page.find("<tr><td>2.</td><td>X&lt;B&gt;'YZ</td>"), std::string::npos);
  TempFolder folder;
  const auto pages = HtmlTurnPages(state, Settings{}, folder / "x.htm", "x");
  ASSERT_EQ(pages.size(), 2u);
  for (const HtmlTurnPage& chainPage : pages) {
    // The capitals matter: the chain's own bold heading is written with a lower-case b, so a
    // capital <B> could come from the rack alone.
    EXPECT_EQ(chainPage.text.find("<B>"), std::string::npos) << chainPage.path;
    EXPECT_NE(chainPage.text.find("<tr><td>1.<td>&lt;A&amp;&quot;B&gt;C"), std::string::npos) << chainPage.path;
  }
  EXPECT_NE(pages[1].text.find("<tr><td>2.<td>X&lt;B&gt;'YZ"), std::string::npos);
}

TEST(HtmlLinks, BaseNamesArePercentEncodedWhereTheyWouldBreakTheLink) {
  EXPECT_EQ(EncodeLinkName("partij_3-a.b"), "partij_3-a.b");
  // The HREF values are written without quotes, so a blank would end the address, and "#" would
  // start a fragment.
  EXPECT_EQ(EncodeLinkName("mijn partij #1"), "mijn%20partij%20%231");
  EXPECT_EQ(EncodeLinkName("a\"b'c<d>e%f?g&h\\i"), "a%22b%27c%3Cd%3Ee%25f%3Fg%26h%5Ci");
  // A letter outside ASCII is encoded per byte: the single byte E9 becomes %E9.
  EXPECT_EQ(EncodeLinkName("caf\xE9"), "caf%E9");

  TempFolder folder;
  const GameState state = GameFromLines({"IDNXAET TAXIEND 8 B", "KWEEZBJ"}, MakeWordList({"taxiend"}));
  const auto pages = HtmlTurnPages(state, Settings{}, folder / "mijn partij #1.htm", "mijn partij #1");
  ASSERT_EQ(pages.size(), 2u);
  // The page number is glued to the base name, so "mijn partij #1" and page 1 give "#11". The path
  // on disk keeps the plain name, and the link below carries the encoded one.
  EXPECT_EQ(pages[1].path, folder / "mijn partij #11.htm");
  EXPECT_NE(pages[0].text.find("<TD><A HREF=mijn%20partij%20%2311.htm>Beurt 2</A>"), std::string::npos);
}

// Shared by ChainGame and the test that works out the top of turn 2 separately; with different
// lists the two tops could differ.
std::shared_ptr<const WordList> ChainWords() { return MakeWordList({"taxiend", "bezwijke", "wij", "groten"}); }

// A game of three turns: the second scored less than its top, the third is the top move of its
// rack, the fourth is not drawn yet.
GameState ChainGame() {
  // With GROTSEN still open, bestMoves holds the moves for that rack on the board after WIJ, which
  // is what the third turn is filled from.
  GameState state = GameFromLines({"IDNXAET TAXIEND 8 B", "KWEEZBJ WIJ E 7", "GROTSEN"}, ChainWords());
  EXPECT_FALSE(state.bestMoves.empty());
  const Move best = state.bestMoves.front();
  state.turns[2].word = best.word;
  state.turns[2].row = best.row;
  // A Move keeps its column as a letter, a Turn as a number, so it has to be converted here.
  state.turns[2].column = ColumnNumber(static_cast<char>(best.column));
  state.turns[2].horizontal = best.horizontal;
  // Only word, place and direction were filled in by hand. The refresh derives the turn's score
  // and its tiles on the board from them.
  StandardRefresh(state, Settings{});
  return state;
}

// Turns count from 0 here. A square keeps the turn that laid its tile, so a letter that a later
// word runs through is not counted for that word.
int TilesLaidIn(const GameState& state, int turn) {
  return static_cast<int>(std::count_if(state.board.begin(), state.board.end(),
                                        [&](const Square& square) { return square.turnLaid == turn; }));
}

TEST(HtmlTurnPages, ChainOfPagesUpToTheSolution) {
  TempFolder folder;
  const GameState state = ChainGame();
  const auto pages = HtmlTurnPages(state, Settings{}, folder / "x.htm", "x");
  // Three laid turns give four pages: page k shows the board after k turns and asks for turn k +
  // 1, and the last page asks nothing.
  ASSERT_EQ(pages.size(), 4u);
  EXPECT_EQ(pages[0].path, folder / "x.htm");
  for (int k = 1; k < 4; ++k) EXPECT_EQ(pages[k].path, folder / ("x" + std::to_string(k) + ".htm"));
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const std::string& text = pages[k].text;
    EXPECT_NE(text.find("<TITLE>Rasterbok         Beurt " + std::to_string(k + 1) + "</TITLE>\n"), std::string::npos);
    EXPECT_EQ(Count(text, "<A HREF="), k < 3 ? 1 : 0);
  }
  // In the question row the link takes the place of the word, and place, score and total stay
  // blank.
  EXPECT_NE(pages[0].text.find("<tr><td>1.<td>IDNXAET<TD><A HREF=x1.htm>Beurt 2</A><td>" + kNoBreak + "<td>" +
                               kNoBreak + "<td>" + kNoBreak + "</TR>" + EmptyTurnPageRow()),
            std::string::npos);
  EXPECT_NE(pages[1].text.find("<TD><A HREF=x2.htm>Beurt 3</A>"), std::string::npos);
  EXPECT_NE(pages[2].text.find("<TD><A HREF=x3.htm>Oplossing beurt 3</A>"), std::string::npos);
  // Earlier turns with their running totals; after the question row, empty rows to turn N.
  const int s1 = state.turns[0].score;
  const int s2 = state.turns[1].score;
  EXPECT_NE(pages[2].text.find("<tr><td>1.<td>IDNXAET<td>TAXIEND<td>8B<td>" + std::to_string(s1) + "<td>" +
                               std::to_string(s1) + "</tr>\n<tr><td>2.<td>KWEEZBJ<td>WIJ<td>E7<td>" +
                               std::to_string(s2) + "<td>" + std::to_string(s1 + s2) + "</tr>\n<tr><td>3."),
            std::string::npos);
  // Pages 0, 1 and 2 use one, two and three rows. Page 3 has no fourth question and stays at
  // three, hence the minimum.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(Count(pages[k].text, EmptyTurnPageRow()), DefaultTurnCount - std::min(k + 1, 3));
  // Pages that ask end the body; the page before the solution, and the solution, do not.
  EXPECT_TRUE(pages[0].text.ends_with("</BODY></HTML>\n"));
  // This game has used three of its DefaultTurnCount turns. In a game of full length the page
  // before the solution ends differently, see AFullGameEndsAtPageN.
  EXPECT_TRUE(pages[2].text.ends_with("</BODY></HTML>\n"));
}

TEST(HtmlTurnPages, GreyTilesOfTheTurnJustShown) {
  TempFolder folder;
  const auto pages = HtmlTurnPages(ChainGame(), Settings{}, folder / "x.htm", "x");
  ASSERT_EQ(pages.size(), 4u);
  EXPECT_EQ(Count(pages[0].text, " class=grijs>"), 0);
  // One border cell per board row, holding the row number.
  EXPECT_EQ(Count(pages[0].text, "<td class=rand>"), 15);
  // Page 1: the seven tiles of TAXIEND grey, row 8 from B to H.
  EXPECT_NE(pages[1].text.find("<tr align=center><td class=rand>8\n<td class=W3>" + kNoBreak +
                               "<td class=grijs>T<td class=grijs>A<td class=grijs>X<td class=grijs>I<td class=grijs>E"
                               "<td class=grijs>N<td class=grijs>D<td>" + kNoBreak),
            std::string::npos);
  EXPECT_EQ(Count(pages[1].text, " class=grijs>"), 7);
  // Page 2: WIJ laid two tiles; the I of TAXIEND is shown but not grey.
  EXPECT_EQ(Count(pages[2].text, " class=grijs>"), 2);
  EXPECT_NE(pages[2].text.find("<td class=grijs>W"), std::string::npos);
  EXPECT_NE(pages[2].text.find("<td class=grijs>J"), std::string::npos);
  EXPECT_NE(pages[2].text.find("<td>I<td>E"), std::string::npos);
  // Page 3 shows the third turn's tiles grey and no longer WIJ.
  EXPECT_EQ(Count(pages[3].text, " class=grijs>"), TilesLaidIn(ChainGame(), 2));
  // GROTSEN has no W, so a grey W here could only be left over from WIJ.
  EXPECT_EQ(pages[3].text.find("<td class=grijs>W"), std::string::npos);
}

TEST(HtmlTurnPages, AnalysesAndTheMissesOnTheSolutionPage) {
  TempFolder folder;
  const GameState state = ChainGame();
  const auto pages = HtmlTurnPages(state, Settings{}, folder / "x.htm", "x");
  ASSERT_EQ(pages.size(), 4u);
  // The top of turn 2, on the board after turn 1.
  const GameState before = GameFromLines({"IDNXAET TAXIEND 8 B", "KWEEZBJ"}, ChainWords());
  const int top = before.bestMoves.front().score;
  const int scored = state.turns[1].score;
  // The star and the entry among the misses both depend on turn 2 having scored below its top, so
  // the test has no meaning without this.
  ASSERT_LT(scored, top);
  char analysis[32];
  // The score is padded to three places behind the star. An unstarred 98 therefore stands after
  // four blanks, as in the TAXIEND line below.
  std::snprintf(analysis, sizeof analysis, "<br> * %3d BEZWIJKE E4", top);

  EXPECT_EQ(Count(pages[0].text, "<br>"), 0);
  // The analysis names the column first even for a word along a row, so the 8B of the turn table
  // reads B8 here.
  EXPECT_NE(pages[1].text.find("</table>\n<br>    98 TAXIEND B8</BODY></HTML>\n"), std::string::npos);
  EXPECT_NE(pages[2].text.find(std::string("</table>\n") + analysis + "</BODY></HTML>\n"), std::string::npos);
  EXPECT_NE(pages[3].text.find("</table>\n<br>   "), std::string::npos);  // the third turn reached its top
  // The number in brackets is what the turn fell short of its top. Turn 2 follows the heading
  // directly and the body closes after it, so turns 1 and 3 are not listed.
  EXPECT_TRUE(pages[3].text.ends_with("<br><br>\n<b>Missers:</b><br>\nBeurt 2, score: " + std::to_string(top) + " (+" +
                                      std::to_string(top - scored) +
                                      "), woord(en): BEZWIJKE (E, 4) <br>\n</BODY></HTML>\n"))
      << pages[3].text.substr(pages[3].text.size() - 200);
}

// Both turns play a top move, so the solution page has the closing sentence where the misses would
// be, and the page before it does not.
TEST(HtmlTurnPages, APerfectGame) {
  TempFolder folder;
  const GameState state =
      GameFromLines({"IDNXAET TAXIEND 8 B", "KWEEZBJ BEZWIJKE E 4"}, MakeWordList({"taxiend", "bezwijke", "wij"}));
  const auto pages = HtmlTurnPages(state, Settings{}, folder / "x.htm", "x");
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_TRUE(pages[2].text.ends_with("<br><br>\nEen perfecte partij! Elke maximum score werd ontdekt!\n</BODY></HTML>\n"));
  EXPECT_EQ(Count(pages[2].text, "Een perfecte partij!"), 1);
  EXPECT_EQ(Count(pages[1].text, "Een perfecte partij!"), 0);
}

TEST(HtmlTurnPages, AFullGameEndsAtPageN) {
  // Eleven turns of TurnCount 11, all laid: the last question page links to the solution page 11.
  std::vector<std::string> lines(11, "AEINRST NEST 8 H");
  lines[0] = "AEINRST RAST 8 H";
  // Turns 2 to 11 put EN in A and B of rows 1 to 10, clear of RAST in H8 to K8. The places need
  // not make sense as play: the test is about eleven laid turns.
  for (int t = 1; t < 11; ++t) lines[t] = "AEINRST EN " + std::to_string(t) + " A";
  // The turn count of 11 equals the number of lines, so the game is full and the solution page has
  // no empty rows.
  const GameState state = GameFromLines(lines, MakeWordList({"rast", "en"}), Settings{}, 11);
  TempFolder folder;
  const auto pages = HtmlTurnPages(state, Settings{}, folder / "x.htm", "x");
  ASSERT_EQ(pages.size(), 12u);
  EXPECT_NE(pages[9].text.find("<A HREF=x10.htm>Beurt 11</A>"), std::string::npos);
  EXPECT_NE(pages[10].text.find("<A HREF=x11.htm>Oplossing beurt 11</A>"), std::string::npos);
  EXPECT_TRUE(pages[10].text.ends_with("<br><br>\n"));  // page N-1 asks, yet takes the solution's ending
  // The title counts one past the page number even here, where no twelfth turn exists.
  EXPECT_NE(pages[11].text.find("<TITLE>Rasterbok         Beurt 12</TITLE>"), std::string::npos);
  EXPECT_EQ(Count(pages[11].text, EmptyTurnPageRow()), 0);
  EXPECT_TRUE(pages[11].text.ends_with("</BODY></HTML>\n"));
  EXPECT_EQ(Count(pages[11].text, "</BODY></HTML>"), 1);
}

TEST(HtmlTurnPages, AnUnfinishedGameClosesOnItsLastPage) {
  TempFolder folder;
  const GameState state = GameFromLines({"IDNXAET TAXIEND 8 B", "KWEEZBJ WIJ E 7", "GROTSEN"}, ChainWords());
  ASSERT_EQ(WriteHtmlTurnPages(state, Settings{}, folder / "x.htm", "x"), 0);
  // Two laid turns give pages 0 to 2, and the open third turn is asked on page 2 without a page to
  // link to.
  EXPECT_EQ(FolderEntries(folder.Path()), (std::vector<std::string>{"x.htm", "x1.htm", "x2.htm"}));
  const std::string last = ReadBytes(folder / "x2.htm");
  // The question row of turn 3 stays open without a link; the misses follow.
  std::string emptyRow = EmptyTurnPageRow();
  // The helper builds text with a bare newline, while the bytes read from disk have a carriage
  // return before it.
  emptyRow.insert(emptyRow.size() - 1, "\r");
  EXPECT_NE(last.find("<tr><td>3.<td>GROTSEN" + emptyRow), std::string::npos);
  EXPECT_EQ(Count(last, "<A HREF="), 0);
  EXPECT_NE(last.find("<br><br>\r\n<b>Missers:</b><br>\r\nBeurt 2, score: "), std::string::npos);
  EXPECT_TRUE(last.ends_with("<br>\r\n</BODY></HTML>\r\n"));
  EXPECT_EQ(Count(last, "</BODY></HTML>"), 1);

  // No turn laid at all: page 0 is the whole chain.
  const GameState fresh = GameFromLines({"GROTSEN"}, MakeWordList({"groten"}));
  const auto pages = HtmlTurnPages(fresh, Settings{}, folder / "y.htm", "y");
  ASSERT_EQ(pages.size(), 1u);
  // Without a laid turn there is no miss, so even this page closes with the sentence for a perfect
  // game.
  EXPECT_TRUE(pages[0].text.ends_with("<br><br>\nEen perfecte partij! Elke maximum score werd ontdekt!\n</BODY></HTML>\n"));
}

TEST(HtmlTurnPages, MissTextIsCutAt998Characters) {
  // Every five-letter word of A, A, E, E, I, N, O: scores tie at the top in two places, far
  // more moves than the 998 characters of a miss can list.
  std::vector<std::string> words;
  const std::string letters = "aeino";
  // The counter is read as five digits in base 5, lowest digit first, which gives the 3125
  // combinations once each. For i = 7 the digits are 2, 1, 0, 0, 0 and the word is "ieaaa".
  for (int i = 0; i < 5 * 5 * 5 * 5 * 5; ++i) {
    std::string word;
    for (int k = 0, v = i; k < 5; ++k, v /= 5) word += letters[v % 5];
    words.push_back(word);
  }
  const GameState state = GameFromLines({"AAEEINO NO 8 H", "AAEEINO"}, MakeWordList(words));
  TempFolder folder;
  const auto pages = HtmlTurnPages(state, Settings{}, folder / "x.htm", "x");
  ASSERT_EQ(pages.size(), 2u);
  const std::string& text = pages[1].text;
  // The heading is 20 characters long including its newline, so start points at the first
  // character of the miss.
  const std::size_t start = text.find("<b>Missers:</b><br>\n") + 20;
  // If the heading is absent, find returns npos and adding 20 wraps around, so the comparison is
  // made with the same wrapped value.
  ASSERT_NE(start, std::string::npos + 20);
  const std::size_t end = text.find("<br>\n", start);
  const std::string miss = text.substr(start, end - start);
  EXPECT_EQ(miss.size(), 998u);
  // NO scored 4 against a top of 12, hence +8.
  EXPECT_EQ(miss.rfind("Beurt 1, score: 12 (+8), woord(en): ", 0), 0u) << miss;
  // The page itself lists every top move in full.
  const std::string analysis = text.substr(0, start);
  // The tied moves start at D8 or H8, and together they fill the move list to its capacity. The
  // part of the page searched stops before the misses, so the cut text adds nothing to the count.
  EXPECT_EQ(Count(analysis, " D8") + Count(analysis, " H8"), MaxTopMoveCapacity);
}

TEST(HtmlTurnPages, APageThatCannotBeWrittenReplacesNoPage) {
  TempFolder folder;
  const GameState state = ChainGame();
  for (const char* name : {"x.htm", "x1.htm", "x3.htm"}) files_test::WriteBytes(folder / name, "oud");
  // A folder in the place of x2.htm cannot be replaced by a file, which makes the third of four
  // pages fail.
  std::filesystem::create_directory(folder / "x2.htm");
  const FileSetResult result = ReplaceHtmlTurnPages(state, Settings{}, folder / "x.htm", "x");
  EXPECT_EQ(result.error, EISDIR);
  EXPECT_EQ(result.failedPath, folder / "x2.htm");
  EXPECT_EQ(FolderEntries(folder.Path()), (std::vector<std::string>{"x.htm", "x1.htm", "x2.htm", "x3.htm"}));
  // x.htm and x1.htm come before the failing page and still hold their old text: the chain is
  // replaced as a whole or not at all.
  for (const char* name : {"x.htm", "x1.htm", "x3.htm"}) EXPECT_EQ(ReadBytes(folder / name), "oud") << name;

  EXPECT_NE(WriteHtmlTurnPages(state, Settings{}, folder / "ontbreekt" / "x.htm", "x"), 0);
  // A missing target folder is an error and is not created along the way.
  EXPECT_FALSE(std::filesystem::exists(folder / "ontbreekt"));
}

// A disk that runs full at any byte of the chain: nothing of the last save is replaced, and no
// temporary file or commit record stays behind.
TEST(HtmlTurnPages, AFullDiskReplacesNoPage) {
  TempFolder folder;
  const GameState state = ChainGame();
  const auto pages = HtmlTurnPages(state, Settings{}, folder / "x.htm", "x");
  ASSERT_GE(pages.size(), 3u);
  std::size_t total = 0;
  // Counted as disk bytes, with the carriage returns, because the room below is used up by what is
  // written to the files.
  for (const auto& page : pages) total += TextModeBytes(page.text).size();
  for (const auto& page : pages) files_test::WriteBytes(page.path, "oud");
  const std::vector<std::string> before = FolderEntries(folder.Path());
  // The disk fills at the first byte, partway through the chain, at the last byte of the pages,
  // and just after them. With total + 10 the pages fit and the save must still fail, so more than
  // the pages goes through the write step.
  for (const std::size_t room : {std::size_t{0}, total / 3, total - 1, total + 10}) {
    SCOPED_TRACE(room);
    std::size_t left = room;
    // The remaining room is captured by reference, so the files of one save share it. It is set
    // afresh for each round.
    const FileWriteStep fullDisk = [&left](NativeFile file, std::string_view bytes) {
      const std::size_t fits = std::min(left, bytes.size());
      left -= fits;
      // What still fits is really written before the disk reports full. With 100 bytes left and
      // 250 to write, 100 reach the file, nothing is left, and the result is ENOSPC. A real write
      // error is returned first.
      if (const int failure = WriteToFile(file, bytes.substr(0, fits)); failure != 0) return failure;
      return fits < bytes.size() ? ENOSPC : 0;
    };
    EXPECT_EQ(WriteHtmlTurnPages(state, Settings{}, folder / "x.htm", "x", fullDisk), ENOSPC);
    EXPECT_EQ(FolderEntries(folder.Path()), before);
    for (const auto& page : pages) EXPECT_EQ(ReadBytes(page.path), "oud");
  }
  // The same save with the ordinary write step succeeds over the old pages, which shows that the
  // failed rounds left nothing in its way.
  ASSERT_EQ(WriteHtmlTurnPages(state, Settings{}, folder / "x.htm", "x"), 0);
  EXPECT_EQ(FolderEntries(folder.Path()), before);
  for (const auto& page : pages) EXPECT_EQ(ReadBytes(page.path), TextModeBytes(page.text));
}

TEST(HtmlTurnPages, DiskBytesAreCrLfAndTheGameStaysAsItWas) {
  TempFolder folder;
  const GameState state = ChainGame();
  // A copy taken before the writes, to compare the whole game with afterwards.
  const GameState before = state;
  ASSERT_EQ(WriteHtmlTurnPages(state, Settings{}, folder / "x.htm", "x"), 0);
  ASSERT_EQ(WriteHtmlPage(state, Settings{}, folder / "p.html"), 0);
  files_test::ExpectSameGame(before, state);
  const auto pages = HtmlTurnPages(state, Settings{}, folder / "x.htm", "x");
  for (const HtmlTurnPage& page : pages) EXPECT_EQ(ReadBytes(page.path), TextModeBytes(page.text)) << page.path;
  EXPECT_EQ(ReadBytes(folder / "p.html"), TextModeBytes(HtmlPageText(state, Settings{})));
  // Equal counts mean that no newline stands without its carriage return.
  EXPECT_EQ(Count(ReadBytes(folder / "x1.htm"), "\n"), Count(ReadBytes(folder / "x1.htm"), "\r\n"));
}

}  // namespace
}  // namespace rasterbok
