// The phone page in a real browser: headless Chromium, phone-sized, opens the page from the
// server on 127.0.0.1 and the test plays a phone through it over the browser's debugging pipe:
// the code from the address, a seat chosen, the rack and
// the time shown, an answer sent and its receipt, a reload that comes back on its token, the
// judged result between turns, and a wrong code told in words. That the page runs at all shows
// that its policy's hashes match its script and style.
#include <gtest/gtest.h>

#ifdef _WIN32

TEST(PhonePageInBrowser, NeedsTheLinuxBrowser) {
  GTEST_SKIP() << "the page is opened by the Linux build's headless Chromium";
}

#else

#include <chrono>
#include <string>
#include <thread>

#include "net/phone_server.h"
#include "tests/net/phone_owner.h"
#include "tests/support/counting_random.h"
#include "tests/support/headless_browser.h"

namespace rasterbok {
namespace {

using Clock = std::chrono::steady_clock;

// The page's value of expression once it is wanted, trying for at most 30 seconds; the last value.
std::string AwaitValue(devtools::Browser& browser, const std::string& expression, const std::string& wanted) {
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  std::string value;
  while (Clock::now() < deadline) {
    value = browser.Evaluate(expression).value_or("<fault>");
    if (value == wanted) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return value;
}

// JavaScript that finds the page's elements as a person does: by their visible texts.
std::string Field(const std::string& label) {
  return "[...document.querySelectorAll('label')].find(l => l.textContent === '" + label + "').control";
}
std::string Button(const std::string& text) {
  return "[...document.querySelectorAll('button')].find(b => b.textContent === '" + text + "')";
}
std::string Shown(const std::string& element) { return "(" + element + ").offsetParent !== null"; }
const std::string Status = "document.getElementById('status').textContent";
const std::string Body = "document.body.innerText";

TEST(PhonePageInBrowser, APhoneJoinsAnswersComesBackAndSeesItsResult) {
  const std::filesystem::path chromium = devtools::FindChromium();
  if (chromium.empty()) GTEST_SKIP() << "chromium is not installed: the phone page is not opened in a browser";

  CountingRandom random(7);
  TestOwner owner;
  PhoneServer server(owner, random);
  PhoneServerSetup setup;
  setup.address = "127.0.0.1";
  setup.port = 0;
  setup.players = {"Anna", "Bert"};
  ASSERT_EQ(server.Start(setup), "");

  devtools::Browser browser(chromium, {"--window-size=390,844"});  // a phone's screen
  ASSERT_TRUE(browser.Started());
  ASSERT_TRUE(browser.Open(server.JoinAddress()));

  // The code came with the address; the seats arrive.
  EXPECT_EQ(AwaitValue(browser, Field("Code") + ".value", server.Code()), server.Code());
  ASSERT_EQ(AwaitValue(browser, Field("Naam") + ".options.length", "2"), "2");
  browser.Evaluate(Field("Naam") + ".value = 'Bert'");
  browser.Evaluate(Button("Meedoen") + ".click()");
  EXPECT_EQ(AwaitValue(browser, "document.getElementById('player').textContent", "Bert"), "Bert");
  EXPECT_TRUE(owner.Await([](const GatheredEvents& seen) {
    return seen.record.seats.size() == 1 && seen.record.seats[0].player == "Bert";
  }));

  server.SetClock({0, {{"H", 4}, {"E", 1}, {"E", 1}, {"R", 2}, {"S", 2}, {"T", 2}, {"?", 0}}, true, 90'000});
  ASSERT_EQ(AwaitValue(browser, Shown(Field("Antwoord")), "true"), "true");
  // The field, the tiles and the clock are drawn by separate steps of the page: each is awaited.
  EXPECT_EQ(AwaitValue(browser, "document.querySelectorAll('.tile').length", "7"), "7");
  const std::string clockShown = "/^1:[0-5][0-9]$/.test(document.getElementById('clock').textContent)";
  EXPECT_EQ(AwaitValue(browser, clockShown, "true"), "true");
  EXPECT_NE(browser.Evaluate(Body).value_or("").find("een kleine letter is een blanco"), std::string::npos);
  browser.Evaluate(Field("Antwoord") + ".value = 'HEERSTEn A8v'");
  browser.Evaluate(Button("Versturen") + ".click()");
  EXPECT_EQ(AwaitValue(browser, Status, "Ontvangen: HEERSTEn A8v"), "Ontvangen: HEERSTEn A8v");
  EXPECT_TRUE(owner.Await([](const GatheredEvents& seen) {
    return seen.answers.size() == 1 && seen.answers[0].player == "Bert" && seen.answers[0].text == "HEERSTEn A8v";
  }));

  // A reload comes back on the token the page kept, with the answer's receipt.
  browser.Evaluate("location.reload()");
  EXPECT_EQ(AwaitValue(browser, Status, "Ontvangen: HEERSTEn A8v"), "Ontvangen: HEERSTEn A8v");
  EXPECT_EQ(AwaitValue(browser, "document.getElementById('player').textContent", "Bert"), "Bert");

  server.SetClock({0, {}, false, 0});
  EXPECT_EQ(AwaitValue(browser, Shown(Button("Versturen")), "false"), "false");
  server.PublishResults({0, 86, {{"Bert", "HEERSTEn A8v", 84, "", 1}}});
  EXPECT_EQ(AwaitValue(browser, Body + ".includes('Beurt 1: HEERSTEn A8v 84 punten; top 86; plaats 1')", "true"), "true");
  EXPECT_NE(browser.Evaluate(Body).value_or("").find("Wacht op de volgende beurt"), std::string::npos);

  ASSERT_TRUE(browser.Open("http://127.0.0.1:" + std::to_string(server.Port()) + "/?code=ZZZZ"));
  EXPECT_EQ(AwaitValue(browser, Status, "Geweigerd: de code klopt niet"), "Geweigerd: de code klopt niet");
}

}  // namespace
}  // namespace rasterbok

#endif
