// The parts of the room-network test (scripts/phones-room-test.sh), each run by the script in a
// network namespace of its own: the program with its phones' server on a veth address, and phones
// in headless Chromium reaching it over the namespaces' bridge as phones reach a laptop in a room.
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

#include "tests/support/headless_browser.h"
#include "tests/support/scripted_platform.h"
#include "tests/ui/dialog_test_support.h"
#include "tests/ui/evening_play.h"
#include "tests/ui/phone_page_script.h"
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
  const std::filesystem::path chromium = devtools::FindChromium();
  ASSERT_FALSE(chromium.empty()) << "the script checks for chromium";
  ASSERT_TRUE(AwaitFor(90, [&] { return std::filesystem::exists(folder / "adres"); })) << "the server never started";
  std::string url;
  std::ifstream(folder / "adres") >> url;
  devtools::Browser phone(chromium, {"--window-size=390,844"});
  ASSERT_TRUE(phone.Started());
  ASSERT_TRUE(phone.Open(url)) << url;
  const auto await = [&](const std::string& expression) {
    return AwaitFor(90, [&] { return phone.Evaluate(expression).value_or("") == "true"; });
  };
  using testing::Button;
  using testing::Field;
  const std::string name = Field("Naam");
  const std::string answer = Field("Antwoord");
  ASSERT_TRUE(await(testing::Offered(player)));
  phone.Evaluate(name + ".value = '" + player + "'");
  phone.Evaluate(Button("Meedoen") + ".click()");
  ASSERT_TRUE(await("document.getElementById('player').textContent === '" + player + "'"));
  // The turn's rack has come: the clock runs.
  ASSERT_TRUE(await("document.querySelectorAll('.tile').length > 0 && " + testing::Shown(answer)))
      << "the clock never started";
  phone.Evaluate(answer + ".value = '" + AnswerOf(player) + "'");
  phone.Evaluate(Button("Versturen") + ".click()");
  EXPECT_TRUE(await(testing::Status + " === 'Ontvangen: " + AnswerOf(player) + "'"))
      << phone.Evaluate(testing::Status).value_or("");
  // Stays connected until the server has what it needs.
  EXPECT_TRUE(AwaitFor(90, [&] { return std::filesystem::exists(folder / "klaar"); }));
}

}  // namespace
}  // namespace rasterbok

#endif
