// A prepared game played through the window's keys: two rooms, each with its own players and
// answers, each saving its room's result; the rooms' results loaded into the ranking window; the
// commands a prepared game refuses; nothing of a turn in any file before its F5; and a room
// brought back from its recovery copy.
#include <QApplication>
#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <fstream>
#include <sstream>

#include "files/game_file.h"
#include "files/preferences_file.h"
#include "files/prepared_game.h"
#include "files/recovery_copy.h"
#include "files/room_result.h"
#include "files/settings_file.h"
#include "session/prepared_play.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/dialog_test_support.h"
#include "tests/ui/window_fixture.h"
#include "ui/answers_dialog.h"
#include "ui/players_dialog.h"
#include "ui/ranking_window.h"
#include "ui/settings_dialog.h"
#include "ui/turn_entry_dialog.h"
#include "ui/turn_list.h"

namespace rasterbok {
namespace {

using testing::WhenDialogOpens;
using testing::WhenModalOpens;

const std::filesystem::path Sample =
    std::filesystem::path(RASTERBOK_TEST_FIXTURES).parent_path().parent_path() / "docs" / "voorbeeld.txt";
constexpr int PreparedTurns = 3;

std::string FileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class SimultaneousWindowTest : public WindowTest {
 protected:
  SimultaneousWindowTest() : startFolder_(std::filesystem::current_path()) {
    InitGameState(state_, DutchWordList());
    ui_.programFolder = Program().Path();
    std::filesystem::copy_file(RASTERBOK_DUTCH_TRIE, Program() / "comp.trie");
    // The organiser's game: the first turns of the sample game, as the tool prepares one.
    GameState sample;
    InitGameState(sample, DutchWordList());
    EXPECT_EQ(LoadGame(sample, settings_, Sample), 0);
    prepared_ = PrepareGame(sample, "Voorbeeld", {2027, 1, 4}, *FileSha256(Program() / "comp.trie"));
    prepared_.turns.resize(PreparedTurns);
    EXPECT_EQ(WritePreparedGameFile(PreparedPath(), prepared_), 0);
  }
  ~SimultaneousWindowTest() override { std::filesystem::current_path(startFolder_); }

  // Each room plays its own copy of the prepared game, in its own folder.
  std::filesystem::path PreparedPath(int room) const { return games_[room] / "avond.simultaan"; }
  std::filesystem::path PreparedPath() const { return PreparedPath(room_); }
  static QString Q(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(Window().TurnList(), key, modifiers);
  }
  void Open(const QString& answer) {
    fileAnswers_ = {answer};
    Window().Command(CommandOpen, false);
  }
  std::string LastMessage() const { return platform_.messages.empty() ? std::string() : platform_.messages.back().text; }

  void AddPlayers(const std::vector<std::string>& names) {
    WhenModalOpens<PlayersDialog> add([&names](PlayersDialog& dialog) {
      for (const std::string& name : names) {
        QTest::keyClicks(dialog.NameField(), QString::fromStdString(name));
        QTest::keyClick(dialog.NameField(), Qt::Key_Return);
      }
      QTest::keyClick(dialog.NameField(), Qt::Key_Escape);
    });
    Key(Qt::Key_F6);
    ASSERT_TRUE(add.opened());
  }
  void EnterAnswers(const std::vector<std::string>& answers) {
    WhenModalOpens<AnswersDialog> type([&answers](AnswersDialog& dialog) {
      for (std::size_t row = 0; row < answers.size(); ++row) {
        if (answers[row].empty()) continue;
        QLineEdit* field = dialog.AnswerField(static_cast<int>(row));
        field->setFocus();
        QTest::keyClicks(field, QString::fromStdString(answers[row]));
        QTest::keyClick(field, Qt::Key_Return);
      }
      QTest::keyClick(dialog.AnswerField(0), Qt::Key_Escape);
    });
    Key(Qt::Key_F8);
    ASSERT_TRUE(type.opened());
  }

  // Every file the program folder and the game's folder hold, but the prepared game itself and
  // the word list, holds no rack and no word of a turn after dealt.
  void NothingOfALaterTurnIsWritten(int dealt) {
    for (const std::filesystem::path& folder : {Program().Path(), Games().Path()}) {
      for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path() == PreparedPath() || entry.path().filename() == "comp.trie") continue;
        const std::string bytes = FileBytes(entry.path());
        for (int later = dealt; later < PreparedTurns; ++later) {
          const Turn& turn = prepared_.turns[static_cast<std::size_t>(later)];
          EXPECT_EQ(bytes.find(turn.rack), std::string::npos) << entry.path() << " holds the rack of turn " << later + 1;
          EXPECT_EQ(bytes.find(turn.word), std::string::npos) << entry.path() << " holds the word of turn " << later + 1;
        }
      }
    }
    for (int later = dealt; later < state_.turnCount; ++later) {
      EXPECT_EQ(state_.turns[static_cast<std::size_t>(later)].rack, "") << "turn " << later + 1 << " shown before its F5";
    }
  }

  // One room's evening through the keys: the prepared game opened, the players added, every turn
  // dealt (F5), thought over (F3), laid (F4) and answered (F8), then saved under the club's name.
  void PlayRoom(const std::vector<std::string>& names, const std::vector<std::vector<std::string>>& answers,
                const std::string& club, const std::string& saveName) {
    Window().OfferRecoveryCopy();  // nothing to offer: the copy is written from here on
    Open(Q(PreparedPath()));
    ASSERT_NE(Window().Prepared(), nullptr) << LastMessage();
    AddPlayers(names);
    for (int t = 0; t < PreparedTurns; ++t) {
      NothingOfALaterTurnIsWritten(t);
      Key(Qt::Key_F5);
      ASSERT_TRUE(ui_.ClockRunning());
      EXPECT_EQ(state_.turns[static_cast<std::size_t>(t)].rack, prepared_.turns[static_cast<std::size_t>(t)].rack);
      Key(Qt::Key_F3);
      ASSERT_FALSE(state_.bestMoves.empty());  // the turn's analysis is shown
      Key(Qt::Key_F4);
      EXPECT_EQ(state_.turns[static_cast<std::size_t>(t)].word, prepared_.turns[static_cast<std::size_t>(t)].word);
      EnterAnswers(answers[static_cast<std::size_t>(t)]);
      NothingOfALaterTurnIsWritten(t + 1);
    }
    fileAnswers_ = {Q(Games() / saveName)};
    WhenModalOpens<QInputDialog> ask([&club](QInputDialog& dialog) {
      dialog.setTextValue(QString::fromStdString(club));
      dialog.accept();
    });
    Window().Command(CommandSave, false);
    EXPECT_TRUE(ask.opened());
    EXPECT_EQ(ReadPreferencesFile(Program().Path()).Get("club"), club);
    EXPECT_TRUE(std::filesystem::exists(RoomResultPath(PreparedPath(), club))) << LastMessage();
  }

  // A second machine: another window over a new program state and program folder.
  void NextRoom() {
    window_.reset();
    InitGameState(state_, DutchWordList());
    ui_ = UiState{};
    room_ = 1;
    ui_.programFolder = Program().Path();
    std::filesystem::copy_file(RASTERBOK_DUTCH_TRIE, Program() / "comp.trie");
    std::filesystem::copy_file(PreparedPath(0), PreparedPath());
    // The keys installed for the first window reach whichever window is there.
    Window().resize(1200, 800);
    Window().show();
    ui_.clientWidth = 1200;
    ui_.clientHeight = 800;
    Window().LayoutMainWindow();
  }


  std::filesystem::path startFolder_;
  TempFolder& Program() { return programs_[room_]; }
  TempFolder& Games() { return games_[room_]; }
  TempFolder programs_[2];  // each room's machine has its own program folder
  TempFolder games_[2];
  int room_ = 0;
  PreparedGame prepared_;
};

TEST_F(SimultaneousWindowTest, TwoRoomsPlayTheGameAndTheirResultsAreMerged) {
  ShowWithShortcuts();
  // Turn 1 of the sample game is ZOEKT 8D for 30: Bert's slip is that move.
  PlayRoom({"Anna", "Bert"}, {{"=30", "ZOEKT 8D"}, {"=20", "=25"}, {"=10", "=25"}}, "Noord", "noord.txt");
  EXPECT_EQ(fileDialogs_.front().filters.indexOf(QStringLiteral("Simultaan (*.simultaan)")), 2);
  NextRoom();
  PlayRoom({"Anna", "Cees"}, {{"=30", "=10"}, {"=30", ""}, {"=30", "=5"}}, "Zuid", "zuid.txt");

  Open(Q(RoomResultPath(PreparedPath(0), "Noord")) + '\n' + Q(RoomResultPath(PreparedPath(1), "Zuid")));
  EXPECT_TRUE(fileDialogs_.back().several);
  EXPECT_TRUE(fileDialogs_.back().filters.contains(QStringLiteral("Uitslag (*.uitslag)")));
  ASSERT_NE(Window().Ranking(), nullptr) << LastMessage();
  const std::vector<QStringList> shown = RankingShown();
  // By hand: Anna of Zuid 30+30+30, Bert 30+25+25, Anna of Noord 30+20+10, Cees 10+0+5; the same
  // name in two rooms stays two players.
  const std::vector<std::vector<std::string>> expected = {
      {"1", "Anna", "Zuid", "90"}, {"2", "Bert", "Noord", "80"}, {"3", "Anna", "Noord", "60"}, {"4", "Cees", "Zuid", "15"}};
  ASSERT_EQ(shown.size(), expected.size()) << (shown.empty() ? QString() : shown[0].join(',')).toStdString() << " "
                                           << (shown.size() < 2 ? QString() : shown[1].join(',')).toStdString() << " "
                                           << LastMessage();
  for (std::size_t row = 0; row < expected.size(); ++row) {
    for (std::size_t column = 0; column < expected[row].size(); ++column) {
      EXPECT_EQ(shown[row][static_cast<int>(column)].toStdString(), expected[row][column]) << row << "," << column;
    }
    // Every player has the same tops to reach: total minus difference is their sum.
    EXPECT_EQ(shown[row][3].toInt() - shown[row][4].toInt(), shown[0][3].toInt() - shown[0][4].toInt());
  }

  // A result of another game is refused by name and changes nothing shown.
  RoomResult foreign;
  ASSERT_EQ(ReadRoomResultFile(RoomResultPath(PreparedPath(0), "Noord"), "noord", foreign), "");
  foreign.club = "West";
  foreign.gameSha256 = std::string(64, 'a');
  ASSERT_EQ(WriteRoomResultFile(Games() / "ander.uitslag", foreign, PreparedTurns), 0);
  Open(Q(Games() / "ander.uitslag"));
  EXPECT_EQ(LastMessage(), "ander.uitslag hoort bij een andere partij");
  EXPECT_EQ(RankingShown(), shown);
}

TEST_F(SimultaneousWindowTest, WhatWouldMakeTheRoomsGameDifferIsRefused) {
  ShowWithShortcuts();
  Open(Q(PreparedPath()));
  ASSERT_NE(Window().Prepared(), nullptr) << LastMessage();
  Key(Qt::Key_F5);
  Key(Qt::Key_F3);
  ASSERT_EQ(Window().TurnList()->SelectedRow(), 0);

  // Up and Down only choose in the best-move list.
  QTest::keyClick(Window().BestMoveList(), Qt::Key_Down);
  QTest::keyClick(Window().BestMoveList(), Qt::Key_Up);
  EXPECT_EQ(state_.turns[0].word, "");

  // Another move than the prepared one, entered with F10.
  WhenDialogOpens enter([](TemplateDialog& dialog) {
    auto* word = dialog.ControlAs<QLineEdit>(TurnEntryWord);
    word->setFocus();
    word->clear();
    QTest::keyClicks(word, QStringLiteral("ZOEKT"));
    dialog.ControlAs<QComboBox>(TurnEntryColumn)->setCurrentIndex('E' - 'A');
    dialog.ControlAs<QComboBox>(TurnEntryRow)->setCurrentIndex(8 - 1);
    dialog.ControlAs<QComboBox>(TurnEntryDirection)->setCurrentIndex(0);
    QTest::mouseClick(dialog.ControlAs<QPushButton>(IdOk), Qt::LeftButton);
  });
  Key(Qt::Key_F10);
  ASSERT_TRUE(enter.opened());
  EXPECT_EQ(LastMessage(), NotThePreparedMoveMessage);
  EXPECT_EQ(state_.turns[0].word, "");
  EXPECT_EQ(state_.turns[0].rack, prepared_.turns[0].rack);

  for (const auto& [what, command] : std::vector<std::pair<const char*, std::function<void()>>>{
           {"Delete", [this] { Key(Qt::Key_Delete); }},
           {"Insert", [this] { Key(Qt::Key_Insert); }},
           {"&Auto", [this] { Window().Command(CommandAuto, false); }}}) {
    platform_.messages.clear();
    command();
    EXPECT_EQ(LastMessage(), NotInPreparedGameMessage) << what;
    EXPECT_EQ(state_.turns[0].rack, prepared_.turns[0].rack) << what;
    EXPECT_EQ(state_.turns[1].rack, "") << what;
  }
  // The letter table of the settings (F2) does not open.
  platform_.messages.clear();
  const LetterTable letters = state_.letterTable;
  WhenModalOpens<SettingsDialog> settings([](SettingsDialog& dialog) {
    dialog.IssueCommand(SettingsLetterTable);
    EXPECT_EQ(QApplication::activeModalWidget(), &dialog);
    dialog.reject();
  });
  Key(Qt::Key_F2);
  ASSERT_TRUE(settings.opened());
  EXPECT_EQ(LastMessage(), NotInPreparedGameMessage);
  EXPECT_EQ(state_.letterTable, letters);

  Key(Qt::Key_F4);  // the prepared move is laid
  EXPECT_EQ(state_.turns[0].word, prepared_.turns[0].word);
}

TEST_F(SimultaneousWindowTest, APreparedGameThatCannotBePlayedHereIsRefused) {
  ShowWithShortcuts();
  // Changed after it was made.
  std::string bytes = FileBytes(PreparedPath());
  bytes.replace(bytes.find("Voorbeeld"), 9, "Voorbeelt");
  std::ofstream(Games() / "veranderd.simultaan", std::ios::binary) << bytes;
  Open(Q(Games() / "veranderd.simultaan"));
  EXPECT_EQ(LastMessage(), "veranderd.simultaan is gewijzigd na het maken");
  EXPECT_EQ(Window().Prepared(), nullptr);

  // Made with another word list: asked, Nee the default; Nee keeps the game as it was.
  std::ofstream(Program() / "comp.trie", std::ios::binary | std::ios::trunc) << "een andere lijst";
  platform_.answers = {MessageAnswer::No};
  Open(Q(PreparedPath()));
  ASSERT_FALSE(platform_.messages.empty());
  EXPECT_EQ(platform_.messages.back().text, OtherWordListQuestion);
  EXPECT_EQ(platform_.messages.back().buttons, MessageButtons::YesNoDefaultNo);
  EXPECT_EQ(Window().Prepared(), nullptr);
  platform_.answers = {MessageAnswer::Yes};
  Open(Q(PreparedPath()));
  EXPECT_NE(Window().Prepared(), nullptr);
}

TEST_F(SimultaneousWindowTest, MoreTurnsThanTheProgramShowsNameTheStartUpArgument) {
  InitGameState(state_, DutchWordList(), PreparedTurns - 1);
  ShowWithShortcuts();
  Open(Q(PreparedPath()));
  EXPECT_EQ(LastMessage(), "avond.simultaan telt 3 beurten; dit programma toont er 2. Start het met /beurt3 om ze te spelen.");
  EXPECT_EQ(Window().Prepared(), nullptr);
}

TEST_F(SimultaneousWindowTest, TheRecoveryCopyBringsTheRoomBackIntoThePreparedGame) {
  ShowWithShortcuts();
  Window().OfferRecoveryCopy();
  Open(Q(PreparedPath()));
  Key(Qt::Key_F5);
  Key(Qt::Key_F3);
  Key(Qt::Key_F4);
  ASSERT_EQ(state_.turns[0].word, prepared_.turns[0].word);
  ASSERT_EQ(ReadRecoveryRecord(Program().Path())->preparedGamePath, PreparedPath().string());

  // The program stopped without its closing question; the next start is offered the copy.
  window_.reset();
  InitGameState(state_, DutchWordList());
  platform_.answers = {MessageAnswer::Yes};
  Window().OfferRecoveryCopy();
  ASSERT_NE(Window().Prepared(), nullptr) << LastMessage();
  EXPECT_EQ(Window().Prepared()->DealtCount(), 1);
  EXPECT_EQ(state_.letterTable, prepared_.letters);
  Window().Command(CommandDraw, false);
  EXPECT_EQ(state_.turns[1].rack, prepared_.turns[1].rack);
  EXPECT_EQ(state_.turns[2].rack, "");
}

// The organiser's letter table is the game's, not the user's: "BEWAREN" in the settings during a
// prepared game keeps the user's own table in the settings file (and takes over the rest), after
// opening the game as after the recovery question brought it back.
TEST_F(SimultaneousWindowTest, SavingTheSettingsKeepsTheUsersOwnLetterTable) {
  ui_.settingsEnvironment.programFolder = Program().Path();
  ApplyLetterPreset(state_.letterTable, LetterPreset::Oud);  // the user's, as the settings file gave it
  const LetterTable own = state_.letterTable;
  ASSERT_NE(own, prepared_.letters);
  ShowWithShortcuts();
  Window().OfferRecoveryCopy();
  const auto saveSettings = [this, &own](const char* frequency) {
    WhenModalOpens<SettingsDialog> save([frequency](SettingsDialog& dialog) {
      dialog.ControlAs<QLineEdit>(SettingsSignalFrequency)->setText(QString::fromLatin1(frequency));
      dialog.ControlAs<QPushButton>(SettingsSave)->click();
    });
    Window().Command(CommandSettings, false);
    ASSERT_TRUE(save.opened());
    Settings saved;
    LetterTable letters;
    ASSERT_TRUE(LoadSettings(saved, letters, ui_.settingsEnvironment));
    EXPECT_EQ(saved.signalFrequency, std::atoi(frequency));
    EXPECT_EQ(letters, own);
    EXPECT_EQ(state_.letterTable, prepared_.letters);  // the game plays on in the organiser's
  };
  Open(Q(PreparedPath()));
  ASSERT_NE(Window().Prepared(), nullptr) << LastMessage();
  saveSettings("660");
  Key(Qt::Key_F5);
  Key(Qt::Key_F3);

  // The program stopped without its closing question; the next start reads the user's table from
  // the settings file and is offered the copy.
  window_.reset();
  InitGameState(state_, DutchWordList());
  state_.letterTable = own;
  platform_.answers = {MessageAnswer::Yes};
  Window().OfferRecoveryCopy();
  ASSERT_NE(Window().Prepared(), nullptr) << LastMessage();
  saveSettings("880");
}

}  // namespace
}  // namespace rasterbok
