/*
 * Keeps two linked tables, seats_ by player and connections_ by transport id: a seat's connection
 * and a connection's player refer to one another and must change together. A token, not a
 * connection, marks a seat as claimed, so a phone can drop off and return through Resume. Received
 * checks rate, size and readability before it hands a message to Join, Resume or Answer. players_
 * and seats_ must hold the same names, because lookups with at() throw on a missing one. Replies
 * and changes are queued in the caller's RoomOutput in the order the phones should see them.
 */
#include "session/room.h"

#include <algorithm>
#include <set>

#include "files/players_file.h"
#include "session/phone_json.h"

namespace rasterbok {
namespace {

std::string Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

std::string Notice(std::string_view type, std::string_view text) {
  return JsonWriter().Text("type", type).Text("text", text).Done();
}

}  // namespace

std::string Ipv4Text(std::uint32_t ipv4) {
  return std::to_string(ipv4 >> 24) + "." + std::to_string((ipv4 >> 16) & 255u) + "." +
         std::to_string((ipv4 >> 8) & 255u) + "." + std::to_string(ipv4 & 255u);
}

Room::Room(RandomSource& random, AnswerRule rule) : random_(random), rule_(rule) { Start(); }

void Room::Start() {
  code_ = MakeJoinCode(random_);
  // Seats are reset in place rather than erased, so seats_ still has an entry for each name in
  // players_. The clock, the results and the refusals carry over.
  for (auto& [player, seat] : seats_) seat = Seat{};
  connections_.clear();
}

bool Room::Restore(const RoomRecord& record) {
  if (!IsJoinCode(record.code)) return false;
  std::set<std::string> players;
  std::set<std::string> tokens;
  // The whole record is checked before anything is touched, so a bad last seat cannot leave the
  // room half restored.
  for (const RoomRecord::Seat& seat : record.seats) {
    if (!IsSeatToken(seat.token) || !players.insert(seat.player).second || !tokens.insert(seat.token).second) {
      return false;
    }
  }
  // Start empties the seats and connections and draws a fresh code, which the next line replaces
  // with the recorded one, in the normalised form that CodeMatches compares against.
  Start();
  code_ = NormalisedJoinCode(record.code);
  for (const RoomRecord::Seat& seat : record.seats) {
    // The names must be known by now: without an earlier SetPlayers or PlayerAdded the recorded
    // tokens find no seat.
    const auto found = seats_.find(seat.player);
    if (found != seats_.end()) found->second.token = seat.token;
  }
  return true;
}

RoomRecord Room::Record() const {
  RoomRecord record{code_, {}};
  for (const std::string& player : players_) {
    const Seat& seat = seats_.at(player);
    if (!seat.token.empty()) record.seats.push_back({player, seat.token});
  }
  return record;
}

bool Room::CodeMatches(std::string_view code) const {
  return SameSecret(NormalisedJoinCode(code), code_);
}

bool Room::AdmitCode(std::string_view code, std::uint32_t ipv4, RoomMillis now, RoomOutput& out) {
  if (CodeMatches(code)) return true;
  // There is no connection id here, so this goes straight to List with an empty player; Refuse
  // would have to look the connection up.
  List({now, Ipv4Text(ipv4), {}, WrongCodeText}, out);
  return false;
}

std::vector<SeatView> Room::Seats() const {
  std::vector<SeatView> seats;
  for (const std::string& player : players_) {
    const Seat& seat = seats_.at(player);
    seats.push_back({player, !seat.token.empty(), seat.connection != 0});
  }
  return seats;
}

// ---- The evening's players.

void Room::SetPlayers(const std::vector<std::string>& players, RoomOutput& out) {
  // The names are gathered first because PlayerRemoved erases from seats_, which would invalidate
  // the iterator of a loop over it.
  std::vector<std::string> gone;
  for (const auto& [player, seat] : seats_) {
    if (std::find(players.begin(), players.end(), player) == players.end()) gone.push_back(player);
  }
  for (const std::string& player : gone) PlayerRemoved(player, out);
  players_ = players;
  // try_emplace leaves an existing seat alone, so a kept player retains token, connection and
  // answer. It must precede SendSeatsToFree, which looks up a seat for each name in players_.
  for (const std::string& player : players_) seats_.try_emplace(player);
  out.seatsChanged = true;
  SendSeatsToFree(out);
}

void Room::PlayerAdded(const std::string& player, RoomOutput& out) {
  if (!seats_.try_emplace(player).second) return;
  players_.push_back(player);
  out.seatsChanged = true;
  SendSeatsToFree(out);
}

void Room::PlayerRenamed(const std::string& from, const std::string& to, RoomOutput& out) {
  const auto found = seats_.find(from);
  if (found == seats_.end() || from == to || seats_.contains(to)) return;
  // A map key cannot be changed in place, so the seat is moved out, its old entry erased and the
  // seat put back under the new name. The name also changes in players_, at the same position, and
  // in the connection that holds the seat.
  Seat seat = std::move(found->second);
  seats_.erase(found);
  std::replace(players_.begin(), players_.end(), from, to);
  if (seat.connection != 0) {
    connections_.at(seat.connection).player = to;
    // No token goes along: the one the phone already has stays valid, since the seat keeps it.
    out.messages.push_back({seat.connection, JsonWriter().Text("type", "seat").Text("name", to).Done()});
  }
  if (!seat.token.empty()) out.recordChanged = true;
  seats_.emplace(to, std::move(seat));
  out.seatsChanged = true;
  SendSeatsToFree(out);
}

void Room::PlayerRemoved(const std::string& player, RoomOutput& out) {
  if (!seats_.contains(player)) return;
  // Unseat comes first because it looks the seat up; the name then leaves both tables before the
  // free phones get the new list.
  Unseat(player, "Uw naam is van de lijst gehaald; kies uw naam opnieuw", out);
  seats_.erase(player);
  players_.erase(std::remove(players_.begin(), players_.end(), player), players_.end());
  out.seatsChanged = true;
  SendSeatsToFree(out);
}

void Room::FreeSeat(const std::string& player, RoomOutput& out) {
  if (!seats_.contains(player)) return;
  Unseat(player, "De spelleider heeft uw plaats vrijgegeven; kies uw naam opnieuw", out);
  out.seatsChanged = true;
  SendSeatsToFree(out);
}

// The seat's token no longer holds; its phone, if connected, is told and may choose again.
void Room::Unseat(const std::string& player, std::string_view why, RoomOutput& out) {
  Seat& seat = seats_.at(player);
  if (!seat.token.empty()) out.recordChanged = true;
  if (seat.connection != 0) {
    connections_.at(seat.connection).player.clear();
    out.messages.push_back({seat.connection, Notice("freed", why)});
  }
  seat = Seat{};
}

// ---- The game.

void Room::SetClock(const ClockState& clock, RoomMillis now, RoomOutput& out) {
  // The same turn given again keeps the answers, so TurnMessage still echoes them and FirstIsFinal
  // still holds. Another turn index clears them before the messages below are built.
  if (clock.turn != clock_.turn) {
    for (auto& [player, seat] : seats_) {
      seat.answered = false;
      seat.answer.clear();
    }
  }
  clock_ = clock;
  clockGivenAt = now;
  for (const auto& [player, seat] : seats_) {
    if (seat.connection != 0) out.messages.push_back({seat.connection, TurnMessage(seat, now)});
  }
}

void Room::PublishResults(const TurnResults& results, RoomOutput& out) {
  if (clock_.running && results.turn == clock_.turn) return;
  // Kept so that SendSeatState can repeat the result to a phone that takes its seat later.
  results_ = results;
  for (const auto& [player, seat] : seats_) {
    if (seat.connection == 0) continue;
    std::string message = ResultMessage(player);
    if (!message.empty()) out.messages.push_back({seat.connection, std::move(message)});
  }
}

void Room::NewGame(RoomOutput& out) {
  // With the turn back at -1 and no results, SendSeatState has nothing to send for now. Tokens and
  // connections stay, so the phones need not choose a name again.
  clock_ = ClockState{};
  results_ = TurnResults{};
  for (auto& [player, seat] : seats_) {
    seat.answered = false;
    seat.answer.clear();
    if (seat.connection != 0) out.messages.push_back({seat.connection, Notice("newgame", "Een nieuwe partij begint")});
  }
}

// ---- The connections.

void Room::Opened(ConnectionId id, std::uint32_t ipv4, RoomMillis now, RoomOutput& out) {
  const auto fromAddress = std::count_if(connections_.begin(), connections_.end(),
                                         [&](const auto& entry) { return entry.second.ipv4 == ipv4; });
  // With a limit of 4, the fifth simultaneous connection from one address is refused. It never
  // enters connections_, so Received and Closed ignore its id, and List is called directly because
  // Refuse needs an entry.
  if (fromAddress >= MaxConnectionsPerAddress) {
    const std::string text = "Geweigerd: al " + std::to_string(MaxConnectionsPerAddress) +
                             " verbindingen van dit adres";
    out.messages.push_back({id, Notice("refused", text)});
    out.closes.push_back(id);
    List({now, Ipv4Text(ipv4), {}, text}, out);
    return;
  }
  Connection& connection = connections_[id];
  connection.ipv4 = ipv4;
  connection.lastHeard = now;
  out.messages.push_back({id, SeatsMessage()});
}

void Room::Closed(ConnectionId id, RoomOutput& out) {
  const auto found = connections_.find(id);
  if (found == connections_.end()) return;
  if (!found->second.player.empty()) {
    // Just the link is cut: token and answer remain, so the seat still shows as taken and Resume
    // can reclaim it.
    seats_.at(found->second.player).connection = 0;
    out.seatsChanged = true;
  }
  connections_.erase(found);
}

void Room::Tick(RoomMillis now, RoomOutput& out) {
  // Closed erases from connections_, so the idle ids are collected before the first is removed. A
  // phone last heard at 5000 is closed by the first Tick at 125000 or later.
  std::vector<ConnectionId> idle;
  for (const auto& [id, connection] : connections_) {
    if (now - connection.lastHeard >= PhoneIdleMillis) idle.push_back(id);
  }
  for (const ConnectionId id : idle) {
    out.messages.push_back({id, Notice("closed", "Verbinding gesloten: twee minuten niets ontvangen")});
    out.closes.push_back(id);
    Closed(id, out);
  }
}

void Room::Refuse(ConnectionId id, std::string text, RoomMillis now, RoomOutput& out) {
  const Connection& connection = connections_.at(id);
  out.messages.push_back({id, Notice("refused", text)});
  List({now, Ipv4Text(connection.ipv4), connection.player, std::move(text)}, out);
}

void Room::List(Refusal refusal, RoomOutput& out) {
  refusals_.push_front(std::move(refusal));
  out.refusals.push_back(refusals_.front());
  if (refusals_.size() > RefusalsKept) refusals_.pop_back();
}

// Whether this message is one too many in the last second. Only the first refusal of a burst is
// told (and listed), so that a flood cannot make the room flood back or fill the list.
bool Room::Flooding(Connection& connection, RoomMillis now) {
  while (!connection.recent.empty() && now - connection.recent.front() >= 1000) connection.recent.pop_front();
  // With messages at 0, 100, 200, 300 and 400 the window is full, so one at 500 is refused. It is
  // not recorded, so at 1000 the first entry expires and a message passes again.
  if (connection.recent.size() < static_cast<std::size_t>(MaxPhoneMessagesPerSecond)) {
    connection.recent.push_back(now);
    return false;
  }
  return true;
}

void Room::Received(ConnectionId id, std::string_view message, bool isText, RoomMillis now, RoomOutput& out) {
  const auto found = connections_.find(id);
  if (found == connections_.end()) return;
  Connection& connection = found->second;
  // Set ahead of the checks, so even a refused message keeps the connection from being closed as
  // idle.
  connection.lastHeard = now;
  if (Flooding(connection, now)) {
    // A negative value means not told yet. If the phone was told at 500, further excess messages
    // are dropped silently until 1500.
    if (connection.floodToldAt < 0 || now - connection.floodToldAt >= 1000) {
      connection.floodToldAt = now;
      Refuse(id, "Geweigerd: meer dan " + std::to_string(MaxPhoneMessagesPerSecond) + " berichten per seconde", now,
             out);
    }
    return;
  }
  if (message.size() > MaxPhoneMessageBytes) {
    Refuse(id, "Geweigerd: een bericht is hoogstens 1 KB", now, out);
    return;
  }
  const std::optional<PhoneFields> fields = isText ? ReadPhoneMessage(message) : std::nullopt;
  const std::optional<std::string_view> type = fields ? fields->Text("type") : std::nullopt;
  if (!type) {
    Refuse(id, "Geweigerd: onleesbaar bericht", now, out);
    return;
  }
  if (*type == "ping") return;
  const std::optional<std::string_view> value =
      fields->Text(*type == "join" ? "name" : *type == "resume" ? "token" : "text");
  if (*type == "join" && value) {
    Join(id, connection, *value, now, out);
  } else if (*type == "resume" && value) {
    Resume(id, connection, *value, now, out);
  } else if (*type == "answer" && value) {
    Answer(id, connection, *value, now, out);
  } else {
    Refuse(id, "Geweigerd: onbekend bericht", now, out);
  }
}

void Room::Join(ConnectionId id, Connection& connection, std::string_view player, RoomMillis now, RoomOutput& out) {
  if (!connection.player.empty()) {
    Refuse(id, "Geweigerd: deze telefoon heeft al een plaats", now, out);
    return;
  }
  const auto found = seats_.find(std::string(player));
  if (found == seats_.end()) {
    Refuse(id, "Geweigerd: die naam staat niet op de lijst", now, out);
    return;
  }
  if (!found->second.token.empty()) {
    Refuse(id, "Geweigerd: die plaats is al bezet", now, out);
    return;
  }
  found->second.token = MakeSeatToken(random_);
  out.recordChanged = true;
  TakeSeat(id, connection, found->first, now, out);
}

void Room::Resume(ConnectionId id, Connection& connection, std::string_view token, RoomMillis now, RoomOutput& out) {
  for (auto& [player, seat] : seats_) {
    // Free seats are skipped so that an empty token cannot match one.
    if (seat.token.empty() || !SameSecret(seat.token, token)) continue;
    if (connection.player == player) return;
    if (!connection.player.empty()) {
      Refuse(id, "Geweigerd: deze telefoon heeft al een plaats", now, out);
      return;
    }
    // The same phone back on a new connection: the old one is left behind.
    if (seat.connection != 0 && seat.connection != id) {
      // Without this, the later Closed for the old connection would set seat.connection to 0
      // although the new connection holds the seat by then.
      connections_.at(seat.connection).player.clear();
      out.closes.push_back(seat.connection);
    }
    TakeSeat(id, connection, player, now, out);
    return;
  }
  Refuse(id, "Geweigerd: deze plaats geldt niet meer; kies uw naam opnieuw", now, out);
}

void Room::TakeSeat(ConnectionId id, Connection& connection, const std::string& player, RoomMillis now,
                    RoomOutput& out) {
  Seat& seat = seats_.at(player);
  seat.connection = id;
  connection.player = player;
  out.seatsChanged = true;
  // The phone needs the token to Resume after a lost connection. This message goes ahead of the
  // turn and result, and SendSeatsToFree skips this phone because its player is now set.
  out.messages.push_back({id, JsonWriter().Text("type", "seat").Text("name", player).Text("token", seat.token).Done()});
  SendSeatState(id, player, now, out);
  SendSeatsToFree(out);
}

void Room::Answer(ConnectionId id, Connection& connection, std::string_view typed, RoomMillis now, RoomOutput& out) {
  if (connection.player.empty()) {
    Refuse(id, "Geweigerd: kies eerst uw naam", now, out);
    return;
  }
  // The turn ends when SetClock says so: an answer that arrives after millisLeft has passed still
  // counts until a clock with running false is given.
  if (!clock_.running) {
    Refuse(id, "Geweigerd: de klok is gestopt", now, out);
    return;
  }
  const std::string text = Trimmed(typed);
  if (text.empty()) {
    Refuse(id, "Geweigerd: het antwoord is leeg", now, out);
    return;
  }
  // What the players file could not hold would be lost at the next save.
  if (!IsValidAnswerCell(text)) {
    Refuse(id, "Geweigerd: het antwoord bevat een ongeldig teken", now, out);
    return;
  }
  // "=N" is how the game master decides a score; a phone cannot decide its own.
  if (text.find('=') != std::string::npos) {
    Refuse(id, "Geweigerd: een score met = geeft alleen de spelleider", now, out);
    return;
  }
  Seat& seat = seats_.at(connection.player);
  // Under LastBeforeStop a later answer replaces the stored one and is queued in out.answers
  // again, so one player can have several entries for a turn.
  if (seat.answered && rule_ == AnswerRule::FirstIsFinal) {
    Refuse(id, "Geweigerd: uw eerste antwoord telt (" + seat.answer + ")", now, out);
    return;
  }
  seat.answered = true;
  seat.answer = text;
  out.answers.push_back({connection.player, clock_.turn, text});
  out.messages.push_back({id, JsonWriter().Text("type", "receipt").Text("text", "Ontvangen: " + text).Done()});
}

// ---- What the phones are told.

std::string Room::SeatsMessage() const {
  std::vector<std::string> seats;
  for (const std::string& player : players_) {
    // A seat whose phone is away still has its token and is therefore not shown as free.
    seats.push_back(JsonWriter().Text("name", player).Flag("free", seats_.at(player).token.empty()).Done());
  }
  return JsonWriter().Text("type", "seats").Objects("seats", seats).Done();
}

void Room::SendSeatsToFree(RoomOutput& out) const {
  const std::string message = SeatsMessage();
  for (const auto& [id, connection] : connections_) {
    if (connection.player.empty()) out.messages.push_back({id, message});
  }
}

std::string Room::TurnMessage(const Seat& seat, RoomMillis now) const {
  std::vector<std::string> rack;
  for (const RackTileView& tile : clock_.rack) {
    rack.push_back(JsonWriter().Text("letter", tile.letter).Number("value", tile.value).Done());
  }
  RoomMillis left = clock_.millisLeft;
  // Counts down from the last SetClock: 60000 given at 1000 and asked for at 11000 leaves 50000. A
  // late request yields 0 rather than a negative time, and a stopped clock keeps the value it was
  // given.
  if (clock_.running) left = std::max<RoomMillis>(0, left - (now - clockGivenAt));
  return JsonWriter()
      .Text("type", "turn")
      .Number("turn", clock_.turn + 1)
      .Flag("open", clock_.running)
      .Objects("rack", rack)
      .Number("millisLeft", left)
      .Text("answer", seat.answer)
      .Done();
}

std::string Room::ResultMessage(const std::string& player) const {
  for (const PhoneResult& result : results_.players) {
    if (result.player != player) continue;
    return JsonWriter()
        .Text("type", "result")
        .Number("turn", results_.turn + 1)
        .Text("answer", result.answer)
        .Number("score", result.score)
        .Text("verdict", result.verdict)
        .Number("top", results_.top)
        .Number("rank", result.rank)
        .Done();
  }
  return {};
}

void Room::SendSeatState(ConnectionId id, const std::string& player, RoomMillis now, RoomOutput& out) const {
  // Before a draw the turn is -1 and no turn message goes out. The result is the last published
  // one, so it may belong to an earlier turn than the message before it.
  if (clock_.turn >= 0) out.messages.push_back({id, TurnMessage(seats_.at(player), now)});
  std::string result = ResultMessage(player);
  if (!result.empty()) out.messages.push_back({id, std::move(result)});
}

}  // namespace rasterbok
