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
#include "tests/support/run_process.h"

namespace rasterbok {
namespace {

using files_test::TempFolder;

const std::filesystem::path kGame = std::filesystem::path(RASTERBOK_TEST_FIXTURES) / "games" / "dutch_2011.txt";

std::filesystem::path FindChromium() {
  if (const char* chosen = std::getenv("RASTERBOK_CHROMIUM")) return chosen;
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  for (std::size_t start = 0; start <= folders.size();) {
    const std::size_t end = std::min(folders.find(':', start), folders.size());
    for (const char* name : {"chromium", "chromium-browser"}) {
      const std::filesystem::path candidate = std::filesystem::path(folders.substr(start, end - start)) / name;
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    start = end + 1;
  }
  return {};
}

// A file: address for a path: every byte outside letters, digits and "/._-" percent-encoded.
std::string FileUrl(const std::filesystem::path& path) {
  std::string url = "file://";
  for (const auto& part : std::filesystem::absolute(path)) {
    if (part == "/") continue;
    url += "/" + EncodeLinkName(part.string());
  }
  return url;
}

// A message of the browser's debugging protocol, read from its JSON: objects and arrays, strings
// (their escapes decoded to UTF-8), numbers and literals kept as their text.
struct Json {
  std::string text;
  std::map<std::string, Json> members;
  std::vector<Json> items;

  const Json& operator[](const std::string& key) const {
    static const Json none;
    const auto found = members.find(key);
    return found == members.end() ? none : found->second;
  }
};

class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}

  std::optional<Json> Read() {
    Json value;
    if (!Value(value, 0)) return std::nullopt;
    SkipBlanks();
    return at_ == text_.size() ? std::optional<Json>(std::move(value)) : std::nullopt;
  }

 private:
  bool Value(Json& out, int depth) {
    SkipBlanks();
    if (at_ >= text_.size() || depth > 64) return false;
    if (Take('{')) return Members(out, depth);
    if (Take('[')) return Items(out, depth);
    if (text_[at_] == '"') return String(out.text);
    const std::size_t start = at_;
    while (at_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[at_])) || std::strchr("+-.", text_[at_]))) ++at_;
    out.text = text_.substr(start, at_ - start);
    return at_ > start;
  }
  bool Members(Json& out, int depth) {
    SkipBlanks();
    if (Take('}')) return true;
    do {
      std::string key;
      SkipBlanks();
      if (!String(key)) return false;
      SkipBlanks();
      if (!Take(':') || !Value(out.members[key], depth + 1)) return false;
      SkipBlanks();
    } while (Take(','));
    return Take('}');
  }
  bool Items(Json& out, int depth) {
    SkipBlanks();
    if (Take(']')) return true;
    do {
      if (!Value(out.items.emplace_back(), depth + 1)) return false;
      SkipBlanks();
    } while (Take(','));
    return Take(']');
  }
  bool String(std::string& out) {
    if (!Take('"')) return false;
    while (at_ < text_.size()) {
      const char c = text_[at_++];
      if (c == '"') return true;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= text_.size()) return false;
      const char escaped = text_[at_++];
      switch (escaped) {
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          unsigned code = 0;
          if (!Hex4(code)) return false;
          unsigned low = 0;
          if (code >= 0xD800 && code < 0xDC00 && text_.substr(at_, 2) == "\\u") {
            at_ += 2;
            if (!Hex4(low) || low < 0xDC00 || low >= 0xE000) return false;
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          }
          AppendUtf8(out, code);
          break;
        }
        default: out += escaped;  // '"', '\\' and '/'
      }
    }
    return false;
  }
  bool Hex4(unsigned& code) {
    if (at_ + 4 > text_.size()) return false;
    for (int i = 0; i < 4; ++i) {
      const char digit = text_[at_++];
      if (!std::isxdigit(static_cast<unsigned char>(digit))) return false;
      code = code * 16 + static_cast<unsigned>(std::isdigit(static_cast<unsigned char>(digit)) ? digit - '0' : (digit | 0x20) - 'a' + 10);
    }
    return true;
  }
  static void AppendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  void SkipBlanks() {
    while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) ++at_;
  }
  bool Take(char c) {
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

std::string JsonQuoted(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

// One headless browser for every page of a test run, driven over its debugging pipe (file
// descriptors 3 and 4 of the browser, messages ending in a NUL byte): each page is opened in the
// same tab, and once it has loaded the DOM is taken as --dump-dom prints it. Every wait is
// bounded, and the browser is ended with the object.
class Browser {
 public:
  explicit Browser(const std::filesystem::path& program) {
    int toBrowser[2], fromBrowser[2];
    if (::pipe2(toBrowser, O_CLOEXEC) != 0) return;
    if (::pipe2(fromBrowser, O_CLOEXEC) != 0) {
      ::close(toBrowser[0]);
      ::close(toBrowser[1]);
      return;
    }
    std::vector<std::string> arguments = {program.string(), "--headless", "--disable-gpu", "--no-first-run",
                                          "--disable-background-networking", "--disable-component-update",
                                          "--disable-sync", "--remote-debugging-pipe",
                                          "--user-data-dir=" + profile_.Path().string()};
    if (::geteuid() == 0) arguments.push_back("--no-sandbox");  // the sandbox refuses to run as root
    arguments.push_back("about:blank");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    process_ = ::fork();
    if (process_ == 0) {
      // The pipe's ends first out of the way of 3 and 4, then onto them (dup2 keeps them open
      // across exec); the browser's chatter goes nowhere.
      const int commands = ::fcntl(toBrowser[0], F_DUPFD_CLOEXEC, 10);
      const int replies = ::fcntl(fromBrowser[1], F_DUPFD_CLOEXEC, 10);
      const int quiet = ::open("/dev/null", O_RDWR);
      if (commands < 0 || replies < 0 || quiet < 0 || ::dup2(commands, 3) < 0 || ::dup2(replies, 4) < 0 ||
          ::dup2(quiet, 0) < 0 || ::dup2(quiet, 1) < 0 || ::dup2(quiet, 2) < 0) {
        ::_exit(127);
      }
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(toBrowser[0]);
    ::close(fromBrowser[1]);
    commands_ = toBrowser[1];
    replies_ = fromBrowser[0];
    if (process_ < 0) return;
    const Json target = Call("Target.createTarget", "{\"url\":\"about:blank\"}", false);
    const Json attached = Call("Target.attachToTarget",
                               "{\"targetId\":" + JsonQuoted(target["result"]["targetId"].text) + ",\"flatten\":true}", false);
    session_ = attached["result"]["sessionId"].text;
    if (session_.empty()) return;
    Call("Page.enable", "{}", true);
    Call("Page.setLifecycleEventsEnabled", "{\"enabled\":true}", true);
  }

  ~Browser() {
    if (process_ > 0) {
      Send("Browser.close", "{}", false);
      for (int tries = 0; tries < 200; ++tries) {  // ten seconds to close by itself
        if (::waitpid(process_, nullptr, WNOHANG) == process_) {
          process_ = -1;
          break;
        }
        ::usleep(50000);
      }
      if (process_ > 0) {
        ::kill(process_, SIGKILL);
        ::waitpid(process_, nullptr, 0);
      }
    }
    if (commands_ >= 0) ::close(commands_);
    if (replies_ >= 0) ::close(replies_);
  }
  Browser(const Browser&) = delete;
  Browser& operator=(const Browser&) = delete;

  bool Started() const { return !session_.empty(); }

  // The DOM the browser built from the page at url (empty when it found nothing, or failed).
  std::string Dom(const std::string& url) {
    if (!Started()) return {};
    deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    std::set<std::string> loaded;  // the loads told while the reply to the navigation was awaited
    const Json navigation = Call("Page.navigate", "{\"url\":" + JsonQuoted(url) + "}", true, &loaded);
    const std::string loader = navigation["result"]["loaderId"].text;
    if (loader.empty() || !navigation["result"]["errorText"].text.empty()) return {};
    while (!loaded.contains(loader)) {
      const std::optional<Json> message = Next();
      if (!message) return {};
      NoteLoad(*message, loaded);
    }
    const Json dom = Call("Runtime.evaluate",
                          "{\"expression\":" + JsonQuoted(DumpDomExpression) + ",\"returnByValue\":true}", true);
    return dom["result"]["result"]["value"].text;
  }

 private:
  // What --dump-dom prints: the doctype, then the document's element.
  static constexpr const char* DumpDomExpression =
      "(document.doctype ? new XMLSerializer().serializeToString(document.doctype) : '') + "
      "document.documentElement.outerHTML";

  static void NoteLoad(const Json& message, std::set<std::string>& loaded) {
    if (message["method"].text == "Page.lifecycleEvent" && message["params"]["name"].text == "load") {
      loaded.insert(message["params"]["loaderId"].text);
    }
  }

  // Sends a command and waits for its reply (an empty message when none came in time).
  Json Call(const std::string& method, const std::string& params, bool inSession, std::set<std::string>* loaded = nullptr) {
    if (deadline_ < std::chrono::steady_clock::now()) deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    const int id = Send(method, params, inSession);
    if (id < 0) return {};
    while (const std::optional<Json> message = Next()) {
      if ((*message)["id"].text == std::to_string(id)) return *message;
      if (loaded) NoteLoad(*message, *loaded);
    }
    return {};
  }

  // Writes one command; its id, or -1 when the browser is gone. A browser that has ended makes
  // the write fail rather than raise SIGPIPE, which is held back and taken here.
  int Send(const std::string& method, const std::string& params, bool inSession) {
    const int id = ++lastId_;
    std::string message = "{\"id\":" + std::to_string(id) + ",\"method\":" + JsonQuoted(method) + ",\"params\":" + params;
    if (inSession) message += ",\"sessionId\":" + JsonQuoted(session_);
    message += '}';
    message += '\0';
    sigset_t pipeSignal, previous;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    ::pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    bool written = true;
    for (std::size_t done = 0; written && done < message.size();) {
      const ssize_t wrote = ::write(commands_, message.data() + done, message.size() - done);
      if (wrote > 0) {
        done += static_cast<std::size_t>(wrote);
      } else if (wrote < 0 && errno != EINTR) {
        written = false;
      }
    }
    if (!written && errno == EPIPE) {
      const timespec now = {0, 0};
      ::sigtimedwait(&pipeSignal, nullptr, &now);
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return written ? id : -1;
  }

  // The next message of the browser, reply or event; nothing once the deadline has passed, the
  // browser has closed the pipe or sent what is not JSON.
  std::optional<Json> Next() {
    for (;;) {
      const std::size_t end = received_.find('\0');
      if (end != std::string::npos) {
        std::optional<Json> message = JsonReader(std::string_view(received_).substr(0, end)).Read();
        received_.erase(0, end + 1);
        return message;
      }
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now());
      if (left.count() <= 0) return std::nullopt;
      pollfd ready = {replies_, POLLIN, 0};
      const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
      if (polled < 0 && errno == EINTR) continue;
      if (polled <= 0) return std::nullopt;
      std::array<char, 65536> buffer;
      const ssize_t got = ::read(replies_, buffer.data(), buffer.size());
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return std::nullopt;
      received_.append(buffer.data(), static_cast<std::size_t>(got));
    }
  }

  TempFolder profile_;
  pid_t process_ = -1;
  int commands_ = -1;
  int replies_ = -1;
  std::string session_;
  std::string received_;
  int lastId_ = 0;
  std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::now() + std::chrono::seconds(90);
};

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
