// The phones' server as the window runs it, end to end: the program started with
// "/telefoons=127.0.0.1:PORT" and three players, three phones in real browsers started as child
// processes (Chromium as a phone through playwright-core, and once WebKitGTK through its
// WebDriver) join and claim seats, answer while the clock runs (one answers twice: the last before
// the stop counts), a late answer is refused, and the answers dialog, the ranking and the recovery
// copy hold exactly the answers sent; a correction typed in F8 reaches that phone. The dialog's
// own paths (a taken port, the rule kept) without a browser.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "files/phone_room_file.h"
#include "files/preferences_file.h"
#include "files/recovery_copy.h"
#include "tests/support/browser_phones.h"  // Linux only: the phones run in its browsers
#include "tests/support/scripted_platform.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/dialog_test_support.h"
#include "tests/ui/evening_play.h"
#include "ui/answers_dialog.h"
#include "ui/main_window.h"
#include "ui/phone_link.h"
#include "ui/phones_dialog.h"
#include "ui/players_dialog.h"
#include "ui/program.h"
#include "ui/ranking_window.h"
#include "ui/room_display.h"

namespace rasterbok {
namespace {

using Clock = std::chrono::steady_clock;
using testing::PressKey;
using testing::WhenModalOpens;

// A port nobody listens on now, on loopback.
std::uint16_t FreePort() {
  QTcpServer probe;
  if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
  return probe.serverPort();
}

// Waits at most 30 seconds, the window's events running, until the condition holds.
[[maybe_unused]] bool Await(const std::function<bool()>& condition) {
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  while (Clock::now() < deadline) {
    QApplication::processEvents();
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return condition();
}

class PhonesWindowTest : public ::testing::Test {
 protected:
  PhonesWindowTest() : workingDirectory_(std::filesystem::current_path()) {
    std::filesystem::copy_file(RASTERBOK_DUTCH_TRIE, folder_ / "comp.trie");
  }
  ~PhonesWindowTest() override { std::filesystem::current_path(workingDirectory_); }

  void AddPlayers(Program& program, const std::vector<QString>& names) {
    WhenModalOpens<PlayersDialog> add([&names](PlayersDialog& dialog) {
      for (const QString& name : names) {
        QTest::keyClicks(dialog.NameField(), name);
        QTest::keyClick(dialog.NameField(), Qt::Key_Return);
      }
      dialog.accept();
    });
    PressKey(program, Qt::Key_F6);
  }

  std::filesystem::path workingDirectory_;
  TempFolder folder_;
  ScriptedPlatform platform_;
};

#ifdef _WIN32
TEST_F(PhonesWindowTest, PhonesNeedTheLinuxBrowser) {
  GTEST_SKIP() << "the phones are played in the Linux build's browsers (Chromium, WebKitGTK)";
}
#else
using testing::BrowserPhones;
using testing::PhoneEngine;

// The evening's flow with three phones, once in each browser engine.
class PhonesInBrowsersTest : public PhonesWindowTest, public ::testing::WithParamInterface<PhoneEngine> {};

TEST_P(PhonesInBrowsersTest, ThreePhonesAnswerAsTheEveningsAnswers) {
  BrowserPhones phones(GetParam());
  if (!phones.SkipReason().empty()) GTEST_SKIP() << phones.SkipReason();
  ASSERT_FALSE(phones.Description().empty()) << phones.Fault();
  const std::uint16_t port = FreePort();
  ASSERT_NE(port, 0);
  std::unique_ptr<Program> program = testing::StartProgram(platform_, folder_.Path(), {"/telefoons=127.0.0.1:" + std::to_string(port)});
  ASSERT_NE(program, nullptr);
  MainWindow& window = *program->Window();
  ASSERT_NE(window.Phones(), nullptr);
  ASSERT_TRUE(window.Phones()->Running());
  PhoneServer& server = window.Phones()->Server();
  EXPECT_EQ(server.Port(), port);
  EXPECT_EQ(server.JoinAddress(), "http://127.0.0.1:" + std::to_string(port) + "/?code=" + server.Code());
  AddPlayers(*program, {QStringLiteral("Anna"), QStringLiteral("Bert"), QStringLiteral("Cor")});

  const std::vector<std::string> names = {"Anna", "Bert", "Cor"};
  for (int p = 0; p < 3; ++p) {
    const std::string& name = names[static_cast<std::size_t>(p)];
    SCOPED_TRACE(name);
    ASSERT_TRUE(phones.Open(p, server.JoinAddress()).Done());
    // scripts/screenshot.sh: the page as a phone first shows it, for docs/.
    const char* picture = std::getenv("RASTERBOK_PHONE_PAGE_PICTURE");
    if (p == 0 && picture != nullptr && GetParam() == PhoneEngine::Chromium) {
      ASSERT_TRUE(phones.AwaitOffered(0, "Anna").Done());
      EXPECT_TRUE(phones.Picture(0, picture).Done());
    }
    // The free seats only: those claimed before are gone from the list.
    ASSERT_TRUE(phones.AwaitOffered(p, name).Done());
    std::string free;
    for (std::size_t n = static_cast<std::size_t>(p); n < names.size(); ++n) free += (free.empty() ? "" : ",") + names[n];
    EXPECT_EQ(phones.SeatsOffered(p), free);
    const testing::PhoneReply joined = phones.Join(p, name);
    ASSERT_TRUE(joined.Done()) << joined;
  }
  ASSERT_TRUE(Await([&] {
    const std::vector<SeatView>& seats = window.Phones()->Seats();
    return std::count_if(seats.begin(), seats.end(), [](const SeatView& s) { return s.claimed; }) == 3;
  }));

  PressKey(*program, Qt::Key_F12);  // the ranking, which acts whatever runs
  PressKey(*program, Qt::Key_F5);   // a draw, and the clock runs
  ASSERT_TRUE(program->Ui().ClockRunning());
  ASSERT_FALSE(program->State().bestMoves.empty());
  const Move& best = program->State().bestMoves[0];
  const std::string top = best.word + " " + static_cast<char>(best.column) + std::to_string(best.row) +
                          (best.horizontal ? "h" : "v");
  const std::map<std::string, std::string> sent = {{"Anna", top}, {"Bert", top}, {"Cor", "QQ A1h"}};
  ASSERT_TRUE(phones.Answer(1, "ZZZ H8h").Done());  // Bert thinks again: the last answer before the stop counts
  EXPECT_TRUE(phones.AwaitStatus(1, "Ontvangen: ZZZ H8h").Done());
  for (int p = 0; p < 3; ++p) {
    const std::string& answer = sent.at(names[static_cast<std::size_t>(p)]);
    ASSERT_TRUE(phones.Answer(p, answer).Done()) << names[static_cast<std::size_t>(p)];
    const testing::PhoneReply receipt = phones.AwaitStatus(p, "Ontvangen: " + answer);
    EXPECT_TRUE(receipt.Done()) << receipt;
  }
  const int turn = 0;
  const auto cells = [&] {
    std::map<std::string, std::string> held;
    for (const Player& player : window.Players().Players()) held[player.name] = std::string(AnswerCell(player, turn));
    return held;
  };
  ASSERT_TRUE(Await([&] { return cells() == sent; }));
  RankingWindow* ranking = window.Ranking();
  ASSERT_NE(ranking, nullptr);
  EXPECT_TRUE(Await([&] { return ranking->PhonesLine()->text() == QStringLiteral("Telefoons: 3 van 3"); }))
      << ranking->PhonesLine()->text().toStdString();
  for (int row = 0; row < 3; ++row) EXPECT_TRUE(ranking->RowMarkedArrived(row)) << row;

  PressKey(*program, Qt::Key_F3);  // the clock stops
  ASSERT_FALSE(program->Ui().ClockRunning());
  EXPECT_TRUE(ranking->PhonesLine()->isHidden());
  ASSERT_TRUE(phones.AnswerLate(2, "=99").Done());  // sent as the clock stopped
  const testing::PhoneReply refused = phones.AwaitStatus(2, "Geweigerd: de klok is gestopt");
  EXPECT_TRUE(refused.Done()) << refused;
  EXPECT_TRUE(Await([&] {
    const std::vector<Refusal>& refusals = window.Phones()->Refusals();
    return !refusals.empty() && refusals.front().text == "Geweigerd: de klok is gestopt" && refusals.front().player == "Cor";
  }));

  // F8 after the stop: exactly the answers sent, marked as the phones'.
  WhenModalOpens<AnswersDialog> look([&](AnswersDialog& dialog) {
    for (int row = 0; row < dialog.Rows(); ++row) {
      EXPECT_EQ(dialog.AnswerField(row)->text().toStdString(), sent.at(names[static_cast<std::size_t>(row)]));
      EXPECT_TRUE(dialog.RowFromPhone(row)) << row;
    }
    dialog.reject();
  });
  PressKey(*program, Qt::Key_F8);
  EXPECT_TRUE(look.opened());
  EXPECT_EQ(cells(), sent);
  const std::optional<RecoveryRecord> recovered = ReadRecoveryRecord(folder_.Path());
  ASSERT_TRUE(recovered.has_value());
  std::map<std::string, std::string> kept;
  for (const Player& player : recovered->players) kept[player.name] = std::string(AnswerCell(player, turn));
  EXPECT_EQ(kept, sent);

  // The move laid: each phone sees its own judged result; a correction typed over Cor's answer
  // reaches Cor's phone, no longer marked as the phone's.
  PressKey(*program, Qt::Key_F4);
  const std::string annasLine = "Beurt 1: " + top + " " + std::to_string(best.score) + " punten";
  const testing::PhoneReply annasResult = phones.AwaitShown(0, annasLine);
  EXPECT_TRUE(annasResult.Done()) << annasResult;
  WhenModalOpens<AnswersDialog> correct([&](AnswersDialog& dialog) {
    dialog.AnswerField(2)->setText(QStringLiteral("=5"));
    dialog.Enter(2);
    EXPECT_FALSE(dialog.RowFromPhone(2));
    EXPECT_TRUE(dialog.RowFromPhone(0));
    dialog.reject();
  });
  PressKey(*program, Qt::Key_F8);
  EXPECT_TRUE(correct.opened());
  const testing::PhoneReply corrected = phones.AwaitShown(2, "Beurt 1: =5 5 punten");
  EXPECT_TRUE(corrected.Done()) << corrected;
  EXPECT_EQ(phones.Holds(2, top), "false");  // never another's answer
}

INSTANTIATE_TEST_SUITE_P(Engines, PhonesInBrowsersTest, ::testing::Values(PhoneEngine::Chromium, PhoneEngine::WebKit),
                         [](const ::testing::TestParamInfo<PhoneEngine>& engine) {
                           return engine.param == PhoneEngine::Chromium ? "Chromium" : "WebKit";
                         });

// A program that ends without the closing question (a crash) leaves the room in its recovery
// copy; after "Ja" the server is back on the same address with the same code, and the phone takes
// its seat again by itself.
TEST_F(PhonesWindowTest, AfterTheRecoveryQuestionTheServerAndTheSeatsComeBack) {
  BrowserPhones phones(PhoneEngine::Chromium);
  if (!phones.SkipReason().empty()) GTEST_SKIP() << phones.SkipReason() << "; no phone comes back";
  ASSERT_FALSE(phones.Description().empty()) << phones.Fault();
  const std::uint16_t port = FreePort();
  ASSERT_NE(port, 0);
  std::unique_ptr<Program> program = testing::StartProgram(platform_, folder_.Path(), {"/telefoons=127.0.0.1:" + std::to_string(port)});
  ASSERT_NE(program, nullptr);
  AddPlayers(*program, {QStringLiteral("Anna"), QStringLiteral("Bert")});
  const std::string code = program->Window()->Phones()->Server().Code();
  ASSERT_TRUE(phones.Open(0, program->Window()->Phones()->Server().JoinAddress()).Done());
  const testing::PhoneReply joined = phones.Join(0, "Bert");
  ASSERT_TRUE(joined.Done()) << joined;
  ASSERT_TRUE(Await([&] {
    const std::optional<PhoneRoomCopy> kept = ReadPhoneRoomCopy(folder_.Path());
    return kept && kept->seats.size() == 1 && kept->seats[0].player == "Bert";
  }));
  const std::optional<PhoneRoomCopy> kept = ReadPhoneRoomCopy(folder_.Path());
  EXPECT_EQ(kept->address, "127.0.0.1");
  EXPECT_EQ(kept->port, port);
  EXPECT_EQ(kept->code, code);
  program.reset();  // gone without the closing question

  ScriptedPlatform again;
  again.answers = {MessageAnswer::Yes};
  std::unique_ptr<Program> restarted = testing::StartProgram(again, folder_.Path(), {});
  ASSERT_NE(restarted, nullptr);
  PhoneLink* link = restarted->Window()->Phones();
  ASSERT_TRUE(link != nullptr && link->Running())
      << (again.messages.empty() ? std::string("no question") : again.messages.back().text);
  EXPECT_EQ(link->Server().Port(), port);
  EXPECT_EQ(link->Server().Code(), code);
  EXPECT_TRUE(Await([&] {
    const std::vector<SeatView>& seats = link->Seats();
    return std::any_of(seats.begin(), seats.end(), [](const SeatView& s) { return s.player == "Bert" && s.claimed && s.connected; });
  })) << "the phone did not take its seat again";
  EXPECT_TRUE(phones.AwaitPlayer(0, "Bert").Done());
  restarted->Window()->StopPhones();
  EXPECT_TRUE(Await([&] { return !std::filesystem::exists(folder_ / RecoveryPhonesFile); }));
}

#endif

// The room display shows the address the phones open as a QR code, a quarter of the height at
// least, the ranking under it keeping five rows at least: every module painted as the code's
// matrix has it, in whole pixels, and a reader decodes it to exactly that address with its code.
// Under Wine there is no reader: scripts/test-windows-window.sh reads the installed program's
// room display on the Linux side.
TEST_F(PhonesWindowTest, TheRoomDisplaysQrCodeDecodesToTheJoinAddress) {
#ifndef RASTERBOK_WITH_QR
  GTEST_SKIP() << "built without libqrencode: the room display shows no QR code";
#endif
  const std::uint16_t port = FreePort();
  ASSERT_NE(port, 0);
  std::unique_ptr<Program> program = testing::StartProgram(platform_, folder_.Path(), {"/telefoons=127.0.0.1:" + std::to_string(port)});
  ASSERT_NE(program, nullptr);
  PressKey(*program, Qt::Key_F11);
  RoomDisplay* room = program->Window()->Room();
  ASSERT_NE(room, nullptr);
  room->showNormal();
  room->resize(1280, 720);
  QApplication::processEvents();
  const RoomLayout layout = RoomLayoutFor(room->width(), room->height(), true);
  EXPECT_GE(layout.rankingRows, 5);
  EXPECT_LE(layout.ranking.bottom(), room->height());
  EXPECT_GT(layout.qrCode.top(), layout.clock.bottom());
  EXPECT_GT(layout.ranking.top(), layout.qrCode.bottom());
  const char* keep = std::getenv("RASTERBOK_ROOM_QR_PICTURE");  // scripts/screenshot.sh, for docs/
  const std::filesystem::path picture = keep != nullptr ? std::filesystem::path(keep) : folder_ / "zaal.png";
  const QImage shot = room->grab().toImage();
  ASSERT_TRUE(shot.save(QString::fromStdString(picture.string())));
  QRect dark;  // the code as painted, without its white border
  for (int y = layout.qrCode.top(); y <= layout.qrCode.bottom(); ++y) {
    for (int x = layout.qrCode.left(); x <= layout.qrCode.right(); ++x) {
      if (qGray(shot.pixel(x, y)) < 64) dark |= QRect(x, y, 1, 1);
    }
  }
  EXPECT_GE(dark.height() * 4, room->height()) << dark.height();

  const PhoneServer& server = program->Window()->Phones()->Server();
  const std::string joinAddress = "http://127.0.0.1:" + std::to_string(port) + "/?code=" + server.Code();
  ASSERT_EQ(server.JoinAddress(), joinAddress);
  int size = 0;
  const std::vector<bool> modules = QrModules(joinAddress, size);
  ASSERT_GT(size, 0);
  const int module = dark.width() / size;
  ASSERT_GE(module, 2);
  EXPECT_EQ(dark.width(), module * size);
  EXPECT_EQ(dark.height(), module * size);
  int wrongModules = 0;  // each module's every pixel dark or light as its matrix has it
  for (int row = 0; row < size; ++row) {
    for (int column = 0; column < size; ++column) {
      const bool wanted = modules[static_cast<std::size_t>(row * size + column)];
      bool right = true;
      for (int y = 0; y < module; ++y) {
        for (int x = 0; x < module; ++x) {
          right = right && (qGray(shot.pixel(dark.left() + column * module + x, dark.top() + row * module + y)) < 64) == wanted;
        }
      }
      wrongModules += right ? 0 : 1;
    }
  }
  EXPECT_EQ(wrongModules, 0) << "of " << size << " x " << size;

  program->Window()->StopPhones();  // and the display is as before
  EXPECT_EQ(RoomLayoutFor(room->width(), room->height()).rankingRows, RoomRankingRows);

  const QString reader = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
#ifdef _WIN32
  if (reader.isEmpty()) return;
#else
  if (reader.isEmpty()) GTEST_SKIP() << "zbarimg (zbar-tools) is not installed: the QR code is not read back";
#endif
  QProcess zbar;
  zbar.start(reader, {QStringLiteral("--raw"), QStringLiteral("-q"), QString::fromStdString(picture.string())});
  ASSERT_TRUE(zbar.waitForFinished(30000));
  EXPECT_EQ(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed().toStdString(), joinAddress);
}

TEST_F(PhonesWindowTest, ATakenPortIsToldAndTheDialogMovesOnToTheNextOne) {
  QTcpServer taken;
  ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
  const std::string switchText = "/telefoons=127.0.0.1:" + std::to_string(taken.serverPort());
  std::unique_ptr<Program> program = testing::StartProgram(platform_, folder_.Path(), {switchText});
  ASSERT_NE(program, nullptr);
  ASSERT_FALSE(platform_.messages.empty());
  EXPECT_NE(platform_.messages.back().text.find("al in gebruik"), std::string::npos) << platform_.messages.back().text;
  MainWindow& window = *program->Window();
  EXPECT_FALSE(window.Phones()->Running());

  // Ctrl+F8 is refused while the clock runs, like F8.
  PressKey(*program, Qt::Key_F5);
  ASSERT_TRUE(program->Ui().ClockRunning());
  {
    WhenModalOpens<PhonesDialog> refused([](PhonesDialog& dialog) { dialog.reject(); });
    QTest::keyClick(window.TurnList(), Qt::Key_F8, Qt::ControlModifier);
    QTest::qWait(100);
    EXPECT_FALSE(refused.opened());
  }
  PressKey(*program, Qt::Key_F3);

  bool opened = false;
  WhenModalOpens<PhonesDialog> start([&](PhonesDialog& dialog) {
    opened = true;
    ASSERT_GT(dialog.AddressList()->count(), 0);
    EXPECT_EQ(dialog.AddressList()->itemText(dialog.AddressList()->count() - 1).toStdString(), "127.0.0.1");  // last
    dialog.AddressList()->setCurrentIndex(dialog.AddressList()->count() - 1);
    dialog.PortField()->setValue(taken.serverPort());
    dialog.StartButton()->click();
    EXPECT_TRUE(window.Phones()->Running());
    EXPECT_GT(dialog.PortField()->value(), taken.serverPort());  // the next free one, shown
    EXPECT_TRUE(dialog.StatusLabel()->text().contains(QString::fromStdString(window.Phones()->Server().Code())));
    dialog.RuleList()->setCurrentIndex(1);
    dialog.StartButton()->click();  // stops
    EXPECT_FALSE(window.Phones()->Running());
    dialog.accept();
  });
  QTest::keyClick(window.TurnList(), Qt::Key_F8, Qt::ControlModifier);
  EXPECT_TRUE(opened);
  EXPECT_EQ(ReadPreferencesFile(folder_.Path()).Get(PhoneRuleKey), "eerste");
}

}  // namespace
}  // namespace rasterbok
