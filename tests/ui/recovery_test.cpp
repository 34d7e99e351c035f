// The recovery copy: a program process killed in the middle of an evening is started again and
// gets the game and the answers back; a run that ends through the closing question leaves
// nothing to offer; a copy that cannot be written never disturbs play.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <thread>
#ifndef _WIN32
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "engine/analysis.h"
#include "engine/optimised_draw.h"
#include "files/game_file.h"
#include "files/players_file.h"
#include "tests/support/scripted_platform.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/dialog_test_support.h"
#include "tests/ui/window_fixture.h"
#include "ui/answers_dialog.h"
#include "ui/players_dialog.h"
#include "ui/program.h"
#include "ui/recovery_copy.h"
#include "ui/shortcuts.h"
#include "ui/turn_list.h"

namespace rasterbok {
namespace {

using testing::WhenModalOpens;

constexpr char ChildFolderVariable[] = "RASTERBOK_RECOVERY_CHILD";

// What the game and the players held when the child was killed: its game text and players text.
std::string EveningText(Program& program) {
  return GameText(program.State(), program.Options(), {}) + "--\n" +
         PlayersFileText(program.Window()->Players().Players(), program.State().turnCount);
}

std::unique_ptr<Program> StartProgram(ScriptedPlatform& platform, const std::filesystem::path& folder) {
  platform.programPath = ScriptedPlatform::ProgramIn(folder);
  auto program = std::make_unique<Program>(platform, ProgramSetup{{}, folder, "http://127.0.0.1:9/s/KVL/comp.trie"});
  if (program->Start()) return nullptr;
  return program;
}

void PressKey(Program& program, Qt::Key key) { QTest::keyClick(program.Window()->TurnList(), key); }

// The evening the child plays until it is killed: two players, two turns laid, answers to both.
void PlayEvening(Program& program) {
  WhenModalOpens<PlayersDialog> add([](PlayersDialog& dialog) {
    for (const char* name : {"Anna", "Bert"}) {
      QTest::keyClicks(dialog.NameField(), QString::fromLatin1(name));
      QTest::keyClick(dialog.NameField(), Qt::Key_Return);
    }
    dialog.accept();
  });
  PressKey(program, Qt::Key_F6);
  for (int turn = 0; turn < 2; ++turn) {
    PressKey(program, Qt::Key_F5);
    PressKey(program, Qt::Key_F3);
    PressKey(program, Qt::Key_F4);
    WhenModalOpens<AnswersDialog> answer([turn](AnswersDialog& dialog) {
      QTest::keyClicks(dialog.AnswerField(0), QStringLiteral("=%1").arg(10 + turn));
      QTest::keyClick(dialog.AnswerField(0), Qt::Key_Return);
      QTest::keyClicks(dialog.AnswerField(1), QStringLiteral("QQ H8h"));
      QTest::keyClick(dialog.AnswerField(1), Qt::Key_Return);
      dialog.reject();
    });
    PressKey(program, Qt::Key_F8);
  }
}

// The child's part: runs only when the parent started this test program for it.
TEST(RecoveryChild, PlaysUntilKilled) {
  const char* folder = std::getenv(ChildFolderVariable);
  if (folder == nullptr) GTEST_SKIP() << "the recovery test starts it";
  ScriptedPlatform platform;
  std::unique_ptr<Program> program = StartProgram(platform, folder);
  ASSERT_NE(program, nullptr);
  PlayEvening(*program);
  std::ofstream(std::filesystem::path(folder) / "gespeeld.tmp", std::ios::binary) << EveningText(*program);
  std::filesystem::rename(std::filesystem::path(folder) / "gespeeld.tmp", std::filesystem::path(folder) / "gespeeld");
  for (int wait = 0; wait < 6000; ++wait) QTest::qWait(50);  // in the middle of the evening until the signal
  FAIL() << "never killed";
}

class RecoveryTest : public ::testing::Test {
 protected:
  RecoveryTest() : workingDirectory_(std::filesystem::current_path()) {
    std::filesystem::copy_file(RASTERBOK_DUTCH_TRIE, folder_ / "comp.trie");
  }
  ~RecoveryTest() override { std::filesystem::current_path(workingDirectory_); }

  void SetUp() override {
#ifdef _WIN32
    GTEST_SKIP() << "the killed run's child is started with fork, which Windows has not";
#endif
  }

  // Starts this test program as the child, waits until it has played, and kills it.
  void PlayAndKill() {
#ifndef _WIN32
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives a test that died before killing it
      setenv(ChildFolderVariable, folder_.Path().c_str(), 1);
      setenv("QT_QPA_PLATFORM", "offscreen", 1);
      execl("/proc/self/exe", "ui_tests", "--gtest_filter=RecoveryChild.PlaysUntilKilled", static_cast<char*>(nullptr));
      _exit(127);
    }
    bool played = false;
    for (int wait = 0; wait < 1200 && !played; ++wait) {  // a minute at most
      played = std::filesystem::exists(folder_ / "gespeeld");
      if (!played) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(played) << "the child never finished its evening";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
#endif
  }

  std::filesystem::path workingDirectory_;
  TempFolder folder_;
};

TEST_F(RecoveryTest, AKilledEveningComesBackAndACleanExitLeavesNothing) {
  PlayAndKill();
  const std::string played = TempFolder::Read(folder_ / "gespeeld");
  ASSERT_TRUE(RecoveryCopyExists(folder_.Path()));

  ScriptedPlatform platform;
  platform.answers = {MessageAnswer::Yes};
  std::unique_ptr<Program> program = StartProgram(platform, folder_.Path());
  ASSERT_NE(program, nullptr);
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0], (MessageRequest{"De vorige partij werd niet afgesloten. Wenst U ze terug te halen?",
                                                  "Rasterbok", MessageIcon::Question, MessageButtons::YesNo, true}));
  EXPECT_EQ(EveningText(*program), played);
  EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), folder_.Path()));

  // Ended through the closing question: the copy goes, and the next start asks nothing.
  platform.answers = {MessageAnswer::Yes};
  program->Window()->close();
  EXPECT_FALSE(RecoveryCopyExists(folder_.Path()));
  program.reset();
  ScriptedPlatform again;
  program = StartProgram(again, folder_.Path());
  ASSERT_NE(program, nullptr);
  EXPECT_TRUE(again.messages.empty());
}

TEST_F(RecoveryTest, NeeKeepsTheCopyUntilTheNextChange) {
  PlayAndKill();
  const std::string kept = TempFolder::Read(folder_ / RecoveryGameFile);
  ScriptedPlatform platform;  // every question answered Nee
  std::unique_ptr<Program> program = StartProgram(platform, folder_.Path());
  ASSERT_NE(program, nullptr);
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_TRUE(program->Window()->Players().Players().empty());
  EXPECT_EQ(TempFolder::Read(folder_ / RecoveryGameFile), kept);
  PressKey(*program, Qt::Key_F5);
  EXPECT_NE(TempFolder::Read(folder_ / RecoveryGameFile), kept);
}

TEST(RecoveryQuestionText, MoreTurnsThanTheProgramShowsAreNamedFirst) {
  EXPECT_EQ(RecoveryQuestion(22, 22), "De vorige partij werd niet afgesloten. Wenst U ze terug te halen?");
  EXPECT_EQ(RecoveryQuestion(30, 22),
            "De vorige partij telt 30 beurten; dit programma toont er 22. Start het met /beurt30 om ze alle te zien.\n\n"
            "De vorige partij werd niet afgesloten. Wenst U ze terug te halen?");
}

TEST(RecoveryRecordText, RoundTripAndForeignText) {
  const RecoveryRecord record{"/home/club/avond 3.txt", 24, {{"Zoë", {"", "=12"}}, {"Юрий", {"HEERSTEN A8v"}}}};
  const std::optional<RecoveryRecord> read = ParseRecoveryPlayersText(RecoveryPlayersText(record));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->gamePath, record.gamePath);
  EXPECT_EQ(read->turnCount, 24);
  EXPECT_EQ(read->players, record.players);
  EXPECT_FALSE(ParseRecoveryPlayersText("Rasterbok spelers 1\neinde 0\n"));
  EXPECT_FALSE(ParseRecoveryPlayersText("Rasterbok herstel 1\npartij\t\nbeurten\t-3\nRasterbok spelers 1\neinde 0\n"));
  EXPECT_FALSE(ParseRecoveryPlayersText("Rasterbok herstel 1\npartij\t\nbeurten\t22\nRasterbok spelers 1\nAnna\n"));
}

// A program folder that cannot be written: one message, play as it was, and a retry at the next
// change once the folder can be written again.
class FailingRecoveryTest : public WindowTest {};

TEST_F(FailingRecoveryTest, AReadOnlyFolderLeavesPlayUntouched) {
  TempFolder folder;
  InitGameState(state_, DutchWordList());
  ui_.programFolder = folder.Path();
  platform_.readOnlyFolders = {folder.Path()};
  Window().OfferRecoveryCopy();
  Window().Players().AddPlayer("Anna");
  Window().EveningChanged();
  ASSERT_EQ(platform_.messages.size(), 1u);
  EXPECT_EQ(platform_.messages[0], (MessageRequest{"Kan de herstelkopie niet bewaren: alleen-lezen bestandssysteem",
                                                   "Rasterbok probleem", MessageIcon::Exclamation, MessageButtons::Ok,
                                                   true}));
  for (int turn = 0; turn < 3; ++turn) {
    Window().Command(CommandDraw, false);
    Window().Command(CommandClockKey, false);
    Window().Command(CommandFirstBestMove, false);
  }
  EXPECT_EQ(platform_.messages.size(), 1u);  // told once
  for (int turn = 0; turn < 3; ++turn) EXPECT_TRUE(IsTurnLaid(state_.turns[static_cast<std::size_t>(turn)]));
  EXPECT_FALSE(RecoveryCopyExists(folder.Path()));

  platform_.readOnlyFolders.clear();
  Window().Command(CommandDraw, false);
  EXPECT_TRUE(RecoveryCopyExists(folder.Path()));
  const std::optional<RecoveryRecord> record = ReadRecoveryRecord(folder.Path());
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->players, Window().Players().Players());
}

}  // namespace
}  // namespace rasterbok

namespace rasterbok {
namespace {

// The copy records the game's own path, which the file dialogs offer again after Ja; an
// automatic game keeps every move it hands over.
class RecoveredPathTest : public WindowTest {};

TEST_F(RecoveredPathTest, TheSavedPathComesBackForTheFileDialogs) {
  TempFolder folder;
  struct BackHome {  // saving moves the working directory to the game's folder
    std::filesystem::path start = std::filesystem::current_path();
    ~BackHome() { std::filesystem::current_path(start); }
  } backHome;
  InitGameState(state_, DutchWordList());
  ui_.programFolder = folder.Path();
  Window().OfferRecoveryCopy();
  Window().Players().AddPlayer("Anna");
  Window().Command(CommandDraw, false);
  Window().Command(CommandClockKey, false);
  Window().Command(CommandFirstBestMove, false);
  const QString saved = QString::fromStdString((folder / "avond.txt").string());
  fileAnswers_ = {saved};
  Window().Command(CommandSave, false);
  ASSERT_EQ(ReadRecoveryRecord(folder.Path())->gamePath, (folder / "avond.txt").string());
  window_.reset();  // gone without the closing question

  GameState restarted;
  InitGameState(restarted, DutchWordList());
  UiState ui;
  ui.programFolder = folder.Path();
  platform_.answers = {MessageAnswer::Yes};
  MainWindow again(restarted, settings_, ui, platform_, 1);
  again.OfferRecoveryCopy();
  EXPECT_EQ(again.LastGamePath(), saved);
  EXPECT_EQ(restarted.turns[0], state_.turns[0]);
  EXPECT_EQ(again.Players().Players(), (std::vector<Player>{{"Anna", {}}}));
}

TEST_F(RecoveredPathTest, AnAutomaticGameKeepsEveryMoveHandedOver) {
  TempFolder folder;
  InitGameState(state_, DutchWordList());
  ui_.programFolder = folder.Path();
  Window().OfferRecoveryCopy();
  std::vector<int> laidInCopy;
  Window().SetAutomaticGameRunner([&](GameState& game, const Settings& settings) {
    for (int turn = 0; turn < 3; ++turn) {
      DrawNextTurn(game, settings);
      const Move best = game.bestMoves.front();
      Turn& laid = game.turns[static_cast<std::size_t>(turn)];
      laid.word = best.word;
      laid.row = best.row;
      laid.column = ColumnNumber(static_cast<char>(best.column));
      laid.horizontal = best.horizontal;
      StandardRefresh(game, settings);
      game.callbacks.moveLaid();  // handed over: the window writes the copy before this returns
      GameState kept;
      InitGameState(kept, DutchWordList());
      const bool read = LoadGame(kept, settings, folder / RecoveryGameFile) == 0;
      laidInCopy.push_back(read && kept.turns[static_cast<std::size_t>(turn)].word == laid.word ? 1 : 0);
    }
  });
  Window().Command(CommandAuto, false);
  EXPECT_EQ(laidInCopy, (std::vector<int>{1, 1, 1}));
}

}  // namespace
}  // namespace rasterbok
