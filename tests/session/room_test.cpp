// The phones' room: joining, seats and tokens, when answers count, what each phone is told, and
// the limits of a connection. Time and chance are given, so nothing here waits or varies.
#include "session/room.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "session/phone_json.h"
#include "tests/support/counting_random.h"

namespace rasterbok {
namespace {

// The first number of the IPv4 address is in the highest byte. The phones get different addresses
// because the room limits the connections from each one.
constexpr std::uint32_t AnnaPhone = 0xC0A8'0114;  // 192.168.1.20
constexpr std::uint32_t BertPhone = 0xC0A8'0115;
constexpr std::uint32_t CorPhone = 0xC0A8'0116;

std::string Join(std::string_view name) { return JsonWriter().Text("type", "join").Text("name", name).Done(); }
std::string Resume(std::string_view token) { return JsonWriter().Text("type", "resume").Text("token", token).Done(); }
std::string Answer(std::string_view text) { return JsonWriter().Text("type", "answer").Text("text", text).Done(); }
const std::string Ping = R"({"type":"ping"})";

// Turns count from 0 here and from 1 in what the phones read: turn 2 is sent as 3. The default
// time left is three minutes.
ClockState Clock(int turn, bool running, RoomMillis left = 180'000) {
  return {turn, {{"A", 1}, {"E", 1}, {"R", 2}, {"S", 2}, {"T", 2}, {"N", 1}, {"?", 0}}, running, left};
}

// A room with three players, and everything it sent to each connection kept in order.
class RoomTest : public testing::Test {
 protected:
  RoomTest() { Run([&](RoomOutput& out) { room.SetPlayers({"Anna", "Bert", "Cor"}, out); }); }

  // The room hands back what it wants sent, stored or closed in a RoomOutput. Run adds that to the
  // fixture's logs, which grow through the whole test, and returns the output of this one call for
  // tests that need to look at it alone.
  template <typename Work>
  RoomOutput Run(Work work) {
    RoomOutput out;
    work(out);
    for (const RoomOutput::Message& message : out.messages) sent[message.to].push_back(message.json);
    for (const RoomOutput::Answer& answer : out.answers) answers.push_back(answer);
    for (const ConnectionId id : out.closes) closed.push_back(id);
    return out;
  }
  RoomOutput Open(ConnectionId id, std::uint32_t address) {
    return Run([&](RoomOutput& out) { room.Opened(id, address, now, out); });
  }
  RoomOutput Send(ConnectionId id, const std::string& message) {
    return Run([&](RoomOutput& out) { room.Received(id, message, true, now, out); });
  }
  // A connection that joined as player; returns its token.
  std::string Seated(ConnectionId id, std::uint32_t address, const std::string& player) {
    Open(id, address);
    Send(id, Join(player));
    const std::string& seat = Last(id, "seat");
    const std::size_t at = seat.find("\"token\":\"");
    // An ASSERT cannot be used in a function that returns a value, so the next line has to handle
    // a missing token itself. The 9 there is the length of the key with its colon and quotes.
    EXPECT_NE(at, std::string::npos) << seat;
    return at == std::string::npos ? std::string() : seat.substr(at + 9, TokenLength);
  }
  void SetClock(const ClockState& clock) {
    Run([&](RoomOutput& out) { room.SetClock(clock, now, out); });
  }
  // The last message of this type sent to id; empty when none.
  const std::string& Last(ConnectionId id, std::string_view type) {
    // Static, so that the reference stays valid after the return. A reference to a logged message
    // is good only until that connection is sent another one, which may move the strings.
    static const std::string none;
    // The closing quote is part of the key: without it, a search for seat would also find seats.
    // The type has to be the first field of the message.
    const std::string key = "{\"type\":\"" + std::string(type) + "\"";
    const auto& messages = sent[id];
    for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
      if (it->starts_with(key)) return *it;
    }
    return none;
  }
  std::string LastText(ConnectionId id) {
    const auto& messages = sent[id];
    if (messages.empty()) return {};
    const std::string& last = messages.back();
    const std::size_t at = last.find("\"text\":\"");
    if (at == std::string::npos) return last;
    // Skips the 8 characters of the key and drops the closing quote and brace, so it works only
    // where text is the last field. A message without that field is returned whole by the line
    // above.
    return last.substr(at + 8, last.size() - at - 8 - 2);
  }

  // Must stay above room: members are built in the order of declaration, and the room draws its
  // first code from this source while it is being built.
  CountingRandom random;
  Room room{random};
  RoomMillis now = 1'000;
  std::map<ConnectionId, std::vector<std::string>> sent;
  std::vector<RoomOutput::Answer> answers;
  std::vector<ConnectionId> closed;
};

TEST(JoinCode, FourCharactersThatCannotBeMisreadNewAtEveryStart) {
  CountingRandom random;
  Room room(random);
  // The source counts 0, 1, 2 and so on, and the alphabet begins at 2, so the bytes 0 to 3 give
  // this code and the next four give 6789.
  EXPECT_EQ(room.Code(), "2345");
  room.Start();
  EXPECT_EQ(room.Code(), "6789");
  EXPECT_TRUE(room.CodeMatches("6789"));
  room.Start();
  EXPECT_EQ(room.Code(), "ABCD");
  // Lower case is accepted when a code is typed, though codes are dealt in capitals.
  EXPECT_TRUE(room.CodeMatches("abcd"));
  EXPECT_FALSE(room.CodeMatches("ABC"));
  EXPECT_FALSE(room.CodeMatches("ABCDE"));
  for (const char* bad : {"0ABC", "OABC", "1ABC", "IABC", "AB C", ""}) EXPECT_FALSE(IsJoinCode(bad)) << bad;
  EXPECT_TRUE(IsJoinCode("zz22"));

  // Every character of the alphabet comes up, and only those.
  std::string seen;
  // Sixteen starts deal 64 characters from consecutive values of the source, enough to pass
  // through the whole alphabet.
  for (int i = 0; i < 16; ++i) {
    room.Start();
    seen += room.Code();
  }
  for (const char c : JoinCodeAlphabet) EXPECT_NE(seen.find(c), std::string::npos) << c;
  for (const char c : std::string_view("01OI")) EXPECT_EQ(seen.find(c), std::string::npos) << c;
}

TEST_F(RoomTest, WrongCodeIsRefusedAndListed) {
  RoomOutput out;
  EXPECT_FALSE(room.AdmitCode("ZZZZ", AnnaPhone, now, out));
  ASSERT_EQ(out.refusals.size(), 1u);
  EXPECT_EQ(out.refusals[0].text, "Geweigerd: de code klopt niet");
  EXPECT_EQ(out.refusals[0].address, "192.168.1.20");
  EXPECT_TRUE(room.AdmitCode(room.Code(), AnnaPhone, now, out));
  // The refusal stays in the room's own list as well as in the call's output, and the accepted
  // code adds nothing to it.
  EXPECT_EQ(room.Refusals().size(), 1u);
}

TEST_F(RoomTest, APhoneSeesTheFreeSeatsAndClaimsOneWithARandomToken) {
  Open(1, AnnaPhone);
  EXPECT_EQ(Last(1, "seats"),
            R"({"type":"seats","seats":[{"name":"Anna","free":true},{"name":"Bert","free":true},{"name":"Cor","free":true}]})");
  const RoomOutput out = Send(1, Join("Anna"));
  EXPECT_TRUE(out.recordChanged);
  // The counting source dealt the code's four bytes first, then the token's sixteen.
  EXPECT_EQ(Last(1, "seat"), R"({"type":"seat","name":"Anna","token":"0405060708090a0b0c0d0e0f10111213"})");
  // Sixteen bytes make 32 hex digits, here the values 4 to 19. The record has claimed seats only,
  // so Bert and Cor are not in it.
  EXPECT_EQ(room.Record().seats, (std::vector<RoomRecord::Seat>{{"Anna", "0405060708090a0b0c0d0e0f10111213"}}));
  const std::vector<SeatView> seats = room.Seats();
  EXPECT_TRUE(seats[0].claimed && seats[0].connected);
  EXPECT_FALSE(seats[1].claimed);
}

TEST_F(RoomTest, AClaimedSeatIsNotTakenByAnotherPhoneUntilTheGameMasterFreesIt) {
  const std::string token = Seated(1, AnnaPhone, "Anna");
  Open(2, BertPhone);
  EXPECT_NE(Last(2, "seats").find(R"({"name":"Anna","free":false})"), std::string::npos);
  Send(2, Join("Anna"));
  EXPECT_EQ(LastText(2), "Geweigerd: die plaats is al bezet");
  // Not even while the first phone is away.
  Run([&](RoomOutput& out) { room.Closed(1, out); });
  Send(2, Join("Anna"));
  EXPECT_EQ(LastText(2), "Geweigerd: die plaats is al bezet");
  Send(2, Join("Nobody"));
  EXPECT_EQ(LastText(2), "Geweigerd: die naam staat niet op de lijst");

  Run([&](RoomOutput& out) { room.FreeSeat("Anna", out); });
  Send(2, Join("Anna"));
  // Compares the 28 characters up to and including the name; the token after it is a new one.
  EXPECT_EQ(Last(2, "seat").substr(0, 28), R"({"type":"seat","name":"Anna")");
  // The freed token no longer holds.
  Open(3, AnnaPhone);
  Send(3, Resume(token));
  EXPECT_EQ(LastText(3), "Geweigerd: deze plaats geldt niet meer; kies uw naam opnieuw");
}

TEST_F(RoomTest, WithoutATokenOrSeatAPhoneCannotAnswer) {
  SetClock(Clock(0, true));
  Open(1, AnnaPhone);
  Send(1, Answer("HEERSTEN A8v"));
  EXPECT_EQ(LastText(1), "Geweigerd: kies eerst uw naam");
  // A token of the right form that nobody holds and a text that is no token at all get the same
  // reply.
  Send(1, Resume("00000000000000000000000000000000"));
  EXPECT_EQ(LastText(1), "Geweigerd: deze plaats geldt niet meer; kies uw naam opnieuw");
  Send(1, Resume("not a token"));
  EXPECT_EQ(LastText(1), "Geweigerd: deze plaats geldt niet meer; kies uw naam opnieuw");
  EXPECT_TRUE(answers.empty());
}

TEST_F(RoomTest, APhoneComesBackWithItsTokenAndItsOldConnectionIsLeftBehind) {
  SetClock(Clock(2, true));
  const std::string token = Seated(1, AnnaPhone, "Anna");
  Send(1, Answer("HEERSTEN A8v"));
  Open(2, AnnaPhone);
  Send(2, Resume(token));
  EXPECT_EQ(Last(2, "seat"), R"({"type":"seat","name":"Anna","token":")" + token + R"("})");
  EXPECT_NE(Last(2, "turn").find(R"("turn":3,"open":true)"), std::string::npos);
  // The answer belongs to the seat and not to the connection, so the phone sees what it sent
  // before it dropped out.
  EXPECT_NE(Last(2, "turn").find(R"("answer":"HEERSTEN A8v")"), std::string::npos);
  EXPECT_EQ(closed, std::vector<ConnectionId>{1});
  // The old connection's late close leaves the seat with the new one.
  Run([&](RoomOutput& out) { room.Closed(1, out); });
  EXPECT_TRUE(room.Seats()[0].connected);
}

TEST_F(RoomTest, ASecondAnswerReplacesTheFirstOrIsRefusedByTheRule) {
  struct Case {
    AnswerRule rule;
    std::vector<std::string> taken;
    std::string lastTold;
  };
  const Case cases[] = {
      {AnswerRule::LastBeforeStop, {"HEERSTEN A8v", "HEERSTEN 8A"}, "Ontvangen: HEERSTEN 8A"},
      {AnswerRule::FirstIsFinal, {"HEERSTEN A8v"}, "Geweigerd: uw eerste antwoord telt (HEERSTEN A8v)"},
  };
  for (const Case& c : cases) {
    // The rule is given when a room is built, so each case needs a room of its own instead of the
    // fixture's.
    CountingRandom chance;
    Room rules(chance, c.rule);
    RoomOutput out;
    rules.SetPlayers({"Anna"}, out);
    rules.SetClock(Clock(0, true), now, out);
    rules.Opened(1, AnnaPhone, now, out);
    rules.Received(1, Join("Anna"), true, now, out);
    // The spaces around the answer are trimmed: the expected text has none.
    rules.Received(1, Answer(" HEERSTEN A8v "), true, now + 300, out);
    rules.Received(1, Answer("HEERSTEN 8A"), true, now + 600, out);
    std::vector<std::string> taken;
    for (const auto& answer : out.answers) {
      EXPECT_EQ(answer.player, "Anna");
      EXPECT_EQ(answer.turn, 0);
      taken.push_back(answer.text);
    }
    EXPECT_EQ(taken, c.taken);
    // One output collects every call, so its last message is the reply to the second answer.
    EXPECT_NE(out.messages.back().json.find(c.lastTold), std::string::npos) << out.messages.back().json;
    // A new turn starts afresh.
    RoomOutput next;
    rules.SetClock(Clock(1, true), now + 1000, next);
    // The same text that the first-is-final rule refused in turn 0 is taken in turn 1.
    rules.Received(1, Answer("HEERSTEN 8A"), true, now + 1200, next);
    ASSERT_EQ(next.answers.size(), 1u);
    EXPECT_EQ(next.answers[0].turn, 1);
  }
}

TEST_F(RoomTest, AnswersAreTakenOnlyWhileTheClockRuns) {
  Seated(1, AnnaPhone, "Anna");
  // No clock has been given yet, and the room treats that as a stopped one.
  Send(1, Answer("HEERSTEN A8v"));
  EXPECT_EQ(LastText(1), "Geweigerd: de klok is gestopt");
  SetClock(Clock(0, true));
  Send(1, Answer("HEERSTEN A8v"));
  EXPECT_EQ(LastText(1), "Ontvangen: HEERSTEN A8v");
  SetClock(Clock(0, false, 0));
  Send(1, Answer("HEERSTEN 8A"));
  EXPECT_EQ(LastText(1), "Geweigerd: de klok is gestopt");
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].text, "HEERSTEN A8v");
  EXPECT_EQ(room.Refusals().front().text, "Geweigerd: de klok is gestopt");
  EXPECT_EQ(room.Refusals().front().player, "Anna");
}

TEST_F(RoomTest, AnswersThatAreNotSlipsAreRefused) {
  Seated(1, AnnaPhone, "Anna");
  SetClock(Clock(0, true));
  // A phone may not give itself a score with =, whether alone or behind a move. The answer without
  // a text and the unknown type are readable JSON but no known message; the last two cases already
  // fail in the reader, on a trailing comma and on text that is no object.
  const std::pair<std::string, std::string> cases[] = {
      {Answer("=80"), "Geweigerd: een score met = geeft alleen de spelleider"},
      {Answer("HEERSTEN A8v =80"), "Geweigerd: een score met = geeft alleen de spelleider"},
      {Answer("   "), "Geweigerd: het antwoord is leeg"},
      {Answer("HEER\tSTEN A8v"), "Geweigerd: het antwoord bevat een ongeldig teken"},
      {R"({"type":"answer"})", "Geweigerd: onbekend bericht"},
      {R"({"type":"dance","text":"x"})", "Geweigerd: onbekend bericht"},
      {R"({"type":"answer","text":"A",})", "Geweigerd: onleesbaar bericht"},
      {"HEERSTEN A8v", "Geweigerd: onleesbaar bericht"},
  };
  for (const auto& [message, told] : cases) {
    // A second between the messages keeps them under the limit of five a second; otherwise the
    // later replies would be about flooding.
    now += 1000;
    Send(1, message);
    EXPECT_EQ(LastText(1), told) << message;
  }
  now += 1000;
  // The text would be a good answer, but the flag given as false makes the room refuse the message
  // as unreadable.
  Run([&](RoomOutput& out) { room.Received(1, Answer("HEERSTEN A8v"), false, now, out); });
  EXPECT_EQ(LastText(1), "Geweigerd: onleesbaar bericht");
  EXPECT_TRUE(answers.empty());
}

TEST_F(RoomTest, AMessageOverOneKilobyteIsRefused) {
  Seated(1, AnnaPhone, "Anna");
  SetClock(Clock(0, true));
  const std::string shell = Answer("");
  // The empty answer measures the JSON around the text and 12 is the length of the move, so the
  // spaces bring the message to exactly the limit. They are trimmed from the answer, which is
  // still taken.
  const std::string longest = Answer("HEERSTEN A8v" + std::string(MaxPhoneMessageBytes - shell.size() - 12, ' '));
  ASSERT_EQ(longest.size(), MaxPhoneMessageBytes);
  Send(1, longest);
  EXPECT_EQ(LastText(1), "Ontvangen: HEERSTEN A8v");
  now += 1000;
  // One space after the closing brace is a byte too many: the limit is on the whole message, not
  // on the answer inside it.
  Send(1, longest + " ");
  EXPECT_EQ(LastText(1), "Geweigerd: een bericht is hoogstens 1 KB");
  EXPECT_EQ(answers.size(), 1u);
}

TEST_F(RoomTest, FloodingIsRefusedOnceASecondAndPassesAgainAfterIt) {
  Seated(1, AnnaPhone, "Anna");
  // Leaves the join message outside the second that is counted, so that all five pings fit.
  now += 5000;
  const std::size_t before = room.Refusals().size();
  for (int i = 0; i < MaxPhoneMessagesPerSecond; ++i) Send(1, Ping);
  EXPECT_EQ(room.Refusals().size(), before);
  const std::size_t told = sent[1].size();
  for (int i = 0; i < 50; ++i) {
    // Fifty pings 10 ms apart span half a second, so they all fall within a second of the five
    // already sent.
    now += 10;
    Send(1, Ping);
  }
  // 50 messages too many: one refusal told and listed, not fifty.
  EXPECT_EQ(sent[1].size(), told + 1);
  EXPECT_EQ(LastText(1), "Geweigerd: meer dan 5 berichten per seconde");
  EXPECT_EQ(room.Refusals().size(), before + 1);
  now += 1000;
  SetClock(Clock(0, true));
  Send(1, Answer("HEERSTEN A8v"));
  EXPECT_EQ(LastText(1), "Ontvangen: HEERSTEN A8v");
}

TEST_F(RoomTest, ASilentConnectionIsClosedAfterTwoMinutesAndAHeartbeatKeepsItOpen) {
  Seated(1, AnnaPhone, "Anna");
  Open(2, BertPhone);
  // Connection 1 was last heard now, and connection 2 pings one heartbeat later. Their limits
  // therefore run out at different times: the first at start plus the idle time, the second a
  // heartbeat after that.
  const RoomMillis start = now;
  now = start + PhoneHeartbeatMillis;
  Send(2, Ping);
  now = start + PhoneIdleMillis - 1;
  Run([&](RoomOutput& out) { room.Tick(now, out); });
  EXPECT_TRUE(closed.empty());
  // Silence of exactly the idle time is already too long; one millisecond less was not.
  now = start + PhoneIdleMillis;
  const RoomOutput out = Run([&](RoomOutput& o) { room.Tick(now, o); });
  EXPECT_EQ(closed, std::vector<ConnectionId>{1});
  EXPECT_TRUE(out.seatsChanged);
  EXPECT_FALSE(room.Seats()[0].connected);
  EXPECT_TRUE(room.Seats()[0].claimed);  // the phone may come back with its token
  now = start + PhoneHeartbeatMillis + PhoneIdleMillis;
  Run([&](RoomOutput& o) { room.Tick(now, o); });
  EXPECT_EQ(closed, (std::vector<ConnectionId>{1, 2}));
}

TEST_F(RoomTest, AtMostFourConnectionsFromOneAddress) {
  for (ConnectionId id = 1; id <= 4; ++id) Open(id, AnnaPhone);
  EXPECT_TRUE(closed.empty());
  Open(5, AnnaPhone);
  EXPECT_EQ(closed, std::vector<ConnectionId>{5});
  EXPECT_EQ(LastText(5), "Geweigerd: al 4 verbindingen van dit adres");
  // The limit is counted for each address, so a phone with another one still gets in.
  Open(6, BertPhone);
  EXPECT_EQ(closed.size(), 1u);
  // The fifth was never in; once one of the four goes, another may come.
  Run([&](RoomOutput& out) { room.Closed(5, out); room.Closed(1, out); });
  Open(7, AnnaPhone);
  EXPECT_EQ(closed.size(), 1u);
}

TEST_F(RoomTest, ASeatFollowsItsPlayerThroughARenameAndIsFreedWhenThePlayerGoes) {
  const std::string annaToken = Seated(1, AnnaPhone, "Anna");
  const std::string bertToken = Seated(2, BertPhone, "Bert");
  Open(3, CorPhone);
  RoomOutput out = Run([&](RoomOutput& o) { room.PlayerRenamed("Anna", "Anne", o); });
  EXPECT_TRUE(out.recordChanged);
  // After a rename the phone gets its new name without a token. It keeps the one it has, which the
  // record at the end of this test still holds for Anne.
  EXPECT_EQ(Last(1, "seat"), R"({"type":"seat","name":"Anne"})");
  EXPECT_EQ(Last(3, "seats"),
            R"({"type":"seats","seats":[{"name":"Anne","free":false},{"name":"Bert","free":false},{"name":"Cor","free":true}]})");
  SetClock(Clock(0, true));
  Send(1, Answer("HEERSTEN A8v"));
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].player, "Anne");

  Run([&](RoomOutput& o) { room.PlayerRemoved("Bert", o); });
  EXPECT_EQ(Last(2, "freed"), R"({"type":"freed","text":"Uw naam is van de lijst gehaald; kies uw naam opnieuw"})");
  Send(2, Answer("HEERSTEN A8v"));
  EXPECT_EQ(LastText(2), "Geweigerd: kies eerst uw naam");
  // Back under the same name, Bert's seat is a free one: the old token does not hold.
  Run([&](RoomOutput& o) { room.PlayerAdded("Bert", o); });
  Open(4, BertPhone);
  Send(4, Resume(bertToken));
  EXPECT_EQ(LastText(4), "Geweigerd: deze plaats geldt niet meer; kies uw naam opnieuw");

  // A loaded players file keeps the seats of the players it keeps.
  Run([&](RoomOutput& o) { room.SetPlayers({"Cor", "Anne", "Dirk"}, o); });
  // Anne keeps her token although the list is in another order. Cor and Dirk have seats but no
  // claim, so they appear in Seats and not in the record.
  EXPECT_EQ(room.Record().seats, (std::vector<RoomRecord::Seat>{{"Anne", annaToken}}));
  EXPECT_EQ(room.Seats().size(), 3u);
}

TEST_F(RoomTest, APhoneIsToldOnlyItsOwnAnswerAndResultAndNothingBeforeTheMoveIsLaid) {
  const std::map<std::string, std::string> typed = {
      {"Anna", "HEERSTEN A8v"}, {"Bert", "HERSTEN H8h"}, {"Cor", "ERNST 8H"}};
  Seated(1, AnnaPhone, "Anna");
  Seated(2, BertPhone, "Bert");
  Seated(3, CorPhone, "Cor");
  Open(4, CorPhone);  // a phone that chose nobody
  SetClock(Clock(0, true));
  ConnectionId id = 1;
  // Connections 1, 2 and 3 were seated in this same order, so each player's answer goes out over
  // that player's own connection.
  for (const char* player : {"Anna", "Bert", "Cor"}) Send(id++, Answer(typed.at(player)));
  // The results of all three go to the room in one piece; it has to send each phone only its own
  // row.
  TurnResults results{0, 86, {{"Anna", typed.at("Anna"), 86, "", 1}, {"Bert", typed.at("Bert"), 0, "Woord niet gevonden", 3},
                              {"Cor", typed.at("Cor"), 20, "", 2}}};
  // Published too early, while the turn's clock runs: nothing goes out.
  RoomOutput early = Run([&](RoomOutput& out) { room.PublishResults(results, out); });
  EXPECT_TRUE(early.messages.empty());
  now += 200'000;
  SetClock(Clock(0, false, 0));
  Run([&](RoomOutput& out) { room.PublishResults(results, out); });
  EXPECT_EQ(Last(2, "result"),
            R"({"type":"result","turn":1,"answer":"HERSTEN H8h","score":0,"verdict":"Woord niet gevonden","top":86,"rank":3})");
  // A reconnecting phone gets its own result again.
  Open(5, AnnaPhone);
  // The token starts at 38: 28 characters up to the name Anna, a comma and the 9 of the token's
  // key. Another length of name would move it.
  Send(5, Resume(std::string(Last(1, "seat").substr(38, TokenLength))));
  EXPECT_NE(Last(5, "result").find(R"("answer":"HEERSTEN A8v")"), std::string::npos);

  // Searches everything sent during the test, not just the last messages. Connection 4 has no
  // owner, so none of the three answers may appear there. The check relies on no typed answer
  // being part of another.
  const std::map<ConnectionId, std::string> owner = {{1, "Anna"}, {2, "Bert"}, {3, "Cor"}, {4, ""}, {5, "Anna"}};
  for (const auto& [connection, messages] : sent) {
    for (const std::string& message : messages) {
      for (const auto& [player, answer] : typed) {
        if (player == owner.at(connection)) continue;
        EXPECT_EQ(message.find(answer), std::string::npos) << "to " << connection << ": " << message;
      }
    }
  }
}

TEST_F(RoomTest, TheTimeLeftCountsDownFromWhenTheClockWasGiven) {
  Seated(1, AnnaPhone, "Anna");
  SetClock(Clock(4, true, 90'000));
  EXPECT_EQ(Last(1, "turn"),
            R"({"type":"turn","turn":5,"open":true,"rack":[{"letter":"A","value":1},{"letter":"E","value":1},)"
            R"({"letter":"R","value":2},{"letter":"S","value":2},{"letter":"T","value":2},{"letter":"N","value":1},)"
            R"({"letter":"?","value":0}],"millisLeft":90000,"answer":""})");
  now += 30'000;
  Open(2, AnnaPhone);
  const std::string token = Last(1, "seat").substr(38, TokenLength);
  Run([&](RoomOutput& out) { room.Closed(1, out); });
  Send(2, Resume(token));
  // The clock was given with 90 seconds left and 30 have passed, so a phone that comes back is
  // told 60 and not the original time.
  EXPECT_NE(Last(2, "turn").find(R"("millisLeft":60000)"), std::string::npos);
  Run([&](RoomOutput& out) { room.NewGame(out); });
  EXPECT_EQ(Last(2, "newgame"), R"({"type":"newgame","text":"Een nieuwe partij begint"})");
}

TEST_F(RoomTest, TheRecoveryCopyKeepsTheCodeAndTheSeats) {
  const std::string token = Seated(1, AnnaPhone, "Anna");
  const RoomRecord record = room.Record();
  EXPECT_EQ(record.code, room.Code());

  CountingRandom otherChance;
  Room recovered(otherChance);
  RoomOutput out;
  recovered.SetPlayers({"Anna", "Bert"}, out);
  EXPECT_TRUE(recovered.Restore(record));
  EXPECT_EQ(recovered.Record(), record);
  recovered.Opened(9, AnnaPhone, now, out);
  recovered.Received(9, Resume(token), true, now, out);
  EXPECT_NE(out.messages.back().json.find(R"("type":"seat","name":"Anna")"), std::string::npos);

  // One fault each: a code with a character outside the alphabet, a token of the wrong length, a
  // player with two seats, and a token that holds for two players.
  const RoomRecord damaged[] = {
      {"0000", record.seats},
      {record.code, {{"Anna", "short"}}},
      {record.code, {{"Anna", token}, {"Anna", std::string(TokenLength, 'a')}}},
      {record.code, {{"Anna", token}, {"Bert", token}}},
  };
  for (const RoomRecord& bad : damaged) {
    Room fresh(otherChance);
    const std::string code = fresh.Code();
    EXPECT_FALSE(fresh.Restore(bad));
    // A refused record changes nothing: the room goes on with the code it had.
    EXPECT_EQ(fresh.Code(), code);
  }
}

TEST_F(RoomTest, TheLast200RefusalsAreKeptNewestFirst) {
  Open(1, AnnaPhone);
  for (int i = 0; i < 230; ++i) {
    // Far enough apart that each message is refused as unreadable and listed by itself; sent at
    // once, most would be lost in a single refusal for flooding.
    now += 1000;
    Send(1, "refusal " + std::to_string(i));
  }
  ASSERT_EQ(room.Refusals().size(), RefusalsKept);
  EXPECT_EQ(room.Refusals().front().at, now);
  // Of the messages 0 to 229 the last 200 remain, so the oldest one kept is number 30, sent 199
  // seconds before the newest.
  EXPECT_EQ(room.Refusals().back().at, now - 199 * 1000);
}

}  // namespace
}  // namespace rasterbok
