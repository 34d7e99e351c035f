// The ranking window's stacking and focus on a real X display with a window manager, which the
// offscreen platform cannot show: above the maximised main window after F8 and Esc and after
// the main window is raised, hidden by F12 only when in front, and never taking the keys from
// the main window. The test starts Xvfb and openbox and runs its child under them; without them
// it is skipped, with the reason printed.
#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "tests/support/run_process.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/dialog_test_support.h"
#include "tests/ui/window_fixture.h"
#include "ui/answers_dialog.h"
#include "ui/ranking_window.h"
#include "ui/turn_list.h"

namespace rasterbok {
namespace {

constexpr char ChildVariable[] = "RASTERBOK_STACKING_CHILD";
constexpr char FiveTurns[] =
    "RONRCDT RONDT 8 D\nJNMGNEK KGM C 7\nOZENRDO DOORZEND G 1\nHUTLASW TALUDS 1 C\nDNHBSZU HUBS 2 A\n";

// Waits up to a few seconds for the condition, letting events through.
bool WaitFor(const std::function<bool()>& condition) {
  for (int i = 0; i < 100 && !condition(); ++i) QTest::qWait(50);
  return condition();
}

// The share of the window's pixels that the screen shows at its place: about 1 when nothing
// covers it.
double ShownShare(QWidget& window) {
  QApplication::processEvents();
  const QImage own = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRect place(window.mapToGlobal(QPoint(0, 0)), window.size());
  const QImage screen =
      window.screen()->grabWindow(0, place.x(), place.y(), place.width(), place.height()).toImage().convertToFormat(
          QImage::Format_RGB32);
  if (screen.size() != own.size()) return 0.0;
  int same = 0, total = 0;
  for (int y = 0; y < own.height(); y += 4) {
    for (int x = 0; x < own.width(); x += 4) {
      ++total;
      if (own.pixel(x, y) == screen.pixel(x, y)) ++same;
    }
  }
  return total == 0 ? 0.0 : static_cast<double>(same) / total;
}

class RankingStackingChild : public WindowTest {};

TEST_F(RankingStackingChild, StaysAboveTheMainWindow) {
  if (std::getenv(ChildVariable) == nullptr) GTEST_SKIP() << "run by RankingStacking.AboveTheMaximisedMainWindow";
  InitGameState(state_, DutchWordList());
  TempFolder folder;
  ui_.programFolder = folder.Path();
  MainWindow& window = Window();
  window.showMaximized();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  ASSERT_TRUE(WaitFor([&] { return window.width() > 1000; }));
  ui_.clientWidth = window.width();
  ui_.clientHeight = window.height();
  window.LayoutMainWindow();
  window.LoadGameFile(folder.Write("avond.txt", FiveTurns).string());
  window.Players().ReplacePlayers({{"Anna", {"RONDT 8D"}}, {"Bert", {"=20"}}});
  window.EveningChanged();

  window.Command(CommandRanking, false);
  RankingWindow* ranking = window.Ranking();
  ASSERT_NE(ranking, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(ranking));
  QTest::qWait(300);
  EXPECT_GT(ShownShare(*ranking), 0.9) << "shown";
  EXPECT_EQ(QApplication::activeWindow(), &window) << "the main window keeps the keys";
  const QRect list(window.TurnList()->mapToGlobal(QPoint(0, 0)), window.TurnList()->size());
  EXPECT_FALSE(ranking->frameGeometry().intersects(list)) << "over the turn list";

  // F8 and Esc: the answers dialog comes and goes; the ranking stays above the main window.
  testing::WhenModalOpens<AnswersDialog> answers([](AnswersDialog& dialog) {
    QTest::qWait(200);
    dialog.reject();
  });
  window.Command(CommandAnswers, false);
  ASSERT_TRUE(answers.opened());
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTest::qWait(300);
  EXPECT_GT(ShownShare(*ranking), 0.9) << "after F8 and Esc";

  // A click in the main window raises it: the ranking stays above.
  window.raise();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  QTest::qWait(300);
  EXPECT_GT(ShownShare(*ranking), 0.9) << "after the main window was raised";

  // In front: F12 hides it; again: shown, in front, the keys still with the main window.
  window.Command(CommandRanking, false);
  EXPECT_TRUE(WaitFor([&] { return !ranking->isVisible(); }));
  window.Command(CommandRanking, false);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(ranking));
  QTest::qWait(300);
  EXPECT_GT(ShownShare(*ranking), 0.9) << "shown again";
  EXPECT_EQ(QApplication::activeWindow(), &window);
}

// A program started in the background, ended by its id.
class Background {
 public:
  Background(const std::vector<std::string>& command, const std::map<std::string, std::string>& environment,
             int outputFd = -1) {
    pid_ = fork();
    if (pid_ == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
      for (int fd = 3; fd < 256; ++fd) {
        if (fd != outputFd) close(fd);
      }
      std::vector<char*> argv;
      for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }
  ~Background() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  bool Running() const { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

 private:
  pid_t pid_ = -1;
};

TEST(RankingStacking, AboveTheMaximisedMainWindow) {
  for (const char* program : {"/usr/bin/Xvfb", "/usr/bin/openbox", "/usr/bin/xprop"}) {
    if (access(program, X_OK) != 0) GTEST_SKIP() << program << " is not installed (Debian's xvfb, openbox, x11-utils)";
  }
  // Xvfb picks a free display and writes its number into the pipe.
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  Background display({"/usr/bin/Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0", "1280x1024x24",
                      "-nolisten", "tcp"},
                     {}, pipeFds[1]);
  close(pipeFds[1]);
  std::string number;
  char c = 0;
  while (read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
  close(pipeFds[0]);
  if (number.empty()) GTEST_SKIP() << "Xvfb could not start a display";
  const std::string name = ":" + number;

  Background manager({"/usr/bin/openbox"}, {{"DISPLAY", name}});
  bool managed = false;
  for (int i = 0; i < 100 && !managed; ++i) {
    const testing::ProcessResult wm =
        testing::RunProcess("/usr/bin/xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}, {{}, {{"DISPLAY", name}}});
    managed = wm.exitStatus == 0 && wm.out.find("window id") != std::string::npos;
    if (!managed) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!managed) GTEST_SKIP() << "openbox did not take the display " << name;

  // In the sanitizer build the leak checker passes over what the system's D-Bus library, which
  // Qt's xcb platform opens, keeps for the life of the process.
  TempFolder scratch;
  const std::filesystem::path suppressions = scratch.Write("lsan.supp", "leak:libdbus-1.so\n");
  const char* lsan = std::getenv("LSAN_OPTIONS");
  const std::string lsanOptions =
      (lsan != nullptr && *lsan != '\0' ? std::string(lsan) + ":" : std::string()) + "suppressions=" + suppressions.string();
  const testing::ProcessResult child = testing::RunProcess(
      "/proc/self/exe", {"--gtest_filter=RankingStackingChild.*"},
      {{},
       {{"DISPLAY", name},
        {"QT_QPA_PLATFORM", "xcb"},
        {ChildVariable, "1"},
        {"XDG_RUNTIME_DIR", std::nullopt},
        {"LSAN_OPTIONS", lsanOptions}}});
  EXPECT_EQ(child.exitStatus, 0) << child.out << child.err;
  EXPECT_NE(child.out.find("[  PASSED  ] 1 test"), std::string::npos) << child.out;
}

}  // namespace
}  // namespace rasterbok
