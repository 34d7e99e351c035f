// The parts of the room-network test (scripts/phones-room-test.sh), each run by the script in a
// network namespace of its own: the program with its phones' server on a veth address, and phones
// in headless Chromium (as a Pixel 7, through tests/browser/phones.js) reaching it over the
// namespaces' bridge as phones reach a laptop in a room.
// Skipped unless the script starts them.
#include <gtest/gtest.h>

#ifdef _WIN32

TEST(PhonesRoomNetwork, NeedsLinuxNamespaces) { GTEST_SKIP() << "network namespaces are Linux's"; }

#else

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/browser_phones.h"
#include "tests/support/scripted_platform.h"
#include "tests/ui/dialog_test_support.h"
#include "tests/ui/evening_play.h"
#include "ui/main_window.h"
#include "ui/phone_link.h"
#include "ui/players_dialog.h"
#include "ui/program.h"

namespace rasterbok {
namespace {

using Clock = std::chrono::steady_clock;

std::string Setting(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

// The answer each player's phone sends: the script's two players.
std::string AnswerOf(const std::string& player) { return player == "Anna" ? "QQ H8h" : "ZZ H8v"; }

bool AwaitFor(int seconds, const std::function<bool()>& condition) {
  const auto deadline = Clock::now() + std::chrono::seconds(seconds);
  while (Clock::now() < deadline) {
    QApplication::processEvents();
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return condition();
}

TEST(PhonesRoomNetwork, Server) {
  const std::string address = Setting("RASTERBOK_ROOM_ADDRESS");  // ADRES:POORT
  const std::filesystem::path folder = Setting("RASTERBOK_ROOM_FOLDER");
  if (address.empty() || folder.empty()) GTEST_SKIP() << "scripts/phones-room-test.sh runs it in a namespace";
  ScriptedPlatform platform;
  platform.programPath = folder / "Tavik2002";
  Program program(platform, ProgramSetup{{"/telefoons=" + address}, folder, "http://127.0.0.1:9/s/KVL/comp.trie"});
  ASSERT_FALSE(program.Start().has_value());
  MainWindow& window = *program.Window();
  ASSERT_TRUE(window.Phones() != nullptr && window.Phones()->Running())
      << (platform.messages.empty() ? std::string() : platform.messages.back().text);
  testing::WhenModalOpens<PlayersDialog> add([](PlayersDialog& dialog) {
    for (const char* name : {"Anna", "Bert"}) {
      QTest::keyClicks(dialog.NameField(), QString::fromLatin1(name));
      QTest::keyClick(dialog.NameField(), Qt::Key_Return);
    }
    dialog.accept();
  });
  testing::PressKey(program, Qt::Key_F6);
  {
    std::ofstream(folder / "adres.tmp") << window.Phones()->Server().JoinAddress();
  }
  std::filesystem::rename(folder / "adres.tmp", folder / "adres");
  ASSERT_TRUE(AwaitFor(90, [&] {
    const std::vector<SeatView>& seats = window.Phones()->Seats();
    return std::count_if(seats.begin(), seats.end(), [](const SeatView& s) { return s.claimed && s.connected; }) == 2;
  })) << "the phones did not both take their seats";
  testing::PressKey(program, Qt::Key_F5);
  ASSERT_TRUE(program.Ui().ClockRunning());
  const auto answered = [&] {
    for (const Player& player : window.Players().Players()) {
      if (AnswerCell(player, 0) != AnswerOf(player.name)) return false;
    }
    return true;
  };
  EXPECT_TRUE(AwaitFor(90, answered)) << "not every phone's answer arrived";
  testing::PressKey(program, Qt::Key_F3);
  EXPECT_TRUE(window.Phones()->Refusals().empty()) << window.Phones()->Refusals().front().text;
  std::ofstream(folder / "klaar") << "klaar";
}

TEST(PhonesRoomNetwork, Phone) {
  const std::string player = Setting("RASTERBOK_ROOM_PLAYER");
  const std::filesystem::path folder = Setting("RASTERBOK_ROOM_FOLDER");
  if (player.empty() || folder.empty()) GTEST_SKIP() << "scripts/phones-room-test.sh runs it in a namespace";
  testing::BrowserPhones phones(testing::PhoneEngine::Chromium, std::chrono::seconds(90));
  ASSERT_FALSE(phones.Description().empty()) << phones.SkipReason() << phones.Fault() << " (the script checks for them)";
  ASSERT_TRUE(AwaitFor(90, [&] { return std::filesystem::exists(folder / "adres"); })) << "the server never started";
  std::string url;
  std::ifstream(folder / "adres") >> url;
  ASSERT_TRUE(phones.Open(0, url).Done()) << url;
  const testing::PhoneReply joined = phones.Join(0, player);
  ASSERT_TRUE(joined.Done()) << joined;
  // Once the clock runs, the turn's rack has come and the field is shown.
  const testing::PhoneReply answered = phones.Answer(0, AnswerOf(player));
  ASSERT_TRUE(answered.Done()) << answered << ": the clock never started";
  const testing::PhoneReply receipt = phones.AwaitStatus(0, "Ontvangen: " + AnswerOf(player));
  EXPECT_TRUE(receipt.Done()) << receipt;
  // Stays connected until the server has what it needs.
  EXPECT_TRUE(AwaitFor(90, [&] { return std::filesystem::exists(folder / "klaar"); }));
}

}  // namespace
}  // namespace rasterbok

#endif
