// The phone page in a real browser: headless Chromium, phone-sized, opens the page from the
// server on 127.0.0.1 and the test plays a phone through it over the browser's DevTools protocol
// (a WebSocket, spoken here with Beast): the code from the address, a seat chosen, the rack and
// the time shown, an answer sent and its receipt, a reload that comes back on its token, the
// judged result between turns, and a wrong code told in words. That the page runs at all shows
// that its policy's hashes match its script and style.
#include <gtest/gtest.h>

#ifdef _WIN32

TEST(PhonePageInBrowser, NeedsTheLinuxBrowser) {
  GTEST_SKIP() << "the page is opened by the Linux build's headless Chromium";
}

#else

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>  // before Beast's headers, as in net/

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <thread>

#include "net/phone_server.h"
#include "session/phone_json.h"
#include "tests/net/phone_owner.h"
#include "tests/support/counting_random.h"
#include "tests/support/temp_folder.h"

namespace rasterbok {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

constexpr auto StepTimeout = std::chrono::seconds(30);

std::filesystem::path FindChromium() {
  if (const char* chosen = std::getenv("RASTERBOK_CHROMIUM")) return chosen;
  for (const char* candidate : {"/usr/bin/chromium", "/usr/bin/chromium-browser"}) {
    if (::access(candidate, X_OK) == 0) return candidate;
  }
  return {};
}

// Headless Chromium in a process group of its own, ended with it; its DevTools port read from
// what it writes at start.
class Chromium {
 public:
  Chromium(const std::filesystem::path& program, const std::string& url, const std::filesystem::path& profile) {
    // What it says goes to a file, read until the port shows: a pipe would fill and stop it.
    const std::filesystem::path said = profile / "said.txt";
    const int saidFile = ::open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (saidFile < 0) return;
    std::vector<std::string> args = {program.string(), "--headless=new", "--disable-gpu", "--no-first-run",
                                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                                     "--window-size=390,844", "--remote-debugging-port=0",
                                     "--user-data-dir=" + profile.string()};
    if (::geteuid() == 0) args.push_back("--no-sandbox");  // the sandbox refuses to run as root
    args.push_back(url);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::setpgid(0, 0);
      ::dup2(saidFile, 2);
      ::close(saidFile);
      std::vector<char*> argv;
      for (std::string& arg : args) argv.push_back(arg.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(saidFile);
    ReadPort(said);
  }
  ~Chromium() {
    if (pid_ > 0) {
      ::kill(-pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  std::uint16_t DevToolsPort() const { return port_; }
  const std::string& Said() const { return said_; }

 private:
  void ReadPort(const std::filesystem::path& said) {
    const std::regex listening("DevTools listening on ws://127\\.0\\.0\\.1:([0-9]+)/");
    const auto deadline = Clock::now() + StepTimeout;
    while (Clock::now() < deadline && pid_ > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      std::ifstream file(said, std::ios::binary);
      said_.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
      std::smatch match;
      if (std::regex_search(said_, match, listening)) {
        port_ = static_cast<std::uint16_t>(std::stoi(match[1].str()));
        return;
      }
    }
  }

  pid_t pid_ = -1;
  std::uint16_t port_ = 0;
  std::string said_;
};

// The DevTools protocol of one page: evaluates JavaScript there and returns the result as text.
class PageDriver {
 public:
  bool Open(std::uint16_t devToolsPort) {
    // The page's own DevTools address, from the browser's list of targets.
    const auto deadline = Clock::now() + StepTimeout;
    std::smatch match;
    const std::regex pageSocket("\"type\": \"page\"[^}]*\"webSocketDebuggerUrl\": \"ws://127\\.0\\.0\\.1(?::[0-9]+)?(/[^\"]+)\"");
    std::string list;
    while (Clock::now() < deadline) {
      list = Get(devToolsPort, "/json/list");
      if (std::regex_search(list, match, pageSocket)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    if (match.empty()) {
      ADD_FAILURE() << "no page among the browser's targets: " << list;
      return false;
    }
    beast::error_code error;
    beast::get_lowest_layer(socket_).expires_after(StepTimeout);
    beast::get_lowest_layer(socket_).connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), devToolsPort), error);
    if (error) return false;
    socket_.handshake("127.0.0.1:" + std::to_string(devToolsPort), match[1].str(), error);
    if (error) ADD_FAILURE() << "DevTools handshake: " << error.message();
    return !error;
  }

  // The value of expression (a string, or made one by String()); "<fault>" when it threw.
  std::string Evaluate(const std::string& expression) {
    const int id = ++lastId_;
    const std::string params = JsonWriter().Text("expression", "String(" + expression + ")").Flag("returnByValue", true).Done();
    const std::string request = "{\"id\":" + std::to_string(id) + ",\"method\":\"Runtime.evaluate\",\"params\":" + params + "}";
    beast::error_code error;
    socket_.write(asio::buffer(request), error);
    if (error) return "<fault>";
    const std::string key = "{\"id\":" + std::to_string(id) + ",";
    for (int i = 0; i < 1000; ++i) {
      beast::flat_buffer buffer;
      socket_.read(buffer, error);
      if (error) return "<fault>";
      const std::string reply = beast::buffers_to_string(buffer.data());
      if (!reply.starts_with(key)) continue;  // an event of the page
      if (reply.find("\"exceptionDetails\"") != std::string::npos) return "<fault>";
      return StringValue(reply);
    }
    return "<fault>";
  }

  // Evaluates expression until it gives wanted, bounded; its last value.
  std::string AwaitValue(const std::string& expression, const std::string& wanted) {
    const auto deadline = Clock::now() + StepTimeout;
    std::string value;
    while (Clock::now() < deadline) {
      value = Evaluate(expression);
      if (value == wanted) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return value;
  }

 private:
  static std::string Get(std::uint16_t port, const std::string& target) {
    beast::tcp_stream stream(context_for_get_);
    beast::error_code error;
    stream.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), error);
    if (error) return {};
    http::request<http::empty_body> request(http::verb::get, target, 11);
    request.set(http::field::host, "127.0.0.1:" + std::to_string(port));
    http::write(stream, request, error);
    beast::flat_buffer buffer;
    http::response<http::string_body> response;
    if (!error) http::read(stream, buffer, response, error);
    return error ? std::string() : response.body();
  }

  // The "value" string of a Runtime.evaluate reply, unescaped for the texts this test reads.
  static std::string StringValue(const std::string& reply) {
    const std::string key = "\"value\":\"";
    const std::size_t start = reply.find(key);
    if (start == std::string::npos) return "<fault>";
    std::string value;
    for (std::size_t at = start + key.size(); at < reply.size(); ++at) {
      if (reply[at] == '"') return value;
      if (reply[at] == '\\' && at + 1 < reply.size()) ++at;
      value += reply[at];
    }
    return "<fault>";
  }

  static inline asio::io_context context_for_get_;
  asio::io_context context_;
  websocket::stream<beast::tcp_stream> socket_{context_};
  int lastId_ = 0;
};

// JavaScript that finds the page's elements as a person does: by their visible texts.
std::string Field(const std::string& label) {
  return "[...document.querySelectorAll('label')].find(l => l.textContent === '" + label + "').control";
}
std::string Button(const std::string& text) {
  return "[...document.querySelectorAll('button')].find(b => b.textContent === '" + text + "')";
}
std::string Shown(const std::string& element) { return "(" + element + ").offsetParent !== null"; }
const std::string Status = "document.getElementById('status').textContent";
const std::string Body = "document.body.innerText";

TEST(PhonePageInBrowser, APhoneJoinsAnswersComesBackAndSeesItsResult) {
  const std::filesystem::path chromium = FindChromium();
  if (chromium.empty()) GTEST_SKIP() << "chromium is not installed: the phone page is not opened in a browser";

  CountingRandom random(7);
  TestOwner owner;
  PhoneServer server(owner, random);
  PhoneServerSetup setup;
  setup.address = "127.0.0.1";
  setup.port = 0;
  setup.players = {"Anna", "Bert"};
  ASSERT_EQ(server.Start(setup), "");

  TempFolder profile;
  Chromium browser(chromium, server.JoinAddress(), profile.Path());
  ASSERT_NE(browser.DevToolsPort(), 0) << browser.Said();
  PageDriver page;
  ASSERT_TRUE(page.Open(browser.DevToolsPort()));

  // The code came with the address; the seats arrive.
  EXPECT_EQ(page.AwaitValue(Field("Code") + ".value", server.Code()), server.Code());
  ASSERT_EQ(page.AwaitValue(Field("Naam") + ".options.length", "2"), "2");
  page.Evaluate(Field("Naam") + ".value = 'Bert'");
  page.Evaluate(Button("Meedoen") + ".click()");
  EXPECT_EQ(page.AwaitValue("document.getElementById('player').textContent", "Bert"), "Bert");
  EXPECT_TRUE(owner.Await([](const GatheredEvents& seen) {
    return seen.record.seats.size() == 1 && seen.record.seats[0].player == "Bert";
  }));

  server.SetClock({0, {{"H", 4}, {"E", 1}, {"E", 1}, {"R", 2}, {"S", 2}, {"T", 2}, {"?", 0}}, true, 90'000});
  ASSERT_EQ(page.AwaitValue(Shown(Field("Antwoord")), "true"), "true");
  EXPECT_EQ(page.Evaluate("document.querySelectorAll('.tile').length"), "7");
  EXPECT_EQ(page.Evaluate("/^1:[0-5][0-9]$/.test(document.getElementById('clock').textContent)"), "true");
  EXPECT_NE(page.Evaluate(Body).find("een kleine letter is een blanco"), std::string::npos);
  page.Evaluate(Field("Antwoord") + ".value = 'HEERSTEn A8v'");
  page.Evaluate(Button("Versturen") + ".click()");
  EXPECT_EQ(page.AwaitValue(Status, "Ontvangen: HEERSTEn A8v"), "Ontvangen: HEERSTEn A8v");
  EXPECT_TRUE(owner.Await([](const GatheredEvents& seen) {
    return seen.answers.size() == 1 && seen.answers[0].player == "Bert" && seen.answers[0].text == "HEERSTEn A8v";
  }));

  // A reload comes back on the token the page kept, with the answer's receipt.
  page.Evaluate("location.reload()");
  EXPECT_EQ(page.AwaitValue(Status, "Ontvangen: HEERSTEn A8v"), "Ontvangen: HEERSTEn A8v");
  EXPECT_EQ(page.AwaitValue("document.getElementById('player').textContent", "Bert"), "Bert");

  server.SetClock({0, {}, false, 0});
  EXPECT_EQ(page.AwaitValue(Shown(Button("Versturen")), "false"), "false");
  server.PublishResults({0, 86, {{"Bert", "HEERSTEn A8v", 84, "", 1}}});
  EXPECT_EQ(page.AwaitValue(Body + ".includes('Beurt 1: HEERSTEn A8v 84 punten; top 86; plaats 1')", "true"), "true");
  EXPECT_NE(page.Evaluate(Body).find("Wacht op de volgende beurt"), std::string::npos);

  page.Evaluate("location.href = '/?code=ZZZZ'");
  EXPECT_EQ(page.AwaitValue(Status, "Geweigerd: de code klopt niet"), "Geweigerd: de code klopt niet");
}

}  // namespace
}  // namespace rasterbok

#endif
