// The phones' transport on 127.0.0.1: the page, the join code checked before the WebSocket
// handshake, a phone's way from joining to its receipt, and starting and stopping. Every wait of
// the test's own client is bounded (ClientTimeout).
#include "net/phone_server.h"

#include <utility>  // before Beast's headers, as in net/

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <gtest/gtest.h>

#include <chrono>

#ifndef _WIN32
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "net/phone_page.h"
#include "session/phone_json.h"
#include "tests/net/phone_owner.h"
#include "tests/support/counting_random.h"

namespace rasterbok {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// Run returns as soon as its operation is done, so only a wait for something that never comes
// lasts this long.
constexpr auto ClientTimeout = std::chrono::seconds(10);
constexpr char Loopback[] = "127.0.0.1";

// A phone as the test plays it: every operation runs on its own context for at most ClientTimeout.
class TestPhone {
 public:
  // The upgrade's HTTP status: 101 when the server took the WebSocket. receiveBuffer: the
  // socket's receive buffer in bytes, 0 for the system's.
  unsigned Connect(std::uint16_t port, const std::string& target, int receiveBuffer = 0) {
    websocket::response_type response;
    beast::error_code result = asio::error::timed_out;
    // The receive buffer is set on a socket opened by hand before connecting, because the window
    // scale a connection can offer is settled while it is made. async_connect then uses the socket
    // that is already open.
    if (receiveBuffer > 0) {
      tcp::socket& socket = beast::get_lowest_layer(socket_).socket();
      socket.open(tcp::v4());
      socket.set_option(asio::socket_base::receive_buffer_size(receiveBuffer));
    }
    beast::get_lowest_layer(socket_).async_connect(tcp::endpoint(asio::ip::make_address(Loopback), port),
                                                   [&](beast::error_code error) {
                                                     if (error) {
                                                       result = error;
                                                       return;
                                                     }
                                                     // Started from the connect handler, so one Run
                                                     // carries both steps. When the server declines the
                                                     // upgrade, the response still holds its status,
                                                     // which is how Connect can return 403.
                                                     socket_.async_handshake(response, Loopback, target,
                                                                             [&](beast::error_code e) { result = e; });
                                                   });
    Run();
    return result && response.result_int() == 0 ? 0 : response.result_int();
  }

  // The next message, or empty when the connection ended or nothing came in time.
  std::string Read() {
    std::string message;
    bool done = false;
    socket_.async_read(buffer_, [&](beast::error_code error, std::size_t) {
      done = true;
      if (!error) message = beast::buffers_to_string(buffer_.data());
      else ended_ = true;
      // Emptied after each message, or the next one would be appended to it.
      buffer_.consume(buffer_.size());
    });
    Run();
    // A read still pending after the time limit is cancelled, and the second Run lets its handler
    // be called while message and done, which it refers to, still exist. The cancelled read counts
    // as an error, so Ended is true after a silence as well as after a close.
    if (!done) beast::get_lowest_layer(socket_).cancel();
    Run();
    return message;
  }
  // Reads until a message of this type comes; empty when none does.
  std::string ReadType(std::string_view type) {
    // Matches a message whose first field is its type: for receipt the key is {"type":"receipt"
    // without the comma or brace after it, so whatever fields follow are accepted. Messages of
    // other types met on the way are dropped and cannot be read later; 20 of them end the search.
    const std::string key = "{\"type\":\"" + std::string(type) + "\"";
    for (int i = 0; i < 20; ++i) {
      std::string message = Read();
      if (message.empty() || message.starts_with(key)) return message;
    }
    return {};
  }
  // Waits for the write to finish, because asio::buffer only refers to the message. A write error
  // is not reported here; the next Read shows that the connection ended.
  void Write(const std::string& message) {
    socket_.text(true);
    socket_.async_write(asio::buffer(message), [](beast::error_code, std::size_t) {});
    Run();
  }
  bool Ended() const { return ended_; }

 private:
  void Run() {
    // An io_context that ran out of work counts as stopped, and without this run_for would return
    // at once.
    context_.restart();
    context_.run_for(ClientTimeout);
  }

  // Declared before the socket, which is built on it and must be destroyed first.
  asio::io_context context_;
  websocket::stream<beast::tcp_stream> socket_{context_};
  beast::flat_buffer buffer_;
  bool ended_ = false;
};

// One HTTP GET, bounded in time: status, the named header and the body.
struct Fetched {
  unsigned status = 0;
  std::string policy;
  std::string body;
};
// Connect, write and read follow each other from their handlers, so one run_for carries the whole
// exchange, and an error simply starts no next step.
Fetched Get(std::uint16_t port, const std::string& target) {
  asio::io_context context;
  beast::tcp_stream stream(context);
  http::request<http::empty_body> request(http::verb::get, target, 11);
  request.set(http::field::host, Loopback);
  http::response<http::string_body> response;
  beast::flat_buffer buffer;
  // One deadline for all three steps, as it is not set again between them.
  stream.expires_after(ClientTimeout);
  stream.async_connect(tcp::endpoint(asio::ip::make_address(Loopback), port), [&](beast::error_code error) {
    if (error) return;
    http::async_write(stream, request, [&](beast::error_code e, std::size_t) {
      if (!e) http::async_read(stream, buffer, response, [](beast::error_code, std::size_t) {});
    });
  });
  context.run_for(ClientTimeout);
  // A header the response lacks reads as an empty policy.
  return {response.result_int(), std::string(response["Content-Security-Policy"]), response.body()};
}

std::string Join(std::string_view name) { return JsonWriter().Text("type", "join").Text("name", name).Done(); }
std::string Answer(std::string_view text) { return JsonWriter().Text("type", "answer").Text("text", text).Done(); }

class PhoneServerTest : public testing::Test {
 protected:
  void SetUp() override {
    setup.address = Loopback;
    // Port 0 lets the system pick a free one, and the server tells which. setup keeps the 0, so a
    // restart with it may land on another port.
    setup.port = 0;
    setup.players = {"Anna", "Bert", "Cor"};
    // A fatal failure in SetUp keeps the test's body from running against a server that did not
    // start.
    ASSERT_EQ(server.Start(setup), "");
    port = server.Port();
    ASSERT_NE(port, 0);
  }
  std::string Target() const { return "/ws?code=" + server.Code(); }

  // The server is given owner and random when it is built, so both stand before it and are
  // destroyed after it.
  CountingRandom random;
  TestOwner owner;
  PhoneServer server{owner, random};
  PhoneServerSetup setup;
  std::uint16_t port = 0;
};

TEST(PhonePage, IsSelfContainedWithTheTextsThePhoneShows) {
  const std::string_view page = PhonePage();
  // The angle brackets ask for a text that fills its element, the quotes for a string in the
  // script.
  for (const char* text : {">Code<", ">Naam<", ">Antwoord<", ">Meedoen<", ">Versturen<", "\"Ontvangen: \"",
                           "Wacht op de volgende beurt", "een kleine letter is een blanco"}) {
    EXPECT_NE(page.find(text), std::string_view::npos) << text;
  }
  // The search is through the plain text of the page, so these may not occur even in a comment
  // there.
  for (const char* outside : {"src=", "href=", "http://", "https://", "innerHTML", "eval("}) {
    EXPECT_EQ(page.find(outside), std::string_view::npos) << outside;
  }
}

TEST(PhonePage, SecurityPolicyAllowsOnlyItsOwnScriptAndStyle) {
  // One byte leaves two padding signs, two bytes leave one, and six bytes, two full groups of
  // three, leave none: foobar becomes eight letters.
  EXPECT_EQ(Base64(""), "");
  EXPECT_EQ(Base64("f"), "Zg==");
  EXPECT_EQ(Base64("fo"), "Zm8=");
  EXPECT_EQ(Base64("foobar"), "Zm9vYmFy");
  // The hash of "alert(1)" as browsers compute it for an inline script.
  EXPECT_EQ(PageSecurityPolicy("<style>b{}</style><script>alert(1)</script>", "ws://10.0.0.1:8080"),
            "default-src 'none'; script-src 'sha256-bhHHL3z2vDgxUt0W3dWQOrprscmda2Y5pLsLg4GF+pI='; "
            "style-src 'sha256-7yqHVAesot11p6HczDsgKRipvI5UPgs97z80zNXlans='; connect-src 'self' ws://10.0.0.1:8080; "
            "base-uri 'none'; form-action 'none'; frame-ancestors 'none'");
}

TEST_F(PhoneServerTest, ServesThePageToAnyoneWithItsPolicy) {
  const Fetched page = Get(port, "/?code=ZZZZ");
  EXPECT_EQ(page.status, 200u);
  EXPECT_EQ(page.body, PhonePage());
  // The policy names the port really bound, not the 0 from setup.
  EXPECT_EQ(page.policy, PageSecurityPolicy(PhonePage(), "ws://127.0.0.1:" + std::to_string(port)));
  EXPECT_EQ(Get(port, "/elsewhere").status, 404u);
  EXPECT_EQ(server.JoinAddress(), "http://127.0.0.1:" + std::to_string(port) + "/?code=" + server.Code());
}

TEST_F(PhoneServerTest, AWrongCodeIsRefusedWith403BeforeTheHandshake) {
  EXPECT_EQ(Get(port, "/code?code=" + server.Code()).status, 204u);
  const Fetched checked = Get(port, "/code?code=ZZZZ");
  EXPECT_EQ(checked.status, 403u);
  EXPECT_EQ(checked.body, "Geweigerd: de code klopt niet");
  for (const char* target : {"/ws?code=ZZZZ", "/ws", "/ws?other=1"}) {
    TestPhone phone;
    EXPECT_EQ(phone.Connect(port, target), 403u) << target;
  }
  // Four refusals: the wrong code at /code and the three upgrades, a missing code counting as a
  // wrong one. The right code's 204 adds none. RefusalsChanged brings the whole list each time, so
  // its size is the total.
  EXPECT_TRUE(owner.Await([](const GatheredEvents& seen) {
    return seen.refusals.size() == 4 && seen.refusals.front().text == "Geweigerd: de code klopt niet" &&
           seen.refusals.front().address == "127.0.0.1";
  }));
}

TEST_F(PhoneServerTest, APhoneJoinsAndAnswersWhileTheClockRuns) {
  TestPhone phone;
  ASSERT_EQ(phone.Connect(port, Target()), 101u);
  EXPECT_EQ(phone.Read(),
            R"({"type":"seats","seats":[{"name":"Anna","free":true},{"name":"Bert","free":true},{"name":"Cor","free":true}]})");
  phone.Write(Join("Bert"));
  const std::string seat = phone.ReadType("seat");
  EXPECT_NE(seat.find(R"("name":"Bert","token":")"), std::string::npos) << seat;
  EXPECT_TRUE(owner.Await([](const GatheredEvents& seen) {
    return seen.record.seats.size() == 1 && seen.record.seats[0].player == "Bert";
  }));

  // Turns count from 0 in the program and from 1 on the phone: turn 3 is shown as 4, while the
  // answer reaches the owner with turn 3.
  server.SetClock({3, {{"A", 1}}, true, 120'000});
  EXPECT_NE(phone.ReadType("turn").find(R"("turn":4,"open":true)"), std::string::npos);
  phone.Write(Answer("HEERSTEN A8v"));
  EXPECT_EQ(phone.ReadType("receipt"), R"({"type":"receipt","text":"Ontvangen: HEERSTEN A8v"})");
  EXPECT_TRUE(owner.Await([](const GatheredEvents& seen) {
    return seen.answers.size() == 1 && seen.answers[0].player == "Bert" && seen.answers[0].turn == 3 &&
           seen.answers[0].text == "HEERSTEN A8v";
  }));

  server.SetClock({3, {{"A", 1}}, false, 0});
  // Once the phone has been told of the stopped clock, the server has handled the stop, so the
  // next answer is sure to come too late.
  phone.ReadType("turn");
  phone.Write(Answer("HEERSTEN 8A"));
  EXPECT_EQ(phone.ReadType("refused"), R"({"type":"refused","text":"Geweigerd: de klok is gestopt"})");
  server.PublishResults({3, 80, {{"Bert", "HEERSTEN A8v", 80, "", 1}}});
  EXPECT_NE(phone.ReadType("result").find(R"("score":80)"), std::string::npos);
}

TEST_F(PhoneServerTest, AFifthConnectionFromOneAddressIsToldAndClosed) {
  // The refusal texts below spell out the limit as 4, so a change of the constant needs a change
  // there too.
  TestPhone phones[MaxConnectionsPerAddress];
  for (TestPhone& phone : phones) {
    ASSERT_EQ(phone.Connect(port, Target()), 101u);
    EXPECT_EQ(phone.ReadType("seats").substr(0, 16), R"({"type":"seats",)");
  }
  TestPhone fifth;
  // The handshake still succeeds for the fifth; the refusal follows as a message, and then the
  // connection ends.
  ASSERT_EQ(fifth.Connect(port, Target()), 101u);
  EXPECT_EQ(fifth.Read(), R"({"type":"refused","text":"Geweigerd: al 4 verbindingen van dit adres"})");
  EXPECT_EQ(fifth.Read(), "");
  EXPECT_TRUE(fifth.Ended());
  EXPECT_TRUE(owner.Await([](const GatheredEvents& seen) {
    return seen.refusals.size() == 1 && seen.refusals[0].text == "Geweigerd: al 4 verbindingen van dit adres";
  }));
  // The four stay.
  phones[0].Write(Join("Anna"));
  EXPECT_NE(phones[0].ReadType("seat"), "");
}

TEST_F(PhoneServerTest, AMessageFarBeyondTheLimitEndsOnlyItsConnection) {
  TestPhone flooder;
  TestPhone other;
  ASSERT_EQ(flooder.Connect(port, Target()), 101u);
  ASSERT_EQ(other.Connect(port, Target()), 101u);
  flooder.ReadType("seats");
  other.ReadType("seats");
  // 100 * 1024 is 102400 letters in one message. Should the connection end during the write, Write
  // passes over the error and the Read below tells.
  flooder.Write(Answer(std::string(100 * 1024, 'A')));
  EXPECT_EQ(flooder.Read(), "");
  EXPECT_TRUE(flooder.Ended());
  other.Write(Join("Cor"));
  EXPECT_NE(other.ReadType("seat"), "");
}

TEST_F(PhoneServerTest, ATakenPortOrABadAddressIsToldInWords) {
  TestOwner otherOwner;
  PhoneServer second(otherOwner, random);
  PhoneServerSetup same = setup;
  same.port = port;
  EXPECT_EQ(second.Start(same), "Kan niet luisteren op 127.0.0.1:" + std::to_string(port) + ": de poort is al in gebruik");
  EXPECT_FALSE(second.Running());
  // The port is still the taken one, so this answer shows that the address is judged before the
  // port is tried. 999 is beyond the 255 a part of an IPv4 address can hold.
  same.address = "999.1.2.3";
  EXPECT_EQ(second.Start(same), "Kan niet luisteren op 999.1.2.3:" + std::to_string(port) + ": geen IPv4-adres");
}

TEST_F(PhoneServerTest, StopsWithPhonesConnectedAndARecoveryKeepsCodeAndSeats) {
  TestPhone phone;
  ASSERT_EQ(phone.Connect(port, Target()), 101u);
  phone.ReadType("seats");
  phone.Write(Join("Anna"));
  const std::string seat = phone.ReadType("seat");
  // The 9 skips "token":" itself, quotes and colon included, to the token's first character.
  const std::string token = seat.substr(seat.find("\"token\":\"") + 9, TokenLength);
  RoomRecord kept;
  // The record is copied inside the check, where the owner's mutex is held. Each try overwrites
  // kept, so it ends with the record that has the seat.
  ASSERT_TRUE(owner.Await([&](const GatheredEvents& seen) {
    kept = seen.record;
    return seen.record.seats.size() == 1;
  }));
  const std::string code = server.Code();

  const auto before = std::chrono::steady_clock::now();
  server.Stop();
  // The phone's context runs only inside its own calls, so it answers nothing during Stop, which
  // therefore may not wait long for a phone's closing reply.
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));
  EXPECT_FALSE(server.Running());
  EXPECT_EQ(phone.Read(), "");
  EXPECT_TRUE(phone.Ended());

  setup.restore = kept;
  ASSERT_EQ(server.Start(setup), "");
  EXPECT_EQ(server.Code(), code);
  TestPhone back;
  // The port is asked again, since the restart with port 0 may have picked another.
  ASSERT_EQ(back.Connect(server.Port(), Target()), 101u);
  back.Write(JsonWriter().Text("type", "resume").Text("token", token).Done());
  EXPECT_NE(back.ReadType("seat").find(R"("name":"Anna")"), std::string::npos);
}

// A phone still choosing its seat that reads slowly is not dropped, however often the seats
// change meanwhile (a room's phones joining at once): only the newest list of seats waits for it.
TEST_F(PhoneServerTest, APhoneThatReadsSlowlyIsSentTheNewestSeatsAndStays) {
  TestPhone slow;
  // With 4096 bytes asked for its receive buffer, little can wait on the phone's side, so the
  // lists pile up towards the server.
  ASSERT_EQ(slow.Connect(port, Target(), 4096), 101u);
  constexpr int Added = 300;
  for (int i = 0; i < Added; ++i) server.PlayerAdded("Speler met een lange naam " + std::to_string(i + 1));
  // The phone reads nothing until all 300 changes are made. A seat takes some 50 characters, so
  // the full list of 303 is about 15,000, well over the phone's buffer.
  ASSERT_TRUE(owner.Await([](const GatheredEvents& seen) { return seen.seats.size() == 3 + Added; }));
  // Counts the seats by their "name" keys, searching on from one character past the last one
  // found.
  const auto seatsIn = [](const std::string& message) {
    int seats = 0;
    for (std::size_t at = message.find("\"name\""); at != std::string::npos; at = message.find("\"name\"", at + 1)) ++seats;
    return seats;
  };
  int newest = 0;
  // How many lists come is not fixed, as newer ones replace those waiting. The loop must stop at
  // the full list: one more Read would find nothing, time out and make Ended true.
  for (int read = 0; read < 2 * Added && newest < 3 + Added; ++read) {
    const std::string message = slow.Read();
    if (message.empty()) break;
    newest = std::max(newest, seatsIn(message));
  }
  EXPECT_EQ(newest, 3 + Added);
  EXPECT_FALSE(slow.Ended());
  slow.Write(Join("Anna"));
  EXPECT_NE(slow.ReadType("seat"), "");
}

#ifndef _WIN32
// A program started while the server runs inherits none of its sockets, so the port is free again
// as soon as the server stops, whatever that program does.
TEST_F(PhoneServerTest, AProgramStartedMeanwhileDoesNotKeepThePort) {
  TestPhone phone;
  ASSERT_EQ(phone.Connect(port, Target()), 101u);  // an accepted socket too
  // posix_spawnp takes pointers to changeable characters, so the arguments are arrays and not
  // literals.
  char sleepArgument[] = "sleep";
  char seconds[] = "20";
  char* arguments[] = {sleepArgument, seconds, nullptr};
  pid_t child = 0;
  // No file actions are given, so the spawn itself closes nothing: a socket stays out of the child
  // only if it is marked to close on exec.
  ASSERT_EQ(posix_spawnp(&child, "sleep", nullptr, nullptr, arguments, environ), 0);
  server.Stop();
  PhoneServerSetup same = setup;
  // The same port by number, as 0 would find a free one even if the old one were still held.
  same.port = port;
  EXPECT_EQ(server.Start(same), "");
  // The check above does not end the test when it fails, so the child is always killed, and
  // waitpid then clears it from the process table.
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}
#endif

}  // namespace
}  // namespace rasterbok
