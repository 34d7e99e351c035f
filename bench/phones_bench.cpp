// The phones' server under the load of a big room: 200 WebSocket clients, four from each of the
// 50 addresses 127.0.0.2 to 127.0.0.51, have joined their seats; in every iteration each sends
// one answer while the clock runs and waits for its receipt. Counted: the 99th percentile and the
// longest time from send to receipt (aim: under 100 ms), and the longest any call of the owner
// into the server took meanwhile (it only queues work: the window is never held).
// Bounded: five iterations, every wait at most ten seconds.
#include <utility>  // before Beast's headers, as in net/

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_summary.h"
#include "net/phone_server.h"
#include "session/phone_json.h"

namespace rasterbok {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

constexpr int Addresses = 50;
constexpr int PerAddress = MaxConnectionsPerAddress;
constexpr int Phones = Addresses * PerAddress;
constexpr auto Bound = std::chrono::seconds(10);

class NoEvents final : public PhoneServerEvents {
 public:
  void AnswersArrived(std::vector<RoomOutput::Answer> answers) override { answers_ += answers.size(); }
  void RoomChanged(RoomRecord, std::vector<SeatView>) override {}
  void RefusalsChanged(std::vector<Refusal> refusals) override { refused_ = refusals.size(); }
  std::atomic<std::size_t> answers_{0};
  std::atomic<std::size_t> refused_{0};
};

std::string PlayerName(int i) { return "Speler " + std::to_string(i + 1); }

// One client: reads every message, noting when a receipt or a seat comes.
struct LoadPhone {
  explicit LoadPhone(asio::io_context& context) : socket(context) {}
  websocket::stream<beast::tcp_stream> socket;
  beast::flat_buffer buffer;
  std::string outgoing;
  Clock::time_point sent{};
  Clock::time_point received{};
  bool seated = false;
  bool waiting = false;

  void Read() {
    socket.async_read(buffer, [this](beast::error_code error, std::size_t) {
      if (error) return;
      const std::string message = beast::buffers_to_string(buffer.data());
      buffer.consume(buffer.size());
      if (message.starts_with("{\"type\":\"seat\"")) seated = true;
      if (message.starts_with("{\"type\":\"receipt\"") && waiting) {
        received = Clock::now();
        waiting = false;
      }
      Read();
    });
  }
  void Send(std::string message) {
    outgoing = std::move(message);
    socket.text(true);
    socket.async_write(asio::buffer(outgoing), [](beast::error_code, std::size_t) {});
  }
};

// Runs context until done() holds, at most Bound; false when time ran out.
template <typename Done>
bool RunUntil(asio::io_context& context, Done done) {
  const auto deadline = Clock::now() + Bound;
  while (!done()) {
    if (Clock::now() > deadline) return false;
    context.run_for(std::chrono::milliseconds(5));
  }
  return true;
}

void BM_PhonesAnswerInOneTurn(benchmark::State& state) {
  NoEvents events;
  SystemRandomSource random;
  PhoneServer server(events, random);
  PhoneServerSetup setup;
  setup.address = "127.0.0.1";
  setup.port = 0;
  for (int i = 0; i < Phones; ++i) setup.players.push_back(PlayerName(i));
  if (const std::string fault = server.Start(setup); !fault.empty()) {
    state.SkipWithError(fault.c_str());
    return;
  }

  asio::io_context context;
  std::vector<std::unique_ptr<LoadPhone>> phones;
  int connected = 0;
  for (int i = 0; i < Phones; ++i) {
    auto phone = std::make_unique<LoadPhone>(context);
    tcp::socket& socket = beast::get_lowest_layer(phone->socket).socket();
    const auto local = asio::ip::make_address_v4("127.0.0." + std::to_string(2 + i / PerAddress));
    socket.open(tcp::v4());
    socket.bind(tcp::endpoint(local, 0));
    socket.set_option(tcp::no_delay(true));
    LoadPhone* raw = phone.get();
    socket.async_connect(tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), server.Port()),
                         [raw, &connected, &server, i](beast::error_code error) {
                           if (error) return;
                           raw->socket.async_handshake("127.0.0.1", "/ws?code=" + server.Code(),
                                                       [raw, &connected, i](beast::error_code e) {
                                                         if (e) return;
                                                         ++connected;
                                                         raw->Read();
                                                         raw->Send(JsonWriter().Text("type", "join").Text("name", PlayerName(i)).Done());
                                                       });
                         });
    phones.push_back(std::move(phone));
  }
  if (!RunUntil(context, [&] {
        return connected == Phones && std::all_of(phones.begin(), phones.end(), [](const auto& p) { return p->seated; });
      })) {
    state.SkipWithError("the phones did not all join in time");
    return;
  }
  // The joins leave the one-second window of the flood limit before the answers start.
  context.run_for(std::chrono::milliseconds(1100));

  Clock::duration longestCall{};
  const auto timedCall = [&](auto call) {
    const auto start = Clock::now();
    call();
    longestCall = std::max(longestCall, Clock::now() - start);
  };
  timedCall([&] { server.SetClock({0, {{"A", 1}}, true, 600'000}); });
  context.run_for(std::chrono::milliseconds(50));

  std::vector<double> latencies;
  int round = 0;
  for (auto _ : state) {
    ++round;
    for (auto& phone : phones) {
      phone->waiting = true;
      phone->sent = Clock::now();
      phone->Send(JsonWriter().Text("type", "answer").Text("text", "HEERSTEN A" + std::to_string(round) + "v").Done());
    }
    // The owner keeps talking to the server meanwhile, as the window's clock does.
    timedCall([&] { server.SetClock({0, {{"A", 1}}, true, 600'000 - round * 1000}); });
    if (!RunUntil(context, [&] { return std::none_of(phones.begin(), phones.end(), [](const auto& p) { return p->waiting; }); })) {
      state.SkipWithError("receipts did not all come in time");
      break;
    }
    for (const auto& phone : phones) {
      latencies.push_back(std::chrono::duration<double, std::milli>(phone->received - phone->sent).count());
    }
  }
  const auto stopStart = Clock::now();
  server.Stop();
  const double stopMs = std::chrono::duration<double, std::milli>(Clock::now() - stopStart).count();
  if (latencies.empty()) return;
  std::sort(latencies.begin(), latencies.end());
  state.counters["p99_ms"] = latencies[latencies.size() * 99 / 100];
  state.counters["max_ms"] = latencies.back();
  state.counters["owner_call_max_ms"] = std::chrono::duration<double, std::milli>(longestCall).count();
  state.counters["stop_ms"] = stopMs;
  state.counters["refused"] = static_cast<double>(events.refused_.load());
}
BENCHMARK(BM_PhonesAnswerInOneTurn)->Iterations(5)->Unit(benchmark::kMillisecond);

const bool summary = bench::AddSummary([](const std::vector<benchmark::BenchmarkReporter::Run>& runs) {
  for (const auto& run : runs) {
    if (run.benchmark_name().find("BM_PhonesAnswerInOneTurn") == std::string::npos || run.counters.empty()) continue;
    std::printf("\n200 phones, one answer each per round: receipt p99 %.2f ms, longest %.2f ms (aim: under 100 ms); "
                "longest queued call of the owner %.3f ms; Stop with 200 phones connected %.1f ms; refusals %.0f\n",
                run.counters.at("p99_ms").value, run.counters.at("max_ms").value,
                run.counters.at("owner_call_max_ms").value, run.counters.at("stop_ms").value,
                run.counters.at("refused").value);
  }
});

}  // namespace
}  // namespace rasterbok
