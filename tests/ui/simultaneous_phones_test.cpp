// A prepared game played in a room whose players answer on their phones: the program started with
// "/telefoons=127.0.0.1:PORT", three phones as plain WebSocket clients (every message they get is
// kept). At each F5 every phone is told exactly that turn's prepared rack; while the clock runs
// they answer; after F4 each gets its own judged score, the turn's top and its rank. No message, at
// any time, holds a later turn's rack or word, nor any of the turn's best moves before its move is
// laid. The room's result holds the phones' answers exactly as a room that typed them as slips.
#include <utility>  // before Beast's headers, as in net/

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

#include "files/game_file.h"
#include "files/preferences_file.h"
#include "files/prepared_game.h"
#include "files/room_result.h"
#include "session/phone_json.h"
#include "tests/support/scripted_platform.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wordlists.h"
#include "tests/ui/dialog_test_support.h"
#include "tests/ui/evening_play.h"
#include "ui/answers_dialog.h"
#include "ui/main_window.h"
#include "ui/phone_link.h"
#include "ui/players_dialog.h"
#include "ui/program.h"
#include "ui/ranking_window.h"

namespace rasterbok {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using Clock = std::chrono::steady_clock;
using testing::PressKey;
using testing::WhenModalOpens;

const std::filesystem::path Sample =
    std::filesystem::path(RASTERBOK_TEST_FIXTURES).parent_path().parent_path() / "docs" / "voorbeeld.txt";
constexpr int PreparedTurns = 3;
constexpr auto PhoneTimeout = std::chrono::seconds(10);

std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// One message a phone got, with the number of prepared turns dealt when it came.
struct Received {
  std::string text;
  int dealt = 0;
};

// A phone as a plain WebSocket client. Its reads run only when the test polls it, so that the
// window's thread, which the test shares, is never held; every wait is bounded.
class RawPhone {
 public:
  explicit RawPhone(const int& dealt) : dealt_(dealt) {}

  bool Connect(std::uint16_t port, const std::string& code) {
    auto done = std::make_shared<bool>(false);
    auto fault = std::make_shared<beast::error_code>();
    beast::get_lowest_layer(socket_).async_connect(
        asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), [this, done, fault, code](beast::error_code error) {
          if (error) {
            *fault = error;
            *done = true;
            return;
          }
          socket_.async_handshake("127.0.0.1", "/ws?code=" + code, [done, fault](beast::error_code e) {
            *fault = e;
            *done = true;
          });
        });
    RunUntil([&] { return *done; });
    if (!*done || *fault) return false;
    ReadNext();
    return true;
  }

  void Send(const std::string& json) {
    auto done = std::make_shared<bool>(false);
    outgoing_ = json;
    socket_.text(true);
    socket_.async_write(asio::buffer(outgoing_), [done](beast::error_code, std::size_t) { *done = true; });
    RunUntil([&] { return *done; });
  }

  void Poll() {
    context_.restart();
    context_.poll();
  }

  const std::vector<Received>& Messages() const { return messages_; }
  // The last message of the type, empty when none came.
  std::string Last(std::string_view type) const {
    const std::string key = "{\"type\":\"" + std::string(type) + "\"";
    for (auto m = messages_.rbegin(); m != messages_.rend(); ++m) {
      if (m->text.starts_with(key)) return m->text;
    }
    return {};
  }

 private:
  void ReadNext() {
    socket_.async_read(buffer_, [this](beast::error_code error, std::size_t) {
      if (error) return;
      messages_.push_back({beast::buffers_to_string(buffer_.data()), dealt_});
      buffer_.consume(buffer_.size());
      ReadNext();
    });
  }
  template <typename Done>
  void RunUntil(Done done) {
    const auto deadline = Clock::now() + PhoneTimeout;
    while (!done() && Clock::now() < deadline) {
      context_.restart();
      context_.run_for(std::chrono::milliseconds(5));
    }
  }

  const int& dealt_;
  asio::io_context context_;
  websocket::stream<beast::tcp_stream> socket_{context_};
  beast::flat_buffer buffer_;
  std::string outgoing_;
  std::vector<Received> messages_;
};

// The letters of the rack tiles a message holds, in order ("" when it holds none).
std::string TileLetters(const std::string& message) {
  std::string letters;
  const std::string key = "\"letter\":\"";
  for (std::size_t at = message.find(key); at != std::string::npos; at = message.find(key, at + 1)) {
    letters += message.substr(at + key.size(), message.find('"', at + key.size()) - at - key.size());
  }
  return letters;
}
std::vector<int> TileValues(const std::string& message) {
  std::vector<int> values;
  const std::string key = "\"value\":";
  for (std::size_t at = message.find(key); at != std::string::npos; at = message.find(key, at + 1)) {
    values.push_back(std::stoi(message.substr(at + key.size())));
  }
  return values;
}
// A whole-number field of a message; -1 when it has none.
int NumberIn(const std::string& message, const std::string& name) {
  const std::string key = "\"" + name + "\":";
  const std::size_t at = message.find(key);
  return at == std::string::npos ? -1 : std::stoi(message.substr(at + key.size()));
}

std::string Slip(const std::string& word, int column, int row, bool horizontal) {
  return word + " " + static_cast<char>('A' + column - 1) + std::to_string(row) + (horizontal ? "h" : "v");
}

class SimultaneousPhonesTest : public ::testing::Test {
 protected:
  SimultaneousPhonesTest() : workingDirectory_(std::filesystem::current_path()) {
    GameState sample;
    InitGameState(sample, DutchWordList());
    Settings settings;
    EXPECT_EQ(LoadGame(sample, settings, Sample), 0);
    std::filesystem::copy_file(RASTERBOK_DUTCH_TRIE, phoneRoom_ / "comp.trie");
    std::filesystem::copy_file(RASTERBOK_DUTCH_TRIE, typedRoom_ / "comp.trie");
    prepared_ = PrepareGame(sample, "Voorbeeld", {2027, 1, 4}, *FileSha256(phoneRoom_ / "comp.trie"));
    prepared_.turns.resize(PreparedTurns);
    for (const TempFolder* games : {&phoneGames_, &typedGames_}) {
      EXPECT_EQ(WritePreparedGameFile(games->Path() / "avond.simultaan", prepared_), 0);
    }
    // The club's name is known in both rooms: nothing is asked at the save.
    for (const TempFolder* program : {&phoneRoom_, &typedRoom_}) {
      Preferences preferences;
      preferences.Set(ClubKey, "Noord");
      EXPECT_EQ(WritePreferencesFile(program->Path(), preferences), 0);
    }
  }
  ~SimultaneousPhonesTest() override { std::filesystem::current_path(workingDirectory_); }

  std::unique_ptr<Program> Start(ScriptedPlatform& platform, const std::filesystem::path& folder,
                                 std::vector<std::string> arguments) {
    std::unique_ptr<Program> program = testing::StartProgram(platform, folder, std::move(arguments));
    if (program == nullptr) return nullptr;
    program->Window()->SetFileDialogRunner([this](const GameFileDialogRequest&) {
      if (fileAnswers_.empty()) return QStringList();
      const QString answer = fileAnswers_.front();
      fileAnswers_.erase(fileAnswers_.begin());
      return QStringList{answer};
    });
    return program;
  }
  // The program of the phones' room with its server running on a free loopback port (port_);
  // nullptr when it does not start so.
  std::unique_ptr<Program> StartWithPhones(ScriptedPlatform& platform) {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return nullptr;
    port_ = probe.serverPort();
    probe.close();
    std::unique_ptr<Program> program = Start(platform, phoneRoom_.Path(), {"/telefoons=127.0.0.1:" + std::to_string(port_)});
    if (program == nullptr || program->Window()->Phones() == nullptr || !program->Window()->Phones()->Running()) return nullptr;
    return program;
  }
  // A new phone that connects and asks for name's seat; false when it cannot connect.
  bool Join(MainWindow& window, const std::string& name) {
    phones_.push_back(std::make_unique<RawPhone>(dealt_));
    if (!phones_.back()->Connect(port_, window.Phones()->Server().Code())) return false;
    phones_.back()->Send(JsonWriter().Text("type", "join").Text("name", name).Done());
    return true;
  }
  void Open(Program& program, const std::filesystem::path& path) {
    fileAnswers_ = {QString::fromStdString(path.string())};
    program.Window()->Command(CommandOpen, false);
  }
  void Save(Program& program, const std::filesystem::path& path) {
    fileAnswers_ = {QString::fromStdString(path.string())};
    program.Window()->Command(CommandSave, false);
  }
  static void AddPlayers(Program& program, const std::vector<std::string>& names) {
    WhenModalOpens<PlayersDialog> add([&names](PlayersDialog& dialog) {
      for (const std::string& name : names) {
        QTest::keyClicks(dialog.NameField(), QString::fromStdString(name));
        QTest::keyClick(dialog.NameField(), Qt::Key_Return);
      }
      dialog.accept();
    });
    PressKey(program, Qt::Key_F6);
  }

  // Waits at most 30 seconds, the window's events and the phones' reads running, until the
  // condition holds.
  bool Await(const std::function<bool()>& condition, std::chrono::milliseconds bound = std::chrono::seconds(30)) {
    const auto deadline = Clock::now() + bound;
    while (Clock::now() < deadline) {
      QApplication::processEvents();
      for (auto& phone : phones_) phone->Poll();
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
  }
  bool EveryPhone(const std::function<bool(RawPhone&)>& condition) {
    return Await([&] { return std::all_of(phones_.begin(), phones_.end(), [&](auto& p) { return condition(*p); }); });
  }
  // Lets whatever is on its way arrive before the next key.
  void Settle() { Await([] { return false; }, std::chrono::milliseconds(300)); }

  std::filesystem::path workingDirectory_;
  TempFolder phoneRoom_, phoneGames_, typedRoom_, typedGames_;
  PreparedGame prepared_;
  std::vector<QString> fileAnswers_;
  int dealt_ = 0;
  std::uint16_t port_ = 0;
  std::vector<std::unique_ptr<RawPhone>> phones_;
};

TEST_F(SimultaneousPhonesTest, PhonesGetEachTurnAtItsF5AndTheirAnswersCountAsSlips) {
  ScriptedPlatform platform;
  std::unique_ptr<Program> program = StartWithPhones(platform);
  ASSERT_NE(program, nullptr) << (platform.messages.empty() ? std::string() : platform.messages.back().text);
  MainWindow& window = *program->Window();
  const std::vector<std::string> names = {"Anna", "Bert", "Cees"};
  AddPlayers(*program, names);
  dealt_ = -1;  // before the prepared game is opened
  for (const std::string& name : names) ASSERT_TRUE(Join(window, name)) << name;
  ASSERT_TRUE(EveryPhone([](RawPhone& p) { return !p.Last("seat").empty(); }));
  PressKey(*program, Qt::Key_F12);  // the ranking, with its line of the phones' answers
  RankingWindow& ranking = *window.Ranking();

  // A trial turn of an ordinary game before the evening: the phones answer it.
  PressKey(*program, Qt::Key_F5);
  for (auto& phone : phones_) phone->Send(JsonWriter().Text("type", "answer").Text("text", "QQ H8h").Done());
  ASSERT_TRUE(EveryPhone([](RawPhone& p) { return p.Last("receipt") == R"({"type":"receipt","text":"Ontvangen: QQ H8h"})"; }));
  ASSERT_TRUE(Await([&] { return ranking.PhonesLine()->text() == QStringLiteral("Telefoons: 3 van 3"); }));
  PressKey(*program, Qt::Key_F3);
  Settle();

  // Opened, the prepared game is a new game to the phones: the trial's answers and rack are gone.
  Open(*program, phoneGames_ / "avond.simultaan");
  ASSERT_NE(window.Prepared(), nullptr) << (platform.messages.empty() ? std::string() : platform.messages.back().text);
  dealt_ = 0;
  EXPECT_TRUE(EveryPhone([](RawPhone& p) { return !p.Last("newgame").empty(); })) << "the phones were not told a new game began";

  // What each phone sent per turn, and what each answer is worth.
  std::map<std::string, std::vector<std::string>> sent;
  std::map<std::string, int> totals;
  for (int t = 0; t < PreparedTurns; ++t) {
    SCOPED_TRACE("turn " + std::to_string(t + 1));
    const Turn& turn = prepared_.turns[static_cast<std::size_t>(t)];
    Settle();
    PressKey(*program, Qt::Key_F5);
    dealt_ = t + 1;
    ASSERT_TRUE(program->Ui().ClockRunning());
    // Every phone is told exactly the prepared rack, in the organiser's letter values, and that
    // nothing of this game is answered yet.
    const std::string turnKey = "\"turn\":" + std::to_string(t + 1) + ",\"open\":true";
    ASSERT_TRUE(EveryPhone([&](RawPhone& p) { return p.Last("turn").find(turnKey) != std::string::npos; }));
    std::vector<int> values;
    for (const char letter : turn.rack) values.push_back(prepared_.letters.values[static_cast<std::size_t>(LetterCode(letter))]);
    for (auto& phone : phones_) {
      const std::string told = phone->Last("turn");
      EXPECT_EQ(TileLetters(told), turn.rack) << told;
      EXPECT_EQ(TileValues(told), values) << told;
      EXPECT_NE(told.find("\"answer\":\"\""), std::string::npos) << told;
    }
    EXPECT_TRUE(Await([&] { return ranking.PhonesLine()->text() == QStringLiteral("Telefoons: 0 van 3"); }))
        << ranking.PhonesLine()->text().toStdString();

    // The answers while the clock runs: Anna the prepared move, Bert the least of the best moves,
    // Cees a word the list refuses, and nothing in the second turn.
    const std::vector<Move> bestMoves = program->State().bestMoves;
    ASSERT_FALSE(bestMoves.empty());
    const Move& least = bestMoves.back();
    const std::map<std::string, std::string> answers = {
        {"Anna", Slip(turn.word, turn.column, turn.row, turn.horizontal)},
        {"Bert", Slip(least.word, ColumnNumber(least.column), least.row, least.horizontal)},
        {"Cees", t == 1 ? std::string() : "QQ A1h"}};
    for (std::size_t p = 0; p < names.size(); ++p) {
      const std::string& answer = answers.at(names[p]);
      sent[names[p]].push_back(answer);
      if (!answer.empty()) phones_[p]->Send(JsonWriter().Text("type", "answer").Text("text", answer).Done());
    }
    for (std::size_t p = 0; p < names.size(); ++p) {
      const std::string& answer = answers.at(names[p]);
      if (answer.empty()) continue;
      EXPECT_TRUE(Await([&] { return phones_[p]->Last("receipt").find("Ontvangen: " + answer) != std::string::npos; }))
          << names[p];
    }
    ASSERT_TRUE(Await([&] {
      for (const Player& player : window.Players().Players()) {
        if (std::string(AnswerCell(player, t)) != answers.at(player.name)) return false;
      }
      return true;
    }));
    PressKey(*program, Qt::Key_F3);
    ASSERT_FALSE(program->Ui().ClockRunning());
    Settle();

    // Before the move is laid no phone has a result of this turn or any of its best moves, but
    // for what it sent itself.
    for (std::size_t p = 0; p < names.size(); ++p) {
      for (const Received& message : phones_[p]->Messages()) {
        if (message.dealt != t + 1) continue;
        EXPECT_FALSE(message.text.starts_with(R"({"type":"result")") && NumberIn(message.text, "turn") == t + 1)
            << names[p] << ": " << message.text;
        std::string rest = message.text;
        for (const std::string& own : sent[names[p]]) {
          for (std::size_t at; !own.empty() && (at = rest.find(own)) != std::string::npos;) rest.erase(at, own.size());
        }
        for (const Move& move : bestMoves) {
          if (move.word.size() < 3) continue;
          EXPECT_EQ(rest.find(move.word), std::string::npos) << names[p] << " was told " << move.word << ": " << message.text;
        }
      }
    }

    // F4 lays the prepared move: each phone gets its own result, the top and its rank.
    PressKey(*program, Qt::Key_F4);
    ASSERT_EQ(program->State().turns[static_cast<std::size_t>(t)].word, turn.word);
    ASSERT_LT(least.score, program->State().turns[static_cast<std::size_t>(t)].score);
    const std::map<std::string, int> scores = {
        {"Anna", program->State().turns[static_cast<std::size_t>(t)].score}, {"Bert", least.score}, {"Cees", 0}};
    for (const auto& [name, score] : scores) totals[name] += score;
    const std::string resultKey = "{\"type\":\"result\",\"turn\":" + std::to_string(t + 1) + ",";
    ASSERT_TRUE(EveryPhone([&](RawPhone& p) { return p.Last("result").starts_with(resultKey); }));
    for (std::size_t p = 0; p < names.size(); ++p) {
      SCOPED_TRACE(names[p]);
      const std::optional<PhoneFields> result = ReadPhoneMessage(phones_[p]->Last("result"));
      ASSERT_TRUE(result.has_value()) << phones_[p]->Last("result");
      const auto number = [&](std::string_view field) {
        const auto found = std::find_if(result->fields.begin(), result->fields.end(),
                                        [&](const PhoneFields::Field& f) { return f.name == field; });
        return found == result->fields.end() ? -1 : found->number.value_or(-1);
      };
      EXPECT_EQ(result->Text("answer").value_or("-"), answers.at(names[p]));
      EXPECT_EQ(number("score"), scores.at(names[p]));
      EXPECT_EQ(number("top"), bestMoves.front().score);
      const auto ahead = std::count_if(totals.begin(), totals.end(), [&](const auto& other) {
        return other.second > totals.at(names[p]);
      });
      EXPECT_EQ(number("rank"), 1 + ahead);
      // A refused word is told why; a sound move has no verdict.
      EXPECT_EQ(result->Text("verdict").value_or("").empty(), names[p] != "Cees" || t == 1);
    }
  }
  Settle();

  // Nothing any phone got, at any moment, held a rack or a word of a turn not yet dealt: the only
  // tiles told are of a dealt turn, the one they are told for.
  for (std::size_t p = 0; p < names.size(); ++p) {
    for (const Received& message : phones_[p]->Messages()) {
      for (int later = std::max(message.dealt, 0); later < PreparedTurns; ++later) {
        const Turn& turn = prepared_.turns[static_cast<std::size_t>(later)];
        EXPECT_EQ(message.text.find(turn.word), std::string::npos) << names[p] << ", turn " << later + 1 << ": " << message.text;
        EXPECT_EQ(message.text.find(turn.rack), std::string::npos) << names[p] << ", turn " << later + 1 << ": " << message.text;
      }
      if (message.dealt < 0 || TileLetters(message.text).empty()) continue;
      const int told = NumberIn(message.text, "turn");
      ASSERT_TRUE(told >= 1 && told <= message.dealt) << names[p] << ": " << message.text;
      EXPECT_EQ(TileLetters(message.text), prepared_.turns[static_cast<std::size_t>(told - 1)].rack) << message.text;
    }
  }

  // The room's result holds the phones' answers, cell for cell.
  Save(*program, phoneGames_ / "avond.txt");
  const std::filesystem::path phoneResult = RoomResultPath(phoneGames_ / "avond.simultaan", "Noord");
  RoomResult result;
  ASSERT_EQ(ReadRoomResultFile(phoneResult, phoneResult.filename().string(), result), "")
      << (platform.messages.empty() ? std::string() : platform.messages.back().text);
  ASSERT_EQ(result.players.size(), names.size());
  for (const Player& player : result.players) {
    for (int t = 0; t < PreparedTurns; ++t) EXPECT_EQ(std::string(AnswerCell(player, t)), sent[player.name][t]) << player.name;
  }
  window.StopPhones();
  program.reset();
  phones_.clear();

  // Another room of the same club types the same slips in F8: its result is the same, byte for byte.
  ScriptedPlatform typedPlatform;
  std::unique_ptr<Program> typed = Start(typedPlatform, typedRoom_.Path(), {});
  ASSERT_NE(typed, nullptr);
  AddPlayers(*typed, names);
  Open(*typed, typedGames_ / "avond.simultaan");
  ASSERT_NE(typed->Window()->Prepared(), nullptr);
  for (int t = 0; t < PreparedTurns; ++t) {
    PressKey(*typed, Qt::Key_F5);
    PressKey(*typed, Qt::Key_F3);
    PressKey(*typed, Qt::Key_F4);
    WhenModalOpens<AnswersDialog> slips([&](AnswersDialog& dialog) {
      for (std::size_t p = 0; p < names.size(); ++p) {
        const std::string& answer = sent[names[p]][static_cast<std::size_t>(t)];
        if (answer.empty()) continue;
        QLineEdit* field = dialog.AnswerField(static_cast<int>(p));
        field->setFocus();
        QTest::keyClicks(field, QString::fromStdString(answer));
        QTest::keyClick(field, Qt::Key_Return);
      }
      dialog.reject();
    });
    PressKey(*typed, Qt::Key_F8);
    ASSERT_TRUE(slips.opened());
  }
  Save(*typed, typedGames_ / "avond.txt");
  const std::filesystem::path typedResult = RoomResultPath(typedGames_ / "avond.simultaan", "Noord");
  ASSERT_TRUE(std::filesystem::exists(typedResult));
  EXPECT_EQ(FileBytes(phoneResult), FileBytes(typedResult));
}

// An ordinary game loaded while the phones run is a new game to them as well: they are told, the
// trial turn's answers are gone, and each keeps the seat of its player, whom the loading keeps.
TEST_F(SimultaneousPhonesTest, ALoadedGameIsANewGameToThePhonesWhoKeepTheirSeats) {
  ScriptedPlatform platform;
  std::unique_ptr<Program> program = StartWithPhones(platform);
  ASSERT_NE(program, nullptr) << (platform.messages.empty() ? std::string() : platform.messages.back().text);
  MainWindow& window = *program->Window();
  AddPlayers(*program, {"Anna"});
  ASSERT_TRUE(Join(window, "Anna"));
  ASSERT_TRUE(EveryPhone([](RawPhone& p) { return !p.Last("seat").empty(); }));
  PressKey(*program, Qt::Key_F12);
  RankingWindow& ranking = *window.Ranking();

  PressKey(*program, Qt::Key_F5);
  phones_.back()->Send(JsonWriter().Text("type", "answer").Text("text", "QQ H8h").Done());
  ASSERT_TRUE(EveryPhone([](RawPhone& p) { return p.Last("receipt") == R"({"type":"receipt","text":"Ontvangen: QQ H8h"})"; }));
  PressKey(*program, Qt::Key_F3);
  Settle();

  // The first turn of the sample game, laid, and nothing dealt after it.
  {
    std::ifstream sample(Sample);
    std::string first;
    std::getline(sample, first);
    std::ofstream(phoneGames_ / "een.txt") << first << "\n";
  }
  Open(*program, phoneGames_ / "een.txt");
  ASSERT_EQ(program->State().turns[0].word, "ZOEKT") << (platform.messages.empty() ? std::string() : platform.messages.back().text);
  EXPECT_TRUE(EveryPhone([](RawPhone& p) { return !p.Last("newgame").empty(); })) << "the phones were not told a new game began";

  // The next turn: Anna's phone still holds her seat, nothing of the trial counts as answered.
  PressKey(*program, Qt::Key_F5);
  ASSERT_TRUE(program->Ui().ClockRunning());
  EXPECT_TRUE(Await([&] { return ranking.PhonesLine()->text() == QStringLiteral("Telefoons: 0 van 1"); }))
      << ranking.PhonesLine()->text().toStdString();
  phones_.back()->Send(JsonWriter().Text("type", "answer").Text("text", "QQ A1h").Done());
  EXPECT_TRUE(EveryPhone([](RawPhone& p) { return p.Last("receipt") == R"({"type":"receipt","text":"Ontvangen: QQ A1h"})"; }));
  EXPECT_TRUE(Await([&] { return ranking.PhonesLine()->text() == QStringLiteral("Telefoons: 1 van 1"); }));
  PressKey(*program, Qt::Key_F3);
  window.StopPhones();
  program.reset();
  phones_.clear();
}

}  // namespace
}  // namespace rasterbok
