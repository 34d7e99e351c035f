// The exports as a reader sees them: headless Chromium opens the single page and the chain of a
// finished game, and the test follows the links from the first page to the solution page, checking
// the document the browser built from each page (its DOM), not the bytes of the file.
#include <gtest/gtest.h>

#ifdef _WIN32

TEST(HtmlInBrowser, NeedsTheLinuxBrowser) {
  GTEST_SKIP() << "the pages are opened by the Linux build's headless Chromium; the Windows build's pages are "
                  "compared byte for byte with the Linux build's instead";
}

#else

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "files/html_export.h"
#include "files/result_page.h"
#include "tests/files/files_test_util.h"
#include "tests/support/headless_browser.h"
#include "tests/support/run_process.h"

namespace rasterbok {
namespace {

using devtools::Browser;
using devtools::FindChromium;
using files_test::TempFolder;

const std::filesystem::path kGame = std::filesystem::path(RASTERBOK_TEST_FIXTURES) / "games" / "dutch_2011.txt";

// A file: address for a path: every byte outside letters, digits and "/._-" percent-encoded.
std::string FileUrl(const std::filesystem::path& path) {
  std::string url = "file://";
  for (const auto& part : std::filesystem::absolute(path)) {
    if (part == "/") continue;
    url += "/" + EncodeLinkName(part.string());
  }
  return url;
}

std::vector<std::smatch> Matches(const std::string& text, const std::regex& pattern) {
  return {std::sregex_iterator(text.begin(), text.end(), pattern), std::sregex_iterator()};
}

std::string Title(const std::string& dom) {
  std::smatch match;
  return std::regex_search(dom, match, std::regex("<title>([^<]*)</title>")) ? match[1].str() : std::string();
}

// The letters of the board cells, in board order, that carry the grey class.
std::string GreyLetters(const std::string& dom) {
  std::string letters;
  for (const auto& match : Matches(dom, std::regex("<td class=\"grijs\">([A-Za-z])</td>"))) letters += match[1].str();
  return letters;
}

// Board cells of the chain's pages that show a letter (premium class or none, or grey).
int ShownLetters(const std::string& dom) {
  return static_cast<int>(Matches(dom, std::regex("<td(?: class=\"(?:W3|W2|L2|L3|grijs)\")?>[A-Za-z]</td>")).size());
}

struct Question {
  std::string number;
  std::string rack;
  std::string href;
  std::string caption;
};

std::vector<Question> Questions(const std::string& dom) {
  std::vector<Question> questions;
  const std::regex row("<td>(\\d+)\\.</td><td>([^<]*)</td><td><a href=\"([^\"]*)\">([^<]*)</a></td>");
  for (const auto& match : Matches(dom, row)) questions.push_back({match[1], match[2], match[3], match[4]});
  return questions;
}

int Anchors(const std::string& dom) { return static_cast<int>(Matches(dom, std::regex("<a ")).size()); }

// The tiles a turn laid, in board order, as the board holds them.
std::string TilesLaidIn(const GameState& state, int turn) {
  std::string letters;
  for (const Square& square : state.board) {
    if (square.turnLaid == turn) letters += square.letter;
  }
  return letters;
}

// Prints the page at url as the browser's print command does, into a PDF file: a browser of its
// own, started for this page alone and ended within 90 seconds.
bool PrintToPdf(const std::filesystem::path& program, const std::string& url, const std::filesystem::path& pdf) {
  TempFolder profile;
  std::vector<std::string> arguments = {"90", program.string(), "--headless", "--disable-gpu", "--no-first-run",
                                        "--disable-background-networking", "--disable-component-update",
                                        "--disable-sync", "--user-data-dir=" + profile.Path().string(),
                                        "--no-pdf-header-footer", "--print-to-pdf=" + pdf.string()};
  if (::geteuid() == 0) arguments.push_back("--no-sandbox");  // the sandbox refuses to run as root
  arguments.push_back(url);
  return testing::RunProcess("/usr/bin/timeout", arguments).exitStatus == 0 && std::filesystem::exists(pdf);
}

// The text of one page of a PDF file, as pdftotext reads it; empty when it cannot.
std::string PdfPageText(const std::filesystem::path& pdf, int page) {
  const testing::ProcessResult text = testing::RunProcess(
      "/usr/bin/pdftotext", {"-f", std::to_string(page), "-l", std::to_string(page), pdf.string(), "-"});
  return text.exitStatus == 0 ? text.out : std::string();
}

int TilesLaidBefore(const GameState& state, int turn) {
  int count = 0;
  for (const Square& square : state.board) count += square.turnLaid >= 0 && square.turnLaid < turn ? 1 : 0;
  return count;
}

// The tests share one browser, started with the first of them.
class HtmlInBrowser : public ::testing::Test {
 protected:
  static void TearDownTestSuite() { shared_.reset(); }

  void SetUp() override {
    const std::filesystem::path program = FindChromium();
    if (program.empty()) GTEST_SKIP() << "chromium is not installed: the exports are not opened in a browser";
    if (!shared_) shared_ = std::make_unique<Browser>(program);
    ASSERT_TRUE(shared_->Started()) << program << " did not start with its debugging pipe";
    browser_ = shared_.get();
    state_ = files_test::NewState(DutchWordList());
    ASSERT_EQ(LoadGame(state_, Settings{}, kGame), 0);
  }

  static inline std::unique_ptr<Browser> shared_;
  Browser* browser_ = nullptr;
  GameState state_;
  TempFolder folder_;
};

TEST_F(HtmlInBrowser, FollowingTheChainFromTheFirstPageToTheSolution) {
  ASSERT_EQ(WriteHtmlTurnPages(state_, Settings{}, folder_ / "x.htm", "x"), 0);
  const int turnCount = state_.turnCount;
  std::string url = FileUrl(folder_ / "x.htm");
  std::string dom;
  int k = 0;
  for (;; ++k) {
    SCOPED_TRACE("page " + std::to_string(k) + " at " + url);
    ASSERT_LE(k, turnCount);
    dom = browser_->Dom(url);
    ASSERT_EQ(Title(dom), "Rasterbok         Beurt " + std::to_string(k + 1));
    // The board after turn k, that turn's tiles grey.
    EXPECT_EQ(GreyLetters(dom), k == 0 ? "" : TilesLaidIn(state_, k - 1));
    EXPECT_EQ(ShownLetters(dom), TilesLaidBefore(state_, k));
    if (k >= 1) {
      EXPECT_TRUE(std::regex_search(dom, std::regex("<br> [ *] +\\d+ [A-Za-z]+ [A-O]\\d+"))) << "no analysis";
    }
    if (k == 4) {
      EXPECT_NE(dom.find("<br> * 104 HALSTOUW B3"), std::string::npos);
    }
    const std::vector<Question> questions = Questions(dom);
    if (k == turnCount) {
      EXPECT_TRUE(questions.empty());
      EXPECT_EQ(Anchors(dom), 0);
      break;
    }
    // The question: the next turn's rack and the link to its answer.
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(Anchors(dom), 1);
    EXPECT_EQ(questions[0].number, std::to_string(k + 1));
    EXPECT_EQ(questions[0].rack, state_.turns[k].rack);
    EXPECT_EQ(questions[0].caption, k + 1 < turnCount ? "Beurt " + std::to_string(k + 2)
                                                      : "Oplossing beurt " + std::to_string(turnCount));
    url = FileUrl(folder_.Path()) + "/" + questions[0].href;  // as the browser resolves a relative link
  }
  EXPECT_EQ(k, 22);

  // The solution page: every turn with its running total, and the misses in turn order.
  EXPECT_TRUE(std::regex_search(dom, std::regex("<td>22\\.</td><td>ENNMIEN</td><td>MEIEREN</td><td>L1</td>"
                                                "<td>26</td><td>1014</td>")));
  const std::string misses = "<b>Missers:</b><br>\n"
                             "Beurt 4, score: 104 (+59), woord(en): HALSTOUW (B, 3) <br>\n"
                             "Beurt 9, score: 41 (+3), woord(en): WOED (F, 2) <br>\n"
                             "Beurt 15, score: 77 (+3), woord(en): tOENDRA (G, 9) <br>\n";
  EXPECT_NE(dom.find(misses), std::string::npos) << dom.substr(dom.size() > 800 ? dom.size() - 800 : 0);
}

TEST_F(HtmlInBrowser, TheSinglePage) {
  ASSERT_EQ(WriteHtmlPage(state_, Settings{}, folder_ / "partij.html"), 0);
  const std::string dom = browser_->Dom(FileUrl(folder_ / "partij.html"));
  ASSERT_FALSE(dom.empty());
  // 225 board cells in board order, the triple-letter ones in a white font.
  const std::regex cell("<td align=\"center\"(?: bgcolor=\"([0-9A-F]{6})\")?>(<font color=\"FFFFFF\">)?"
                        "([A-Za-z]|&nbsp;)(?:</font>\\s*)?</td>");
  const std::vector<std::smatch> cells = Matches(dom, cell);
  ASSERT_EQ(cells.size(), 225u);
  for (int i = 0; i < SquareCount; ++i) {
    const char letter = state_.board[i].letter;
    EXPECT_EQ(cells[i][3].str(), letter == '?' ? std::string("&nbsp;") : std::string(1, letter)) << "square " << i;
    const int premium = PremiumAt(i / 15 + 1, i % 15 + 1);
    EXPECT_EQ(cells[i][2].matched, premium == 3) << "square " << i;
    const char* colour = premium == -3 ? "FF0000" : premium == -2 ? "FF8080" : premium == 2 ? "00FFFF"
                                                   : premium == 3 ? "0000FF" : "";
    EXPECT_EQ(cells[i][1].str(), colour) << "square " << i;
  }
  // Every turn with its running total, then the letters left.
  const std::vector<std::smatch> turns = Matches(dom, std::regex("<tr><td>(\\d+)\\.</td><td>([^<]*)</td><td>([^<]*)</td>"
                                                                 "<td>[^<]*</td><td>(\\d+)</td><td>(\\d+)</td></tr>"));
  ASSERT_EQ(turns.size(), 22u);
  for (int t = 0; t < 22; ++t) {
    EXPECT_EQ(turns[t][1].str(), std::to_string(t + 1));
    EXPECT_EQ(turns[t][2].str(), state_.turns[t].rack);
    EXPECT_EQ(turns[t][3].str(), state_.turns[t].word);
    EXPECT_EQ(turns[t][4].str(), std::to_string(state_.turns[t].score));
  }
  EXPECT_EQ(turns[21][5].str(), "1014");
  EXPECT_TRUE(std::regex_search(dom, std::regex("</tbody></table>Resterende letters:HNNP\\s*</body>")));
}

TEST_F(HtmlInBrowser, LinksWorkForAnyBaseName) {
  // An unfinished game under a name with blanks, "#" and a letter outside ASCII.
  GameState game = files_test::GameFromLines({"RONRCDT RONDT 8 D", "JNMGNEK"}, DutchWordList());
  const std::string base = "mijn partij #1 \xC3\xA9";
  ASSERT_EQ(WriteHtmlTurnPages(game, Settings{}, folder_ / (base + ".htm"), base), 0);
  const std::string first = browser_->Dom(FileUrl(folder_ / (base + ".htm")));
  ASSERT_EQ(Title(first), "Rasterbok         Beurt 1");
  const std::vector<Question> questions = Questions(first);
  ASSERT_EQ(questions.size(), 1u);
  const std::string second = browser_->Dom(FileUrl(folder_.Path()) + "/" + questions[0].href);
  EXPECT_EQ(Title(second), "Rasterbok         Beurt 2");
  EXPECT_EQ(GreyLetters(second), "RONDT");
  // The last page of the unfinished chain asks for turn 2 without a link and closes the game.
  EXPECT_EQ(Anchors(second), 0);
  EXPECT_TRUE(std::regex_search(second, std::regex("<td>2\\.</td><td>JNMGNEK</td>")));
  EXPECT_NE(second.find("Een perfecte partij! Elke maximum score werd ontdekt!"), std::string::npos);
}

// The result page as a reader reaches it: from the link on the chain's last page.
TEST_F(HtmlInBrowser, TheResultPageFromTheChainsLastPage) {
  std::vector<Player> players = {{"anna", {}}, {"\xD0\x96" "enja", {}}, {"Ren\xC3\xA9", {}}};
  for (int t = 0; t < state_.turnCount; ++t) {
    const Turn& turn = state_.turns[t];
    const std::string square = turn.horizontal ? std::to_string(turn.row) + ColumnLetter(turn.column)
                                               : ColumnLetter(turn.column) + std::to_string(turn.row);
    if (t < 2) SetAnswerCell(players[0], t, turn.word + " " + square);
    SetAnswerCell(players[1], t, "=30");
    SetAnswerCell(players[2], t, turn.word + " " + square);
  }
  SetAnswerCell(players[0], 2, "DOORZEND A1h");
  ASSERT_EQ(SaveGameWithPlayers(state_, Settings{}, folder_ / "x.htm", false, players), 0);

  const std::string last = browser_->Dom(FileUrl(folder_ / "x22.htm"));
  std::smatch link;
  ASSERT_TRUE(std::regex_search(last, link, std::regex("<a href=\"([^\"]*)\">Uitslag</a>")));
  const std::string pageUrl = FileUrl(folder_.Path()) + "/" + link[1].str();
  const std::string dom = browser_->Dom(pageUrl);
  ASSERT_EQ(Title(dom), "Rasterbok uitslag x");
  EXPECT_NE(dom.find("<h1>Uitslag x</h1>"), std::string::npos);

  // The ranking: by total; the tops of the 22 turns add up to 1079.
  const std::vector<std::smatch> rows = Matches(dom, std::regex("<tr><td>(\\d+)</td><td class=\"naam\">([^<]*)</td>"
                                                                "<td>(-?\\d+)</td><td>(-?\\d+)</td><td>([0-9,]+)</td>"
                                                                "<td>(\\d+)</td></tr>"));
  ASSERT_EQ(rows.size(), 3u);
  const std::vector<std::vector<std::string>> expected = {{"1", "Ren\xC3\xA9", "1014", "-65", "94,0", "19"},
                                                          {"2", "\xD0\x96" "enja", "660", "-419", "61,2", "6"},
                                                          {"3", "anna", "46", "-1033", "4,3", "2"}};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (std::size_t k = 0; k < 6; ++k) EXPECT_EQ(rows[i][k + 1].str(), expected[i][k]) << i << " " << k;
  }
  // The grid: a column per turn, René's three misses unmarked, anna's words and her refusal with
  // the number of its note; the legend's example cell of a top besides.
  EXPECT_EQ(Matches(dom, std::regex("<th>\\d+</th>")).size(), 22u);
  EXPECT_EQ(Matches(dom, std::regex("<td class=\"top\">")).size(), 19u + 6u + 2u + 1u);  // six tops of 30 or less
  EXPECT_NE(dom.find("<td class=\"naam\">anna</td><td class=\"top\">" + state_.turns[0].word +
                     "<br>20</td><td class=\"top\">" + state_.turns[1].word + "<br>26</td>"
                     "<td class=\"geweigerd\">DOORZEND<br>0<sup>1</sup></td>"),
            std::string::npos);
  EXPECT_NE(dom.find("<li>Beurt 3, anna: Letter 'D' werd niet getrokken</li>"), std::string::npos);
  // Numbers stand right in their cells, names left.
  EXPECT_NE(dom.find("td {text-align: right;"), std::string::npos);

  // Printed: the ranking alone on the first page (A4 portrait), the grid and the rest after it.
  const std::filesystem::path pdf = folder_ / "uitslag.pdf";
  ASSERT_TRUE(PrintToPdf(FindChromium(), pageUrl, pdf));
  const std::string first = PdfPageText(pdf, 1);
  if (first.empty()) GTEST_SKIP() << "pdftotext (poppler-utils) could not read the printed page";
  EXPECT_NE(first.find("Plaats"), std::string::npos) << first;
  EXPECT_EQ(first.find("DOORZEND"), std::string::npos) << first;  // no cell of the grid
  const std::string second = PdfPageText(pdf, 2);
  EXPECT_NE(second.find("DOORZEND"), std::string::npos) << second;
  EXPECT_NE(second.find("Redenen van weigering"), std::string::npos) << second;
  // The misses per player, René's as the chain lists them.
  const std::size_t misses = dom.find("<b>Missers per speler</b>");
  ASSERT_NE(misses, std::string::npos);
  EXPECT_NE(dom.find("<b>Ren\xC3\xA9</b><br>\n"
                     "Beurt 4, score: 104 (+59), woord(en): HALSTOUW (B, 3) <br>\n"
                     "Beurt 9, score: 41 (+3), woord(en): WOED (F, 2) <br>\n"
                     "Beurt 15, score: 77 (+3), woord(en): tOENDRA (G, 9) <br>",
                     misses),
            std::string::npos);
}

}  // namespace
}  // namespace rasterbok

#endif  // _WIN32
