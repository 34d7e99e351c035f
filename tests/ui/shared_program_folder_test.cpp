// Two programs started at once with one program folder, both playing an evening: the second is
// asked, runs without a recovery copy, and the copy in the folder is the first one's evening,
// whole, whatever the second one does meanwhile. RASTERBOK_SHARED_FOLDER_ROUNDS sets how many
// times (CI runs more rounds than the suite).
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <fstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "tests/support/scripted_platform.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/evening_play.h"
#include "ui/program.h"

namespace rasterbok {
namespace {

constexpr char ChildFolderVariable[] = "RASTERBOK_SHARED_FOLDER_CHILD";
constexpr char RoundsVariable[] = "RASTERBOK_SHARED_FOLDER_ROUNDS";
constexpr char FirstMark[] = "eerste\n";
constexpr char SecondMark[] = "tweede\n";

using testing::StartProgram;

// A child's part: runs only when the parent started this test program for it. It plays, tells
// which of the two it was and what it played, and waits to be killed.
TEST(SharedFolderChild, PlaysUntilKilled) {
  const char* folder = std::getenv(ChildFolderVariable);
  if (folder == nullptr) GTEST_SKIP() << "the shared program folder test starts it";
  ScriptedPlatform platform;
  platform.answers = {MessageAnswer::Yes};  // "Toch starten zonder herstelkopie?", when asked
  std::unique_ptr<Program> program = StartProgram(platform, folder);
  ASSERT_NE(program, nullptr);
  const bool second = program->Ui().withoutRecoveryCopy;
  testing::PlayEvening(*program, second ? std::array<const char*, 2>{"Carla", "Dirk"}
                                        : std::array<const char*, 2>{"Anna", "Bert"});
  const std::filesystem::path report = std::filesystem::path(folder) / ("gespeeld-" + std::to_string(getpid()));
  std::ofstream(report.string() + ".tmp", std::ios::binary) << (second ? SecondMark : FirstMark)
                                                            << testing::EveningText(*program);
  std::filesystem::rename(report.string() + ".tmp", report);
  for (int wait = 0; wait < 6000; ++wait) QTest::qWait(50);  // until the signal
  FAIL() << "never killed";
}

pid_t StartChild(const std::filesystem::path& folder) {
  const pid_t child = fork();
  if (child == 0) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives a test that died before killing it
    const int quiet = open("/dev/null", O_WRONLY);  // what it says is its report
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    setenv(ChildFolderVariable, folder.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    execl("/proc/self/exe", "ui_tests", "--gtest_filter=SharedFolderChild.PlaysUntilKilled", static_cast<char*>(nullptr));
    _exit(127);
  }
  return child;
}

std::vector<std::string> Reports(const std::filesystem::path& folder) {
  std::vector<std::string> reports;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("gespeeld-") && !name.ends_with(".tmp")) reports.push_back(TempFolder::Read(entry.path()));
  }
  return reports;
}

TEST(SharedProgramFolder, TwoProgramsPlayAtOnceAndTheFirstOnesCopyStaysWhole) {
  const char* roundsText = std::getenv(RoundsVariable);
  const int rounds = roundsText != nullptr ? std::atoi(roundsText) : 1;
  const std::filesystem::path workingDirectory = std::filesystem::current_path();
  for (int round = 1; round <= rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    TempFolder folder;
    std::filesystem::copy_file(RASTERBOK_DUTCH_TRIE, folder / "comp.trie");
    const pid_t children[] = {StartChild(folder.Path()), StartChild(folder.Path())};
    std::vector<std::string> reports;
    for (int wait = 0; wait < 1200 && reports.size() < 2; ++wait) {  // a minute at most
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      reports = Reports(folder.Path());
    }
    for (const pid_t child : children) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
    ASSERT_EQ(reports.size(), 2u) << "the children did not both finish their evening";
    std::sort(reports.begin(), reports.end());  // "eerste" before "tweede"
    ASSERT_TRUE(reports[0].starts_with(FirstMark) && reports[1].starts_with(SecondMark))
        << "not one first and one second program";
    const std::string firstEvening = reports[0].substr(std::string(FirstMark).size());

    // The copy brings back the first one's evening whole: its game with its players.
    ScriptedPlatform platform;
    platform.answers = {MessageAnswer::Yes};
    std::unique_ptr<Program> program = StartProgram(platform, folder.Path());
    ASSERT_NE(program, nullptr);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text,
              "De vorige partij (nieuwe partij, 2 beurten, 2 spelers) werd niet afgesloten. Wenst U ze terug te halen?");
    ASSERT_EQ(testing::EveningText(*program), firstEvening);
    program.reset();
    std::filesystem::current_path(workingDirectory);
  }
}

}  // namespace
}  // namespace rasterbok
