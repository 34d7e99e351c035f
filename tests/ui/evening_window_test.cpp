// A whole evening through the keys: the players (F6), the answers of each turn (F8), the ranking
// window (F12) following them, saving with the players file, a new game and loading again.
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>

#include "engine/analysis.h"
#include "files/players_file.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/dialog_test_support.h"
#include "tests/ui/window_fixture.h"
#include "ui/answers_dialog.h"
#include "ui/players_dialog.h"
#include "ui/ranking_window.h"
#include "ui/shortcuts.h"
#include "ui/turn_list.h"

namespace rasterbok {
namespace {

using testing::WhenModalOpens;

// The answer form of a best move: word, column letter, row, direction.
std::string AnswerOf(const Move& move) {
  return move.word + " " + static_cast<char>(move.column) + std::to_string(move.row) + (move.horizontal ? "h" : "v");
}

class EveningWindowTest : public WindowTest {
 protected:
  EveningWindowTest() : startFolder_(std::filesystem::current_path()) {
    InitGameState(state_, DutchWordList());
    ShowWithShortcuts();
  }
  ~EveningWindowTest() override { std::filesystem::current_path(startFolder_); }

  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(Window().TurnList(), key, modifiers);
  }
  // Types text into the field and presses Enter (Shift+Enter when back).
  static void TypeAndEnter(QLineEdit* field, const std::string& text, bool back = false) {
    field->setFocus();
    field->selectAll();
    const QString typed = QString::fromStdString(text);
    bool ascii = true;
    for (QChar c : typed) ascii = ascii && c.unicode() < 0x80;
    if (ascii) {
      QTest::keyClicks(field, typed);
    } else {  // the test keyboard types ASCII only: a letter beyond it comes as its text
      field->backspace();
      for (QChar c : typed) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
      }
    }
    QTest::keyClick(field, Qt::Key_Return, back ? Qt::ShiftModifier : Qt::NoModifier);
  }
  // Runs F8 and types one answer per player (nothing for those not listed).
  void EnterAnswers(const std::vector<std::pair<int, std::string>>& answers,
                    const std::function<void(AnswersDialog&)>& check = {}) {
    WhenModalOpens<AnswersDialog> type([&](AnswersDialog& dialog) {
      for (const auto& [row, text] : answers) TypeAndEnter(dialog.AnswerField(row), text);
      if (check) check(dialog);
      QTest::keyClick(dialog.AnswerField(0), Qt::Key_Escape);
    });
    Key(Qt::Key_F8);
    ASSERT_TRUE(type.opened());
  }

  std::filesystem::path startFolder_;
  TempFolder folder_;
};

TEST_F(EveningWindowTest, AWholeEveningThroughTheKeys) {
  WhenModalOpens<PlayersDialog> add([](PlayersDialog& dialog) {
    for (const char* name : {"Anna", "Björn", "Cas"}) TypeAndEnter(dialog.NameField(), name);
    TypeAndEnter(dialog.NameField(), "anna");  // taken, case ignored
    QTest::keyClick(dialog.NameField(), Qt::Key_Escape);
  });
  Key(Qt::Key_F6);
  ASSERT_TRUE(add.opened());
  ASSERT_EQ(Window().Players().Players().size(), 3u);
  EXPECT_EQ(Window().Players().Players()[1].name, "Björn");
  ASSERT_EQ(platform_.messages.size(), 1u);
  EXPECT_EQ(platform_.messages[0].text, "Er is al een speler Anna.");

  Key(Qt::Key_F5);
  ASSERT_TRUE(ui_.ClockRunning());
  Key(Qt::Key_F8);  // refused while the clock runs, like the other commands
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  Key(Qt::Key_F3);
  const BestMoveList first = state_.bestMoves;
  ASSERT_FALSE(first.empty());
  const int top = first.front().score;

  EnterAnswers({{0, AnswerOf(first.front())}, {1, "QQQQ H8h"}, {2, "=12"}}, [&](AnswersDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Antwoorden beurt 1 (top " + std::to_string(top) + ")");
    EXPECT_TRUE(dialog.RowMarkedTop(0));
    EXPECT_EQ(dialog.ScoreLabel(0)->text().toStdString(), std::to_string(top) + "  TOP");
    EXPECT_EQ(dialog.ScoreLabel(1)->text(), QStringLiteral("0"));
    EXPECT_FALSE(dialog.MessageLabel(1)->text().isEmpty());
    EXPECT_FALSE(dialog.RowMarkedTop(1));
    EXPECT_EQ(dialog.ScoreLabel(2)->text(), QStringLiteral("12"));
    EXPECT_TRUE(dialog.MessageLabel(2)->text().isEmpty());
  });

  Key(Qt::Key_F12);
  ASSERT_NE(Window().Ranking(), nullptr);
  EXPECT_TRUE(Window().Ranking()->isVisible());
  EXPECT_EQ(RankingShown().size(), 3u);  // no word laid yet: nothing counts

  Key(Qt::Key_F4);  // the top laid: the turn counts
  const QString topText = QString::number(top);
  EXPECT_EQ(RankingShown(), (std::vector<QStringList>{
                                {"1", "Anna", topText, "0", "100,0", "1"},
                                {"2", "Cas", "12", QString::number(12 - top), RankingRows(Window().Players())[1][4], "0"},
                                {"3", "Björn", "0", QString::number(-top), "0,0", "0"}}));

  Key(Qt::Key_F5);
  Key(Qt::Key_F3);
  ASSERT_EQ(Window().TurnList()->SelectedRow(), 1);
  Key(Qt::Key_F4);
  const int secondTop = state_.turns[1].score;
  // The ranking follows each answer while the dialog is still open.
  EnterAnswers({{2, "=" + std::to_string(top + secondTop)}}, [&](AnswersDialog&) {
    EXPECT_EQ(RankingShown()[0][1], QStringLiteral("Cas"));
  });

  // Saving writes the players file beside the game; Nieuw keeps the players without answers.
  const std::vector<Player> played = Window().Players().Players();
  const std::vector<QStringList> ranked = RankingShown();
  EXPECT_EQ(ranked[0][2], QString::number(12 + top + secondTop));
  fileAnswers_ = {QString::fromStdString((folder_ / "avond.txt").string())};
  Key(Qt::Key_B, Qt::AltModifier);
  ASSERT_TRUE(std::filesystem::exists(folder_ / "avond.spelers"));
  std::vector<Player> saved;
  ASSERT_EQ(ReadPlayersFile(folder_ / "avond.spelers", saved).message, "");
  EXPECT_EQ(saved, played);

  platform_.answers = {MessageAnswer::Yes};
  Key(Qt::Key_N, Qt::AltModifier);
  ASSERT_TRUE(state_.turns[0].rack.empty());
  ASSERT_EQ(Window().Players().Players().size(), 3u);
  EXPECT_TRUE(Window().Players().Players()[0].answers.empty());
  EXPECT_EQ(RankingShown()[0][2], QStringLiteral("0"));

  fileAnswers_ = {QString::fromStdString((folder_ / "avond.txt").string())};
  Key(Qt::Key_I, Qt::AltModifier);
  EXPECT_EQ(state_.turns[1].score, secondTop);
  EXPECT_EQ(Window().Players().Players(), played);
  EXPECT_EQ(RankingShown(), ranked);
}

}  // namespace
}  // namespace rasterbok
