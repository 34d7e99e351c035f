/*
 * Runs the room behind an HTTP and WebSocket listener on a single network thread. An HttpSession
 * answers plain requests or, once the room admits the code, moves its stream into a PhoneSocket.
 * Whatever touches the room, be it a phone's message, a tick or a call by the owner that Post
 * queued, fills a RoomOutput, and Dispatch turns that into messages, closes and events. The room
 * and the socket map have no lock: after Start they are used on the network thread alone, until
 * Stop has joined it.
 */
#include "net/phone_server.h"

// Boost 1.74's Beast uses std::exchange without including <utility> itself (GCC 12 no longer
// brings it in through other headers).
#include <utility>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <fcntl.h>
#endif

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>
#include <thread>

#include "net/phone_page.h"

namespace rasterbok {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

constexpr auto HttpTimeout = std::chrono::seconds(30);
constexpr std::size_t HttpHeaderLimit = 8 * 1024;
constexpr std::size_t HttpBodyLimit = 4 * 1024;
// Beast drops a connection whose message is longer still; up to here the room refuses in words.
constexpr std::size_t WebSocketReadLimit = 64 * 1024;
constexpr auto TickInterval = std::chrono::seconds(1);
// A phone that stops reading is dropped once this many messages wait for it.
constexpr std::size_t MaxQueuedMessages = 64;

// The value of one query parameter of target ("/ws?code=AB12"), as sent (codes need no decoding).
std::string QueryValue(std::string_view target, std::string_view name) {
  // For "/ws?code=AB12&x=1" the first pair is "code=AB12", which yields "AB12". The first match
  // wins, and a name without '=' is passed over.
  const std::size_t query = target.find('?');
  if (query == std::string_view::npos) return {};
  std::string_view rest = target.substr(query + 1);
  while (!rest.empty()) {
    const std::size_t end = rest.find('&');
    const std::string_view pair = rest.substr(0, end);
    const std::size_t equals = pair.find('=');
    if (equals != std::string_view::npos && pair.substr(0, equals) == name) return std::string(pair.substr(equals + 1));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return {};
}

// Without a '?' find gives npos, and substr then returns the whole target.
std::string_view TargetPath(std::string_view target) { return target.substr(0, target.find('?')); }

std::uint32_t PeerAddress(const tcp::socket& socket) {
  beast::error_code error;
  const tcp::endpoint peer = socket.remote_endpoint(error);
  if (error || !peer.address().is_v4()) return 0;
  return peer.address().to_v4().to_uint();
}

// The room's list of the seats left, which a phone still choosing is sent at every change.
bool IsSeatsMessage(const std::string& json) { return json.starts_with(R"({"type":"seats")"); }

}  // namespace

std::string ListenFailureText(const std::string& address, std::uint16_t port, int errorCode, const std::string& systemText) {
  // The system's own words remain for an error that none of the cases below recognises.
  std::string reason = systemText;
  const beast::error_code error(errorCode, asio::error::get_system_category());
  if (error == asio::error::address_in_use) reason = "de poort is al in gebruik";
  else if (error == asio::error::address_family_not_supported || error == boost::system::errc::address_not_available)
    reason = "dat adres hoort niet bij deze computer";
  else if (error == asio::error::access_denied) reason = "geen toestemming voor die poort";
  return "Kan niet luisteren op " + address + ":" + std::to_string(port) + ": " + reason;
}

class PhoneSocket;

// Start fills address, port, code, page and securityPolicy before the thread exists and nothing
// changes them afterwards, so the owner may read them without a lock. The other state belongs to
// the network thread once it runs.
struct PhoneServer::Impl {
  Impl(PhoneServerEvents& events, RandomSource& random, AnswerRule rule)
      : events(events), room(random, rule), acceptor(context), ticker(context) {}

  void Accept();
  void Tick();
  void Dispatch(RoomOutput& out);
  RoomMillis Now() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
  }
  // Runs work on the network thread with a fresh output, then carries the output out.
  template <typename Work>
  void Post(Work work) {
    // The captured this stays valid because Stop joins the thread before it destroys the Impl;
    // work that had not run by then is destroyed unrun.
    asio::post(context, [this, work = std::move(work)]() mutable {
      RoomOutput out;
      work(out);
      Dispatch(out);
    });
  }

  PhoneServerEvents& events;
  Room room;
  // Declared before the acceptor and the ticker, which are constructed from it and must be
  // destroyed before it. The 1 tells Asio that one thread runs it.
  asio::io_context context{1};
  tcp::acceptor acceptor;
  asio::steady_timer ticker;
  // The room's times are milliseconds since this moment on the steady clock, so a change of the
  // system's time does not disturb them.
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
  std::string address;
  std::uint16_t port = 0;
  std::string code;
  std::string page;
  std::string securityPolicy;
  ConnectionId nextConnection = 1;
  // Weak, because a PhoneSocket is kept alive by the handlers of its pending operations; the entry
  // must not prolong its life.
  std::map<ConnectionId, std::weak_ptr<PhoneSocket>> sockets;
  std::thread thread;
};

// One phone's WebSocket: reads messages into the room, writes the room's messages in order.
class PhoneSocket : public std::enable_shared_from_this<PhoneSocket> {
 public:
  PhoneSocket(PhoneServer::Impl& server, beast::tcp_stream stream, ConnectionId id)
      : server_(server), socket_(std::move(stream)), id_(id) {}

  void Accept(http::request<http::string_body> request) {
    // HttpSession left its deadline running on this stream; it would otherwise cut off the
    // WebSocket. From here on the WebSocket layer's own timeouts apply.
    beast::get_lowest_layer(socket_).expires_never();
    websocket::stream_base::timeout timeouts = websocket::stream_base::timeout::suggested(beast::role_type::server);
    timeouts.idle_timeout = websocket::stream_base::none();  // the room closes silent phones itself
    socket_.set_option(timeouts);
    socket_.read_message_max(WebSocketReadLimit);
    socket_.async_accept(request, [self = shared_from_this()](beast::error_code error) { self->Accepted(error); });
  }

  void Send(std::string json) {
    if (closing_) return;
    // A phone still choosing needs only the newest list of seats: one not yet being written gives
    // way to it. Else a room's phones joining at once, each join sending the seats left to every
    // phone still choosing, would fill a slow reader's queue and drop it.
    if (IsSeatsMessage(json) && queue_.size() > 1) {
      const auto waiting = std::find_if(queue_.begin() + 1, queue_.end(), IsSeatsMessage);
      if (waiting != queue_.end()) queue_.erase(waiting);
    }
    if (queue_.size() >= MaxQueuedMessages) {
      Drop();
      return;
    }
    queue_.push_back(std::move(json));
    // One message in the queue means that no write was under way, so one is started here; with
    // more, Written starts the next. The stream allows only one write at a time.
    if (queue_.size() == 1) WriteNext();
  }

  // Closes once the messages queued so far are written.
  void CloseAfterWrites() {
    // New messages are still accepted after this, until Close sets closing_. With a write under
    // way, Written does the closing when it finds the queue empty.
    closeWhenDone_ = true;
    if (queue_.empty()) Close();
  }

  // Ends the connection at once, without a closing handshake. The room is not told here: a read
  // still pending fails because of the close, and its handler calls Gone. Calling this twice does
  // no harm, as the error is ignored.
  void Drop() {
    beast::error_code ignored;
    closing_ = true;
    beast::get_lowest_layer(socket_).socket().close(ignored);
  }

 private:
  void Accepted(beast::error_code error) {
    if (error) return;
    // Registered before Dispatch, which finds receivers through this map: the messages the room
    // addresses to this phone on opening would otherwise be skipped. A failed handshake returns
    // above, before the room has heard of the connection.
    server_.sockets[id_] = weak_from_this();
    RoomOutput out;
    server_.room.Opened(id_, PeerAddress(beast::get_lowest_layer(socket_).socket()), server_.Now(), out);
    server_.Dispatch(out);
    Read();
  }

  void Read() {
    socket_.async_read(buffer_, [self = shared_from_this()](beast::error_code error, std::size_t) {
      self->Received(error);
    });
  }

  void Received(beast::error_code error) {
    if (error) {
      Gone();
      return;
    }
    const std::string message = beast::buffers_to_string(buffer_.data());
    // async_read appends to the buffer, so the message just copied is removed before the next
    // read; otherwise it would come back at the head of the next one.
    buffer_.consume(buffer_.size());
    RoomOutput out;
    server_.room.Received(id_, message, socket_.got_text(), server_.Now(), out);
    server_.Dispatch(out);
    if (!closing_) Read();
  }

  void WriteNext() {
    socket_.text(true);
    // asio::buffer refers to the queued string without copying it, so the message stays in the
    // queue until Written pops it.
    socket_.async_write(asio::buffer(queue_.front()), [self = shared_from_this()](beast::error_code error, std::size_t) {
      self->Written(error);
    });
  }

  void Written(beast::error_code error) {
    if (error) {
      Drop();
      return;
    }
    queue_.pop_front();
    if (!queue_.empty()) WriteNext();
    else if (closeWhenDone_) Close();
  }

  void Close() {
    if (closing_) return;
    closing_ = true;
    // The closing handshake waits for the phone's reply, within the handshake timeout of the
    // suggested settings. Drop then closes the TCP socket, whether the handshake succeeded or not.
    socket_.async_close(websocket::close_code::normal, [self = shared_from_this()](beast::error_code) { self->Drop(); });
  }

  // The connection ended, from either side: the room frees what it held.
  void Gone() {
    Drop();
    // erase finds the entry only once, so the room hears Closed a single time for each connection
    // it was told about.
    if (server_.sockets.erase(id_) == 0) return;
    RoomOutput out;
    server_.room.Closed(id_, out);
    server_.Dispatch(out);
  }

  PhoneServer::Impl& server_;
  websocket::stream<beast::tcp_stream> socket_;
  ConnectionId id_;
  beast::flat_buffer buffer_;
  std::deque<std::string> queue_;
  bool closeWhenDone_ = false;
  bool closing_ = false;
};

// One HTTP connection: the page, the code check, or the upgrade to a phone's WebSocket.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(PhoneServer::Impl& server, tcp::socket socket) : server_(server), stream_(std::move(socket)) {}

  void Read() {
    // A parser serves one request, so each gets a new one. buffer_ is kept, since it may already
    // hold the start of the next request on the connection.
    parser_.emplace();
    parser_->header_limit(HttpHeaderLimit);
    parser_->body_limit(HttpBodyLimit);
    // The deadline runs on after the request is read, so reading it and writing the response share
    // these 30 seconds.
    stream_.expires_after(HttpTimeout);
    http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code error, std::size_t) {
      self->Received(error);
    });
  }

 private:
  void Received(beast::error_code error) {
    if (error) {
      beast::error_code ignored;
      stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
      return;
    }
    http::request<http::string_body> request = parser_->release();
    // target and path are views into request, so they must not be used after it is moved into the
    // PhoneSocket below.
    const std::string_view target = request.target();
    const std::string_view path = TargetPath(target);
    const std::uint32_t peer = PeerAddress(stream_.socket());
    if (websocket::is_upgrade(request) && path == "/ws") {
      RoomOutput out;
      const bool admitted = server_.room.AdmitCode(QueryValue(target, "code"), peer, server_.Now(), out);
      // Carried out for a refused code too, so that what the room put in out reaches the owner
      // before the phone gets its 403.
      server_.Dispatch(out);
      if (!admitted) {
        Respond(request, http::status::forbidden, "text/plain; charset=utf-8", WrongCodeText);
        return;
      }
      // The stream moves out and this session starts no further read, so it ends when its handler
      // returns. The number is not used again while this server runs, which keeps a late message
      // from reaching another phone.
      auto socket = std::make_shared<PhoneSocket>(server_, std::move(stream_), server_.nextConnection++);
      socket->Accept(std::move(request));
      return;
    }
    // A request for "/ws" that is not an upgrade also comes here; as a GET it ends in the 404
    // below.
    if (request.method() != http::verb::get && request.method() != http::verb::head) {
      Respond(request, http::status::method_not_allowed, "text/plain; charset=utf-8", "Alleen GET");
    } else if (path == "/" || path == "/index.html") {
      Respond(request, http::status::ok, "text/html; charset=utf-8", server_.page);
    } else if (path == "/code") {
      // Lets a phone test its code without opening a WebSocket, by the same room check as the
      // upgrade: 204 when admitted, 403 when not.
      RoomOutput out;
      const bool admitted = server_.room.AdmitCode(QueryValue(target, "code"), peer, server_.Now(), out);
      server_.Dispatch(out);
      if (admitted) Respond(request, http::status::no_content, "text/plain; charset=utf-8", "");
      else Respond(request, http::status::forbidden, "text/plain; charset=utf-8", WrongCodeText);
    } else {
      Respond(request, http::status::not_found, "text/plain; charset=utf-8", "Niet gevonden");
    }
  }

  void Respond(const http::request<http::string_body>& request, http::status status, std::string_view type,
               std::string_view body) {
    // Shared with the write's handler, because async_write uses the message until it completes.
    auto response = std::make_shared<http::response<http::string_body>>(status, request.version());
    response->set(http::field::server, "Rasterbok");
    response->set(http::field::content_type, type);
    response->set(http::field::cache_control, "no-store");
    response->set("X-Content-Type-Options", "nosniff");
    response->set("Referrer-Policy", "no-referrer");
    // Only the page is answered with 200, and the policy's hashes were made from that page.
    if (status == http::status::ok) response->set("Content-Security-Policy", server_.securityPolicy);
    // After a 403 the connection closes, so another try at the code needs a new connection.
    response->keep_alive(request.keep_alive() && status != http::status::forbidden);
    if (request.method() != http::verb::head) response->body() = std::string(body);
    response->prepare_payload();
    // A HEAD response has no body, and prepare_payload has just counted it as 0 bytes; this puts
    // back the length that a GET would report.
    if (request.method() == http::verb::head) response->content_length(body.size());
    http::async_write(stream_, *response, [self = shared_from_this(), response](beast::error_code error, std::size_t) {
      if (!error && response->keep_alive()) {
        self->Read();
        return;
      }
      beast::error_code ignored;
      // Only the sending side is shut, so the phone can still read the response before it sees the
      // end.
      self->stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    });
  }

  PhoneServer::Impl& server_;
  beast::tcp_stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
};

// A program the window starts later (a browser, a sound player) must not inherit the server's
// sockets: it would keep the port taken after the server stopped.
template <typename Socket>
void KeepFromChildren(Socket& socket) {
#ifdef _WIN32
  const SOCKET handle = socket.native_handle();
  SetHandleInformation(reinterpret_cast<HANDLE>(handle), HANDLE_FLAG_INHERIT, 0);
#else
  const int fd = socket.native_handle();
  // The flags are read first, so that setting FD_CLOEXEC keeps the others. If reading fails, the
  // descriptor is left as it is.
  const int flags = fcntl(fd, F_GETFD);
  if (flags >= 0) fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
#endif
}

void PhoneServer::Impl::Accept() {
  acceptor.async_accept([this](beast::error_code error, tcp::socket socket) {
    // A closed acceptor ends the chain; after another error Accept is called again below, so one
    // failed connection does not stop the listening.
    if (error == asio::error::operation_aborted || !acceptor.is_open()) return;
    if (!error) {
      KeepFromChildren(socket);
      // Small messages answered at once: without this a receipt may wait for the phone's
      // delayed acknowledgement (tens of milliseconds).
      beast::error_code ignored;
      socket.set_option(tcp::no_delay(true), ignored);
      // The pending read's handler holds the session, so it lives on after this temporary pointer
      // is gone.
      std::make_shared<HttpSession>(*this, std::move(socket))->Read();
    }
    Accept();
  });
}

void PhoneServer::Impl::Tick() {
  // Each wait starts after the previous tick's work, so the ticks drift a little. The room is
  // given Now() rather than a count of ticks, so the drift does not add up.
  ticker.expires_after(TickInterval);
  ticker.async_wait([this](beast::error_code error) {
    if (error) return;
    RoomOutput out;
    room.Tick(Now(), out);
    Dispatch(out);
    Tick();
  });
}

void PhoneServer::Impl::Dispatch(RoomOutput& out) {
  // Messages go before closes: a phone that gets both is sent its last message before
  // CloseAfterWrites ends the connection. An id without an entry has already left and is skipped.
  // Neither call changes the map or enters Dispatch again, since Gone runs only from a read's
  // handler.
  for (RoomOutput::Message& message : out.messages) {
    const auto found = sockets.find(message.to);
    if (found == sockets.end()) continue;
    if (const auto socket = found->second.lock()) socket->Send(std::move(message.json));
  }
  for (const ConnectionId id : out.closes) {
    const auto found = sockets.find(id);
    if (found == sockets.end()) continue;
    if (const auto socket = found->second.lock()) socket->CloseAfterWrites();
  }
  if (!out.answers.empty()) events.AnswersArrived(std::move(out.answers));
  // The owner gets the whole record and all seats as they are now, not only the change.
  if (out.recordChanged || out.seatsChanged) events.RoomChanged(room.Record(), room.Seats());
  if (!out.refusals.empty()) events.RefusalsChanged({room.Refusals().begin(), room.Refusals().end()});
}

PhoneServer::PhoneServer(PhoneServerEvents& events, RandomSource& random) : events_(events), random_(random) {}

PhoneServer::~PhoneServer() { Stop(); }

std::string PhoneServer::Start(const PhoneServerSetup& setup) {
  // A running server stops first, which also frees its port for the new one. If a later step
  // fails, impl_ therefore stays empty and Running() is false.
  Stop();
  auto impl = std::make_unique<Impl>(events_, random_, setup.rule);
  // No phone is connected yet, so there is nobody to receive what the room puts out here.
  RoomOutput ignored;
  impl->room.SetPlayers(setup.players, ignored);
  if (setup.restore) impl->room.Restore(*setup.restore);
  beast::error_code error;
  const asio::ip::address_v4 address = asio::ip::make_address_v4(setup.address, error);
  if (error) return "Kan niet luisteren op " + setup.address + ":" + std::to_string(setup.port) + ": geen IPv4-adres";
  const tcp::endpoint endpoint(address, setup.port);
  // Each step below runs only while error is still clear, so the first failure is the one
  // reported.
  impl->acceptor.open(endpoint.protocol(), error);
  if (!error) KeepFromChildren(impl->acceptor);
#ifndef _WIN32
  // Windows lets a second program take a port with this option; elsewhere it only lets a
  // restarted server take its own port back at once.
  if (!error) impl->acceptor.set_option(asio::socket_base::reuse_address(true), error);
#endif
  if (!error) impl->acceptor.bind(endpoint, error);
  if (!error) impl->acceptor.listen(asio::socket_base::max_listen_connections, error);
  if (error) return ListenFailureText(setup.address, setup.port, error.value(), error.message());
  impl->address = address.to_string();
  // Asked from the socket, because a requested port of 0 makes the system choose one. The policy
  // below needs the real number.
  impl->port = impl->acceptor.local_endpoint().port();
  // Read after Restore, which may have brought back an earlier code.
  impl->code = impl->room.Code();
  impl->page = std::string(PhonePage());
  impl->securityPolicy = PageSecurityPolicy(impl->page, "ws://" + impl->address + ":" + std::to_string(impl->port));
  // Both leave an operation pending before the thread starts; run() would return at once if the
  // context had no work.
  impl->Accept();
  impl->Tick();
  // The thread keeps a reference to the Impl itself, which stays in place when the unique_ptr
  // moves into impl_.
  Impl& running = *impl;
  impl->thread = std::thread([&running] { running.context.run(); });
  impl_ = std::move(impl);
  return {};
}

void PhoneServer::Stop() {
  if (!impl_) return;
  // run() returns after the handler it is in, and handlers still queued do not run. The join must
  // come before the Impl is destroyed, as that handler may be using it. Called from a
  // PhoneServerEvents method, this would make the network thread join itself.
  impl_->context.stop();
  impl_->thread.join();
  // Whatever was still waiting is dropped with the context; its sockets close with it.
  impl_.reset();
}

bool PhoneServer::Running() const { return impl_ != nullptr; }
std::uint16_t PhoneServer::Port() const { return impl_ ? impl_->port : 0; }
std::string PhoneServer::Code() const { return impl_ ? impl_->code : std::string(); }
std::string PhoneServer::JoinAddress() const {
  if (!impl_) return {};
  return "http://" + impl_->address + ":" + std::to_string(impl_->port) + "/?code=" + impl_->code;
}

void PhoneServer::SetPlayers(std::vector<std::string> players) {
  // The arguments move into the queued work, so the network thread has its own and the owner may
  // change its data at once. The calls below work in the same way.
  if (impl_) impl_->Post([this, players = std::move(players)](RoomOutput& out) { impl_->room.SetPlayers(players, out); });
}
void PhoneServer::PlayerAdded(std::string player) {
  if (impl_) impl_->Post([this, player = std::move(player)](RoomOutput& out) { impl_->room.PlayerAdded(player, out); });
}
void PhoneServer::PlayerRenamed(std::string from, std::string to) {
  if (impl_) {
    impl_->Post([this, from = std::move(from), to = std::move(to)](RoomOutput& out) {
      impl_->room.PlayerRenamed(from, to, out);
    });
  }
}
void PhoneServer::PlayerRemoved(std::string player) {
  if (impl_) impl_->Post([this, player = std::move(player)](RoomOutput& out) { impl_->room.PlayerRemoved(player, out); });
}
void PhoneServer::FreeSeat(std::string player) {
  if (impl_) impl_->Post([this, player = std::move(player)](RoomOutput& out) { impl_->room.FreeSeat(player, out); });
}
void PhoneServer::SetRule(AnswerRule rule) {
  // The room puts out nothing for a new rule, so Dispatch gets an empty output and does nothing.
  if (impl_) impl_->Post([this, rule](RoomOutput&) { impl_->room.SetRule(rule); });
}
void PhoneServer::SetClock(ClockState clock) {
  if (impl_) {
    // Now() is taken when the work runs on the network thread, not when the owner calls, so it
    // cannot lie before the time of a message the room has already handled.
    impl_->Post([this, clock = std::move(clock)](RoomOutput& out) { impl_->room.SetClock(clock, impl_->Now(), out); });
  }
}
void PhoneServer::PublishResults(TurnResults results) {
  if (impl_) {
    impl_->Post([this, results = std::move(results)](RoomOutput& out) { impl_->room.PublishResults(results, out); });
  }
}
void PhoneServer::NewGame() {
  if (impl_) impl_->Post([this](RoomOutput& out) { impl_->room.NewGame(out); });
}

}  // namespace rasterbok
