// The rules of the phones' room: who may join, which seat a phone holds, when an answer counts,
// what each phone is told, and the limits every connection keeps. No I/O and no clock of its own:
// the transport tells it what arrived and when (milliseconds on any steady clock), the window
// tells it the evening's players, the turn's clock and the judged results, and every call says in
// a RoomOutput what to send, which connections to close, and what the evening must hear.
//
// A phone only ever gets what is its own: the seats to choose from, its turn, rack and time left,
// the receipt of its own answer and, once the window publishes the laid turn's results, its own
// score, the turn's top and its rank. Other players' answers and any analysis never pass here
// before that, so they cannot leak.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "session/join_code.h"

namespace rasterbok {

using RoomMillis = std::int64_t;      // a moment on the caller's steady clock
using ConnectionId = std::uint64_t;   // the transport's name for one WebSocket

// The room's limits.
constexpr std::size_t MaxPhoneMessageBytes = 1024;
constexpr int MaxPhoneMessagesPerSecond = 5;
constexpr int MaxConnectionsPerAddress = 4;
constexpr RoomMillis PhoneIdleMillis = 120'000;      // silent this long: the connection is closed
constexpr RoomMillis PhoneHeartbeatMillis = 30'000;  // how often the page says it is there
constexpr std::size_t RefusalsKept = 200;

// Which of a player's answers to one turn counts.
enum class AnswerRule { LastBeforeStop, FirstIsFinal };

// One tile of the rack as the phone shows it.
struct RackTileView {
  std::string letter;  // "A".."Z", or "?" for a blank
  int value = 0;
};

// The turn's clock as the window runs it.
struct ClockState {
  int turn = -1;                   // the game's turn index (0 the first); -1 before any draw
  std::vector<RackTileView> rack;
  bool running = false;            // answers are taken only while it runs
  RoomMillis millisLeft = 0;       // at the moment the state is given
};

// One player's judged answer to a laid turn.
struct PhoneResult {
  std::string player;
  std::string answer;   // the cell as the evening holds it (the game master's correction wins)
  int score = 0;
  std::string verdict;  // the judgement's message; empty when the move was sound
  int rank = 0;         // in the ranking after the turn
};

struct TurnResults {
  int turn = -1;
  int top = 0;
  std::vector<PhoneResult> players;
};

// What the recovery copy keeps of the room, as plain data: the code and every claimed seat.
struct RoomRecord {
  struct Seat {
    std::string player;
    std::string token;  // 32 hex digits
    friend bool operator==(const Seat&, const Seat&) = default;
  };
  std::string code;
  std::vector<Seat> seats;
  friend bool operator==(const RoomRecord&, const RoomRecord&) = default;
};

// One refusal as "Telefoons" lists it.
struct Refusal {
  RoomMillis at = 0;
  std::string address;  // dotted IPv4
  std::string player;   // the seat the connection held; empty when none
  std::string text;     // "Geweigerd: ..." as the phone was told
};

// A seat as "Telefoons" shows it.
struct SeatView {
  std::string player;
  bool claimed = false;
  bool connected = false;
};

// What one call asks of the transport and the window.
struct RoomOutput {
  struct Message {
    ConnectionId to = 0;
    std::string json;
  };
  struct Answer {
    std::string player;
    int turn = -1;
    std::string text;
  };
  std::vector<Message> messages;      // in order
  std::vector<ConnectionId> closes;   // once their messages are sent
  std::vector<Answer> answers;        // for the evening, in order of arrival
  std::vector<Refusal> refusals;      // new refusals, oldest first
  bool recordChanged = false;         // the code or a seat changed: a new recovery copy
  bool seatsChanged = false;          // what Seats() shows changed
};

class Room {
 public:
  explicit Room(RandomSource& random, AnswerRule rule = AnswerRule::LastBeforeStop);

  // A new start of the server: a new code, every seat free, no connection.
  void Start();
  // The room as a recovery copy kept it; false (and nothing changed) when the record is damaged:
  // a code outside the alphabet, a token that is not 32 hex digits, a player twice, a token twice.
  // Seats of players the evening no longer has are dropped.
  bool Restore(const RoomRecord& record);
  RoomRecord Record() const;

  const std::string& Code() const { return code_; }
  // Whether a phone's code is this room's (small letters taken as capitals).
  bool CodeMatches(std::string_view code) const;
  // The same for a request from ipv4 that the transport refuses or serves on the answer: a wrong
  // code is listed as a refusal ("Geweigerd: de code klopt niet"), which out also carries.
  bool AdmitCode(std::string_view code, std::uint32_t ipv4, RoomMillis now, RoomOutput& out);

  AnswerRule Rule() const { return rule_; }
  void SetRule(AnswerRule rule) { rule_ = rule; }

  // The evening's players (F6). Names are unique, as the players dialog keeps them. A seat
  // follows its player through a rename and is freed when the player is removed; SetPlayers (a
  // loaded players file) keeps the seats of the players it keeps.
  void SetPlayers(const std::vector<std::string>& players, RoomOutput& out);
  void PlayerAdded(const std::string& player, RoomOutput& out);
  void PlayerRenamed(const std::string& from, const std::string& to, RoomOutput& out);
  void PlayerRemoved(const std::string& player, RoomOutput& out);
  // The game master frees a seat in "Telefoons": its token no longer holds.
  void FreeSeat(const std::string& player, RoomOutput& out);

  // The turn's clock changed (a draw, a start, a stop, every few seconds while it runs).
  void SetClock(const ClockState& clock, RoomMillis now, RoomOutput& out);
  // The laid turn's judged answers; each seated phone gets its own line. Ignored for the turn
  // whose clock still runs.
  void PublishResults(const TurnResults& results, RoomOutput& out);
  // "&Nieuw": the same players play on; the phones are told a new game began.
  void NewGame(RoomOutput& out);

  // The transport's side. ipv4 is the peer's address in host order.
  void Opened(ConnectionId connection, std::uint32_t ipv4, RoomMillis now, RoomOutput& out);
  void Received(ConnectionId connection, std::string_view message, bool isText, RoomMillis now, RoomOutput& out);
  void Closed(ConnectionId connection, RoomOutput& out);
  // Closes the connections silent for PhoneIdleMillis; call it every few seconds.
  void Tick(RoomMillis now, RoomOutput& out);

  // Newest first, at most RefusalsKept. Kept in memory only.
  const std::deque<Refusal>& Refusals() const { return refusals_; }
  std::vector<SeatView> Seats() const;

 private:
  struct Seat {
    std::string token;            // empty: free
    ConnectionId connection = 0;  // 0: no phone connected
    bool answered = false;        // answered the current turn
    std::string answer;           // and what it sent last
  };
  struct Connection {
    std::uint32_t ipv4 = 0;
    RoomMillis lastHeard = 0;
    std::deque<RoomMillis> recent;  // when the last messages came, at most MaxPhoneMessagesPerSecond
    RoomMillis floodToldAt = -1;
    std::string player;             // the seat it holds; empty when none
  };

  void Refuse(ConnectionId connection, std::string text, RoomMillis now, RoomOutput& out);
  void List(Refusal refusal, RoomOutput& out);
  bool Flooding(Connection& connection, RoomMillis now);
  void Join(ConnectionId id, Connection& connection, std::string_view player, RoomMillis now, RoomOutput& out);
  void Resume(ConnectionId id, Connection& connection, std::string_view token, RoomMillis now, RoomOutput& out);
  void Answer(ConnectionId id, Connection& connection, std::string_view text, RoomMillis now, RoomOutput& out);
  void TakeSeat(ConnectionId id, Connection& connection, const std::string& player, RoomMillis now, RoomOutput& out);
  void Unseat(const std::string& player, std::string_view why, RoomOutput& out);

  void SendSeatsToFree(RoomOutput& out) const;
  std::string SeatsMessage() const;
  std::string TurnMessage(const Seat& seat, RoomMillis now) const;
  std::string ResultMessage(const std::string& player) const;
  void SendSeatState(ConnectionId id, const std::string& player, RoomMillis now, RoomOutput& out) const;

  RandomSource& random_;
  AnswerRule rule_;
  std::string code_;
  std::vector<std::string> players_;     // the evening's order
  std::map<std::string, Seat> seats_;    // by player, one for every player
  std::map<ConnectionId, Connection> connections_;
  ClockState clock_;
  RoomMillis clockGivenAt = 0;
  TurnResults results_;                  // the last published
  std::deque<Refusal> refusals_;
};

constexpr char WrongCodeText[] = "Geweigerd: de code klopt niet";

// Dotted text of an IPv4 address in host order: "192.168.1.20".
std::string Ipv4Text(std::uint32_t ipv4);

}  // namespace rasterbok
