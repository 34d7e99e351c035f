// The recovery copy: a program process killed in the middle of an evening is started again and
// gets the game and the answers back; a run that ends through the closing question leaves
// nothing to offer; a copy that cannot be written never disturbs play.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <QDateTime>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <regex>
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
#include "files/recovery_copy.h"
#include "tests/support/scripted_platform.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/dialog_test_support.h"
#include "tests/ui/evening_play.h"
#include "tests/ui/window_fixture.h"
#include "ui/answers_dialog.h"
#include "ui/players_dialog.h"
#include "ui/program.h"
#include "ui/shortcuts.h"
#include "ui/turn_list.h"

namespace rasterbok {
namespace {

using testing::EveningText;
using testing::PlayEvening;
using testing::PressKey;
using testing::StartProgram;

constexpr char ChildFolderVariable[] = "RASTERBOK_RECOVERY_CHILD";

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
  EXPECT_EQ(platform.messages[0],
            (MessageRequest{"De vorige partij (nieuwe partij, 2 beurten, 2 spelers) werd niet afgesloten. Wenst U ze "
                            "terug te halen?",
                            "Rasterbok", MessageIcon::Question, MessageButtons::YesNo, true}));
  EXPECT_EQ(EveningText(*program), played);
  EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), folder_.Path()));

  // Saved first, then ended through the closing question: the copy goes, and the next start
  // asks nothing.
  const std::filesystem::path saved = folder_ / "bewaard.txt";
  program->Window()->SetFileDialogRunner(
      [&saved](const GameFileDialogRequest&) { return QString::fromStdString(saved.string()); });
  platform.answers = {MessageAnswer::Yes, MessageAnswer::Yes};
  program->Window()->close();
  ASSERT_TRUE(std::filesystem::exists(saved));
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
  ASSERT_FALSE(platform_.messages.empty());
  EXPECT_EQ(platform_.messages.back().text,
            "De vorige partij (avond, 1 beurt, 1 speler) werd niet afgesloten. Wenst U ze terug te halen?");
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

namespace rasterbok {
namespace {

// A copy that cannot be read whole: moved aside as it is, told before the question, and the
// question offers what could be read; after Ja that is written as the new copy at once.
class DamagedCopyAtStartTest : public WindowTest {
 protected:
  // The copy of an evening that was never saved: three turns laid, Anna and Bert with answers.
  void WriteCopy() {
    InitGameState(state_, DutchWordList());
    ui_.programFolder = folder_.Path();
    Window().OfferRecoveryCopy();
    for (const char* name : {"Anna", "Bert"}) Window().Players().AddPlayer(name);
    for (int turn = 0; turn < 3; ++turn) {
      Window().Command(CommandDraw, false);
      Window().Command(CommandClockKey, false);
      Window().Command(CommandFirstBestMove, false);
      Window().Players().SetAnswer(state_, settings_, 0, turn, "=" + std::to_string(10 + turn));
    }
    Window().Players().SetAnswer(state_, settings_, 1, 0, "=7");
    Window().EveningChanged();
    laid_ = GameTurns(state_);
    players_ = Window().Players().Players();
    window_.reset();  // gone without the closing question
    gameBytes_ = TempFolder::Read(folder_ / RecoveryGameFile);
    playersBytes_ = TempFolder::Read(folder_ / RecoveryPlayersFile);
  }

  // Starts again over the copy, answering Ja to the question.
  MainWindow& StartAgain() {
    InitGameState(restarted_, DutchWordList());
    platform_.messages.clear();
    platform_.answers = {MessageAnswer::Yes};
    again_ = std::make_unique<MainWindow>(restarted_, settings_, ui_, platform_, 1);
    again_->OfferRecoveryCopy();
    return *again_;
  }

  // The one name of that kind kept aside in the folder.
  std::filesystem::path KeptAside(const std::string& extension) const {
    std::vector<std::filesystem::path> kept;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("herstel-") && entry.path().extension() == extension) kept.push_back(entry.path());
    }
    EXPECT_EQ(kept.size(), 1u);
    return kept.empty() ? std::filesystem::path() : kept.front();
  }

  TempFolder folder_;
  std::string gameBytes_;
  std::string playersBytes_;
  std::vector<Turn> laid_;
  std::vector<Player> players_;
  GameState restarted_;
  std::unique_ptr<MainWindow> again_;
};

TEST_F(DamagedCopyAtStartTest, EachDamageIsToldAndWhatWasReadComesBack) {
  WriteCopy();
  ASSERT_EQ(players_.size(), 2u);
  const std::vector<Player> firstPlayer(players_.begin(), players_.begin() + 1);
  struct Case {
    const char* what;
    std::function<void()> damage;
    const char* damagedFile;  // the file named in the message
    const char* reason;
    const char* question;
    int turnsBack;  // the laid turns that come back
    std::vector<Player> playersBack;
  };
  const std::string halfGame = gameBytes_.substr(0, gameBytes_.size() / 2);
  const std::string playersToBert = playersBytes_.substr(0, playersBytes_.find("Bert") + 6);
  const std::vector<Case> cases = {
      {"herstel.spelers cut in Bert's line",
       [&] { folder_.Write(RecoveryPlayersFile, playersToBert); },
       RecoveryPlayersFile, "het bestand is afgebroken (de regel \"einde\" ontbreekt)",
       "De vorige partij (nieuwe partij, 3 beurten, 1 speler) werd niet afgesloten. Wenst U ze terug te halen?", 3,
       firstPlayer},
      {"herstel.txt cut in half", [&] { folder_.Write(RecoveryGameFile, halfGame); }, RecoveryGameFile,
       "het bestand is afgebroken (het bord aan het einde ontbreekt)",
       "De vorige partij (nieuwe partij, 3 beurten, 2 spelers) werd niet afgesloten. Wenst U ze terug te halen?", 3,
       players_},
      {"a folder in place of herstel.txt",
       [&] {
         std::filesystem::remove(folder_ / RecoveryGameFile);
         std::filesystem::create_directory(folder_ / RecoveryGameFile);
       },
       RecoveryGameFile, "is een map",
       "De vorige partij (nieuwe partij, 0 beurten, 2 spelers) werd niet afgesloten. Wenst U ze terug te halen?", 0,
       players_},
      {"herstel.spelers without its first line",
       [&] { folder_.Write(RecoveryPlayersFile, playersBytes_.substr(playersBytes_.find('\n') + 1)); },
       RecoveryPlayersFile, "geen herstelkopie (de eerste regel is niet \"Rasterbok herstel 1\")",
       "De vorige partij (nieuwe partij, 3 beurten, 0 spelers) werd niet afgesloten. Wenst U ze terug te halen?", 3,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
      if (entry.path().filename().string().starts_with("herstel")) std::filesystem::remove_all(entry.path());
    }
    folder_.Write(RecoveryGameFile, gameBytes_);
    folder_.Write(RecoveryPlayersFile, playersBytes_);
    c.damage();
    const bool gameIsFile = std::filesystem::is_regular_file(folder_ / RecoveryGameFile);
    const std::string damagedGame = gameIsFile ? TempFolder::Read(folder_ / RecoveryGameFile) : std::string();
    const std::string damagedPlayers = TempFolder::Read(folder_ / RecoveryPlayersFile);

    MainWindow& window = StartAgain();
    const std::filesystem::path keptGame = KeptAside(".txt");
    const std::filesystem::path keptPlayers = KeptAside(".spelers");
    EXPECT_EQ(keptGame.stem(), keptPlayers.stem());
    EXPECT_TRUE(std::regex_match(keptGame.filename().string(), std::regex(R"(herstel-\d{8}-\d{6}\.txt)")));
    const std::filesystem::path& named = std::string(c.damagedFile) == RecoveryGameFile ? keptGame : keptPlayers;
    ASSERT_EQ(platform_.messages.size(), 2u);
    EXPECT_EQ(platform_.messages[0],
              (MessageRequest{"Kan " + std::string(c.damagedFile) + " niet lezen: " + c.reason + ". De kopie staat in " +
                                  named.string() + ".",
                              "Rasterbok probleem", MessageIcon::Exclamation, MessageButtons::Ok, true}));
    EXPECT_EQ(platform_.messages[1],
              (MessageRequest{c.question, "Rasterbok", MessageIcon::Question, MessageButtons::YesNo, true}));

    // Kept aside byte for byte.
    EXPECT_EQ(std::filesystem::is_directory(keptGame), !gameIsFile);
    if (gameIsFile) {
      EXPECT_EQ(TempFolder::Read(keptGame), damagedGame);
    }
    EXPECT_EQ(TempFolder::Read(keptPlayers), damagedPlayers);

    // What could be read is back, and is the new copy already.
    const std::vector<Turn> back = GameTurns(restarted_);
    for (int turn = 0; turn < 3; ++turn) {
      EXPECT_EQ(back[static_cast<std::size_t>(turn)].word,
                turn < c.turnsBack ? laid_[static_cast<std::size_t>(turn)].word : std::string());
    }
    EXPECT_EQ(window.Players().Players(), c.playersBack);
    const std::optional<RecoveryRecord> record = ReadRecoveryRecord(folder_.Path());
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->players, c.playersBack);
    GameState copied;
    InitGameState(copied, DutchWordList());
    ASSERT_EQ(LoadGame(copied, settings_, folder_ / RecoveryGameFile), 0);
    EXPECT_EQ(GameTurns(copied), back);
    again_.reset();
  }
}

TEST_F(DamagedCopyAtStartTest, NeeLeavesTheCopyAsideForGood) {
  WriteCopy();
  folder_.Write(RecoveryPlayersFile, playersBytes_.substr(0, playersBytes_.size() / 2));
  InitGameState(restarted_, DutchWordList());
  platform_.messages.clear();
  platform_.answers = {};  // Nee
  MainWindow again(restarted_, settings_, ui_, platform_, 1);
  again.OfferRecoveryCopy();
  ASSERT_EQ(platform_.messages.size(), 2u);
  EXPECT_TRUE(again.Players().Players().empty());
  EXPECT_FALSE(RecoveryCopyExists(folder_.Path()));
  again.Command(CommandDraw, false);  // the new evening's copy, beside the one kept aside
  EXPECT_TRUE(RecoveryCopyExists(folder_.Path()));
  EXPECT_EQ(TempFolder::Read(KeptAside(".txt")), gameBytes_);
  EXPECT_EQ(TempFolder::Read(KeptAside(".spelers")), playersBytes_.substr(0, playersBytes_.size() / 2));
}

// A copy that cannot be moved aside is not written over: no copy is made in that run.
TEST_F(DamagedCopyAtStartTest, ACopyThatCannotBeMovedStaysAndIsNeverWrittenOver) {
  WriteCopy();
  const std::string cut = playersBytes_.substr(0, playersBytes_.size() / 2);
  // Every name it could be kept under is taken, as if a hundred copies had been kept in this
  // second. At the turn of a second the names differ, so the test tries again then.
  for (int attempt = 0; attempt < 3; ++attempt) {
    for (const auto& entry : std::filesystem::directory_iterator(folder_.Path())) {
      if (entry.path().filename().string().starts_with("herstel")) std::filesystem::remove_all(entry.path());
    }
    folder_.Write(RecoveryGameFile, gameBytes_);
    folder_.Write(RecoveryPlayersFile, cut);
    const std::string second = QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss").toStdString();
    for (int i = 1; i <= 100; ++i) {
      std::filesystem::create_directory(folder_ / ("herstel-" + second + (i == 1 ? "" : "-" + std::to_string(i)) + ".txt"));
    }
    MainWindow& again = StartAgain();
    if (QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss").toStdString() != second) continue;
    ASSERT_EQ(platform_.messages.size(), 2u);
    EXPECT_EQ(platform_.messages[0].text,
              "Kan herstel.spelers niet lezen: het bestand is afgebroken (de regel \"einde\" ontbreekt).\n\n"
              "Kan de kopie niet opzij zetten: bestaat al. Ze blijft staan; in deze sessie wordt geen herstelkopie "
              "bewaard.");
    again.Command(CommandDraw, false);
    again.Players().AddPlayer("Carla");
    again.EveningChanged();
    EXPECT_EQ(TempFolder::Read(folder_ / RecoveryGameFile), gameBytes_);
    EXPECT_EQ(TempFolder::Read(folder_ / RecoveryPlayersFile), cut);
    return;
  }
  FAIL() << "never ran within one second";
}

}  // namespace
}  // namespace rasterbok
