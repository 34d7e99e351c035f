// The phones' server under the load of a big room, as the program runs it: the main window (Qt's
// offscreen platform) with 200 players, its ranking window and room display open and its recovery
// copy written after every change, its phones' server started on 127.0.0.1. 200 WebSocket clients,
// four from each of the 50 addresses 127.0.0.2 to 127.0.0.51, run on a thread of their own and
// have joined their seats; F5 has dealt a rack and the clock runs. In every iteration each client
// sends one answer (a move of the turn's best-move list) and waits for its receipt, and the window
// stores the answers as they reach its thread through the phones' link, judged as typed slips are.
//
// Counted: the 99th percentile and the longest time from send to receipt (aim: under 100 ms); the
// longest the window's thread was kept from its events (aim: never over 50 ms), seen by a timer on
// that thread that fires every 2 ms and notes how late each tick comes, from the first answer sent
// to the last one stored; and how long after the first send of an iteration the window held all
// 200 answers. Bounded: five iterations, every wait at most ten seconds.
#include <utility>  // before Beast's headers, as in net/

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <QApplication>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_summary.h"
#include "bench/dutch_list.h"
#include "engine/answers.h"
#include "files/file_set.h"
#include "files/settings_file.h"
#include "platform/file_services.h"
#include "session/evening.h"
#include "session/phone_json.h"
#include "ui/main_layout.h"
#include "ui/main_window.h"
#include "ui/phone_link.h"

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
constexpr int LatenessTickMs = 2;

double Millis(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

// The program's platform without anyone at the screen: every question answered No and counted,
// no sound, the files on disk as the program writes them.
class UnattendedPlatform final : public Platform {
 public:
  MessageAnswer ShowMessage(const MessageRequest& request) override {
    lastMessage = request.text;
    ++messages;
    return MessageAnswer::No;
  }
  void MessageBeep(SystemSound) override {}
  bool Beep(int, int) override { return true; }
  bool PlayWaveFile(const std::filesystem::path&) override { return true; }
  bool FileExists(const std::filesystem::path& path) override { return FileExistsOnDisk(path); }
  bool IsFixedDrive(const std::filesystem::path&) override { return true; }
  std::filesystem::path ProgramPath() override { return "/proc/self/exe"; }
  bool CreateFolder(const std::filesystem::path& folder) override { return CreateFolderOnDisk(folder); }
  CopyResult CopyFile(const std::filesystem::path& from, const std::filesystem::path& to) override {
    return CopyFileOnDisk(from, to);
  }
  bool SetNormalAttributes(const std::filesystem::path& path) override { return SetNormalAttributesOnDisk(path); }
  int ReplaceFiles(const std::vector<FileContents>& files) override {
    std::vector<FileSetItem> items;
    for (const FileContents& file : files) items.push_back({file.path, file.bytes});
    return ReplaceFileSet(items).error;
  }
  DownloadResult Download(const std::string&, const std::filesystem::path&) override { return {false, "no network"}; }

  int messages = 0;
  std::string lastMessage;
};

std::string PlayerName(int i) { return "Speler " + std::to_string(i + 1); }

// One client, on the clients' thread: reads every message, noting when its seat and its receipt
// come.
struct LoadPhone {
  explicit LoadPhone(asio::io_context& context) : socket(context) {}
  websocket::stream<beast::tcp_stream> socket;
  beast::flat_buffer buffer;
  std::string outgoing;
  std::string name;
  Clock::time_point sent{};
  Clock::time_point received{};
  bool waiting = false;

  void Read(std::atomic<int>& seated, std::atomic<int>& receipts, std::atomic<int>& ended) {
    socket.async_read(buffer, [this, &seated, &receipts, &ended](beast::error_code error, std::size_t) {
      if (error) {
        ++ended;
        return;
      }
      const std::string message = beast::buffers_to_string(buffer.data());
      buffer.consume(buffer.size());
      if (message.starts_with("{\"type\":\"seat\"")) ++seated;
      if (message.starts_with("{\"type\":\"receipt\"") && waiting) {
        received = Clock::now();
        waiting = false;
        ++receipts;
      }
      Read(seated, receipts, ended);
    });
  }
  void Join() { Send(JsonWriter().Text("type", "join").Text("name", name).Done()); }
  void Send(std::string message) {
    outgoing = std::move(message);
    socket.text(true);
    socket.async_write(asio::buffer(outgoing), [](beast::error_code, std::size_t) {});
  }
};

// The 200 clients and the thread they run on.
class LoadPhones {
 public:
  LoadPhones() : work_(asio::make_work_guard(context_)) {
    for (int i = 0; i < Phones; ++i) phones_.push_back(std::make_unique<LoadPhone>(context_));
    thread_ = std::thread([this] { context_.run(); });
  }
  // Closing the sockets ends their reads, and with them the thread's work.
  ~LoadPhones() {
    asio::post(context_, [this] {
      for (auto& phone : phones_) beast::get_lowest_layer(phone->socket).close();
    });
    work_.reset();
    thread_.join();
  }

  void Join(std::uint16_t port, const std::string& code) {
    asio::post(context_, [this, port, code] {
      for (int i = 0; i < Phones; ++i) {
        LoadPhone* phone = phones_[static_cast<std::size_t>(i)].get();
        phone->name = PlayerName(i);
        tcp::socket& socket = beast::get_lowest_layer(phone->socket).socket();
        socket.open(tcp::v4());
        socket.bind(tcp::endpoint(asio::ip::make_address_v4("127.0.0." + std::to_string(2 + i / PerAddress)), 0));
        socket.set_option(tcp::no_delay(true));
        socket.async_connect(tcp::endpoint(asio::ip::make_address_v4("127.0.0.1"), port), [this, phone, code](beast::error_code e) {
          if (e) return;
          phone->socket.async_handshake("127.0.0.1", "/ws?code=" + code, [this, phone](beast::error_code error) {
            if (error) return;
            phone->Read(seated_, receipts_, ended_);
            ++connected_;
            phone->Join();
          });
        });
      }
    });
  }
  // Every client sends its answer of the round, one after the other, as fast as they can.
  void Answer(std::vector<std::string> answers) {
    receipts_ = 0;
    asio::post(context_, [this, answers = std::move(answers)] {
      for (std::size_t i = 0; i < phones_.size(); ++i) {
        phones_[i]->waiting = true;
        phones_[i]->sent = Clock::now();
        phones_[i]->Send(JsonWriter().Text("type", "answer").Text("text", answers[i]).Done());
      }
    });
  }
  int Connected() const { return connected_; }
  int Seated() const { return seated_; }
  int Ended() const { return ended_; }
  int Receipts() const { return receipts_; }
  // Once every receipt of the round came (Receipts() == Phones, which orders the clients' writes
  // before this read): each client's time from send to receipt.
  std::vector<double> Latencies() const {
    std::vector<double> latencies;
    for (const auto& phone : phones_) latencies.push_back(Millis(phone->received - phone->sent));
    return latencies;
  }

 private:
  asio::io_context context_;
  asio::executor_work_guard<asio::io_context::executor_type> work_;
  std::vector<std::unique_ptr<LoadPhone>> phones_;
  std::atomic<int> connected_{0};
  std::atomic<int> seated_{0};
  std::atomic<int> ended_{0};
  std::atomic<int> receipts_{0};
  std::thread thread_;
};

// Runs the window's event loop until done() holds, at most Bound; false when time ran out.
template <typename Done>
bool RunEventsUntil(Done done) {
  const auto deadline = Clock::now() + Bound;
  while (!done()) {
    if (Clock::now() > deadline) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// How late a timer on the window's thread fires: the longest gap between its ticks beyond the
// interval, while it is on.
class LatenessProbe {
 public:
  LatenessProbe() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(LatenessTickMs);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const Clock::time_point now = Clock::now();
      if (on_ && last_) longest_ = std::max(longest_, now - *last_);
      last_ = now;
    });
    timer_.start();
  }
  // From now on; the stretch before counts nothing.
  void On() {
    on_ = true;
    last_ = Clock::now();
  }
  void Off() { on_ = false; }
  double LongestHoldMs() const { return std::max(0.0, Millis(longest_) - LatenessTickMs); }

 private:
  QTimer timer_;
  bool on_ = false;
  std::optional<Clock::time_point> last_;
  Clock::duration longest_{};
};

std::string Slip(const Move& move) {
  return move.word + " " + static_cast<char>(move.column) + std::to_string(move.row) + (move.horizontal ? "h" : "v");
}

// Whether the window has stored every answer of the round in the turn's cells.
bool AllStored(Evening& evening, int turn, const std::vector<std::string>& answers) {
  const std::vector<Player>& players = evening.Players();
  for (std::size_t p = 0; p < players.size(); ++p) {
    if (AnswerCell(players[p], turn) != answers[p]) return false;
  }
  return true;
}

void BM_PhonesAnswerInOneTurn(benchmark::State& state) {
  // The window needs an application; without a display it runs on Qt's offscreen platform.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char name[] = "rasterbok_bench";
  char* argv[] = {name, nullptr};
  QApplication application(argc, argv);

  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("rasterbok-phones-bench-" + std::to_string(QCoreApplication::applicationPid()));
  std::filesystem::create_directories(folder);
  struct Cleanup {
    std::filesystem::path folder;
    ~Cleanup() {
      std::error_code ignored;
      std::filesystem::remove_all(folder, ignored);
    }
  } cleanup{folder};

  GameState game;
  InitGameState(game, bench::DutchList());
  Settings settings;
  ApplyDefaultFonts(settings, 1280, 1024);
  UpdateBagLineHeight(settings);
  UiState ui;
  ui.programFolder = folder;
  ui.settingsEnvironment.programFolder = folder;
  UnattendedPlatform platform;
  MainWindow window(game, settings, ui, platform, 20260313);
  window.resize(1200, 800);
  window.show();
  for (int i = 0; i < Phones; ++i) window.Players().AddPlayer(PlayerName(i));
  window.OfferRecoveryCopy();  // nothing to offer: the copy is written from here on
  window.EveningChanged();
  window.Command(CommandRanking, false);      // F12
  window.Command(CommandRoomDisplay, false);  // F11
  if (const std::string fault = window.StartPhones("127.0.0.1", 0, true); !fault.empty()) {
    state.SkipWithError(fault.c_str());
    return;
  }
  PhoneServer& server = window.Phones()->Server();

  LoadPhones phones;
  phones.Join(server.Port(), server.Code());
  const Clock::time_point joinStart = Clock::now();
  if (!RunEventsUntil([&] { return phones.Seated() == Phones; })) {
    const std::vector<Refusal>& refusals = window.Phones()->Refusals();
    const std::string why = std::to_string(phones.Connected()) + " phones connected, " + std::to_string(phones.Seated()) +
                            " joined in time, " + std::to_string(phones.Ended()) + " lost their connection" +
                            (refusals.empty() ? std::string() : "; the last refusal: " + refusals.front().text);
    state.SkipWithError(why.c_str());
    return;
  }
  const double joinMs = Millis(Clock::now() - joinStart);
  // The joins leave the one-second window of the flood limit before the answers start.
  RunEventsUntil([start = Clock::now()] { return Clock::now() - start > std::chrono::milliseconds(1100); });

  window.Command(CommandDraw, false);  // F5: a rack, and the clock runs
  if (!ui.ClockRunning() || game.bestMoves.empty()) {
    state.SkipWithError(("F5 did not start a turn: " + platform.lastMessage).c_str());
    return;
  }
  const int turn = AnswersTurn(game, -1);
  const std::vector<Move> moves = game.bestMoves;
  RunEventsUntil([start = Clock::now()] { return Clock::now() - start > std::chrono::milliseconds(50); });

  LatenessProbe probe;
  std::vector<double> latencies;
  double storedMax = 0;
  int round = 0;
  for (auto _ : state) {
    std::vector<std::string> answers;
    for (int i = 0; i < Phones; ++i) answers.push_back(Slip(moves[static_cast<std::size_t>(round + i) % moves.size()]));
    ++round;
    probe.On();
    const Clock::time_point start = Clock::now();
    phones.Answer(answers);
    if (!RunEventsUntil([&] { return phones.Receipts() == Phones && AllStored(window.Players(), turn, answers); })) {
      state.SkipWithError("the receipts or the stored answers did not all come in time");
      break;
    }
    storedMax = std::max(storedMax, Millis(Clock::now() - start));
    probe.Off();
    const std::vector<double> round_latencies = phones.Latencies();
    latencies.insert(latencies.end(), round_latencies.begin(), round_latencies.end());
    // The flood limit's second between rounds is the room's, not the window's: not timed.
    state.PauseTiming();
    RunEventsUntil([from = Clock::now()] { return Clock::now() - from > std::chrono::milliseconds(250); });
    state.ResumeTiming();
  }
  window.Command(CommandClock, false);  // F3
  const auto stopStart = Clock::now();
  window.StopPhones();
  const double stopMs = Millis(Clock::now() - stopStart);
  if (latencies.empty()) return;
  std::sort(latencies.begin(), latencies.end());
  state.counters["p99_ms"] = latencies[latencies.size() * 99 / 100];
  state.counters["max_ms"] = latencies.back();
  state.counters["window_held_max_ms"] = probe.LongestHoldMs();
  state.counters["stored_max_ms"] = storedMax;
  state.counters["stop_ms"] = stopMs;
  state.counters["join_ms"] = joinMs;
  state.counters["refused"] = static_cast<double>(window.Phones()->Refusals().size());
}
BENCHMARK(BM_PhonesAnswerInOneTurn)->Iterations(5)->Unit(benchmark::kMillisecond);

const bool summary = bench::AddSummary([](const std::vector<benchmark::BenchmarkReporter::Run>& runs) {
  for (const auto& run : runs) {
    if (run.benchmark_name().find("BM_PhonesAnswerInOneTurn") == std::string::npos || run.counters.empty()) continue;
    std::printf("\n200 phones, one answer each per round, into the window: receipt p99 %.2f ms, longest %.2f ms "
                "(aim: under 100 ms); the window's thread held at most %.2f ms (aim: never over 50 ms); all 200 "
                "answers stored in the window after at most %.1f ms; Stop with 200 phones connected %.1f ms; "
                "refusals %.0f; the 200 joins took %.0f ms\n",
                run.counters.at("p99_ms").value, run.counters.at("max_ms").value,
                run.counters.at("window_held_max_ms").value, run.counters.at("stored_max_ms").value,
                run.counters.at("stop_ms").value, run.counters.at("refused").value, run.counters.at("join_ms").value);
  }
});

}  // namespace
}  // namespace rasterbok
