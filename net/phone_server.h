// The phones' transport: one HTTP and WebSocket server on a thread of its own, listening on one
// IPv4 address and port. It serves the phone page to anyone, refuses a WebSocket upgrade without
// the room's join code with HTTP 403 before the handshake, and hands every message to the room's
// rules (session/room.h), which it owns and runs on its thread alone.
//
// Every call from the owner returns at once: the change is queued for the network thread. What
// the room decides for the owner comes back through PhoneServerEvents, called on the network
// thread, so the owner posts it on to its own thread and returns; it must not call back into the
// server from there synchronously and wait.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "session/room.h"

namespace rasterbok {

class PhoneServerEvents {
 public:
  virtual ~PhoneServerEvents() = default;
  // Answers taken while the clock ran, in order of arrival.
  virtual void AnswersArrived(std::vector<RoomOutput::Answer> answers) = 0;
  // The seats changed; record is what the recovery copy keeps.
  virtual void RoomChanged(RoomRecord record, std::vector<SeatView> seats) = 0;
  // The refusals, newest first (at most RefusalsKept).
  virtual void RefusalsChanged(std::vector<Refusal> refusals) = 0;
};

struct PhoneServerSetup {
  std::string address;             // dotted IPv4, one of the machine's own
  std::uint16_t port = 8080;       // 0: any free port (tests)
  AnswerRule rule = AnswerRule::LastBeforeStop;
  std::vector<std::string> players;
  std::optional<RoomRecord> restore;  // after a recovery: the same code and seats
};

class PhoneServer {
 public:
  // random makes the join code and the tokens; it is used on the network thread while the server
  // runs and must outlive it.
  PhoneServer(PhoneServerEvents& events, RandomSource& random);
  ~PhoneServer();  // stops
  PhoneServer(const PhoneServer&) = delete;
  PhoneServer& operator=(const PhoneServer&) = delete;

  // Listens and starts the thread. An empty text when it runs; otherwise why not, in Dutch
  // ("Kan niet luisteren op 127.0.0.1:8080: de poort is al in gebruik"), and nothing runs.
  // A damaged restore record is not an error: the room then starts with a new code.
  std::string Start(const PhoneServerSetup& setup);
  // Closes every connection and ends the thread; waits for that only (no network round trip).
  void Stop();
  bool Running() const;

  // While running: the port listened on, the join code, and the address a phone opens,
  // "http://ADDRESS:PORT/?code=CODE".
  std::uint16_t Port() const;
  std::string Code() const;
  std::string JoinAddress() const;

  // Queued for the room (see Room for what each does); ignored while stopped.
  void SetPlayers(std::vector<std::string> players);
  void PlayerAdded(std::string player);
  void PlayerRenamed(std::string from, std::string to);
  void PlayerRemoved(std::string player);
  void FreeSeat(std::string player);
  void SetRule(AnswerRule rule);
  void SetClock(ClockState clock);
  void PublishResults(TurnResults results);
  void NewGame();

  struct Impl;

 private:
  PhoneServerEvents& events_;
  RandomSource& random_;
  std::unique_ptr<Impl> impl_;
};

// The Dutch words for the common reasons a listening socket cannot be made.
std::string ListenFailureText(const std::string& address, std::uint16_t port, int errorCode, const std::string& systemText);

}  // namespace rasterbok
