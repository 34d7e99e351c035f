// The evening the window holds: answers following every change of the game (a changed turn, the
// turn list's Delete and Insert), the players dialog's edits and questions, the answers dialog's
// keys.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "engine/analysis.h"
#include "engine/ranking.h"
#include "files/game_file.h"
#include "session/evening.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/dialog_test_support.h"
#include "tests/ui/window_fixture.h"
#include "ui/answers_dialog.h"
#include "ui/players_dialog.h"
#include "ui/turn_list.h"

namespace rasterbok {
namespace {

using testing::WhenModalOpens;

void TypeAnswer(AnswersDialog& dialog, int row, const char* text) {
  dialog.AnswerField(row)->setFocus();
  dialog.AnswerField(row)->selectAll();
  QTest::keyClicks(dialog.AnswerField(row), QString::fromLatin1(text));
  QTest::keyClick(dialog.AnswerField(row), Qt::Key_Return);
}

// Judges players' answers against a game and checks that results and ranking stay right while the
// game or the players change. The ranking test drives an Evening of its own; the other tests share
// a fixture and reach the evening through its window and dialogs. A test that edits state_ by hand
// has to refresh the game and then call Follow, which brings the results up to date. Whole
// evenings are compared with a second, full computation. Turns and players count from zero, so
// FiveTurns gives turns 0 to 4.
constexpr char FiveTurns[] =
    "RONRCDT RONDT 8 D\nJNMGNEK KGM C 7\nOZENRDO DOORZEND G 1\nHUTLASW TALUDS 1 C\nDNHBSZU HUBS 2 A\n";

// The evening as judging it from scratch on the game gives it.
void ExpectJudgedAfresh(const Evening& evening, const GameState& game, const Settings& settings) {
  EveningResults fresh;
  ScoreEvening(game, settings, evening.Players(), fresh);
  ASSERT_EQ(evening.Results().answers.size(), fresh.answers.size());
  for (std::size_t p = 0; p < fresh.answers.size(); ++p) {
    for (std::size_t t = 0; t < fresh.tops.size(); ++t) {
      EXPECT_EQ(evening.Results().answers[p][t].score, fresh.answers[p][t].score) << p << " " << t;
      EXPECT_EQ(evening.Results().answers[p][t].message, fresh.answers[p][t].message) << p << " " << t;
    }
  }
  EXPECT_EQ(evening.Ranking().size(), evening.Players().size());
}

// The game is filled before the constructor first calls Window(). Anna repeats the laid words
// except for turn 1, which stays empty, and Bert mixes bare scores with words.
class EveningTest : public WindowTest {
 protected:
  EveningTest() {
    InitGameState(state_, DutchWordList());
    LoadGameText(state_, settings_, FiveTurns);
    Evening& evening = Window().Players();
    evening.ReplacePlayers({{"Anna", {"RONDT 8D", "", "DOORZEND G1", "TALUDS 1C", "HUBS 2A"}},
                            {"Bert", {"=20", "KGM C7", "=50", "", "HUBS A2h"}}});
    Window().EveningChanged();
  }
};

// Taking DOORZEND off the board undoes TALUDS as well: at 1C it covers C1 to H1 and borrows the D
// on G1, the first letter of DOORZEND, because the rack HUTLASW has no D. Anna's 45 points turn
// into a refusal although her answer and turn 3 itself are unchanged.
TEST_F(EveningTest, AChangedTurnRejudgesItAndEveryLaterOne) {
  Evening& evening = Window().Players();
  EXPECT_EQ(evening.Results().answers[0][3].score, 45);
  state_.turns[2].word.clear();  // as the turn entry would leave it
  StandardRefresh(state_, settings_);
  EXPECT_TRUE(evening.Follow(state_, settings_));
  EXPECT_EQ(evening.Results().answers[0][3].message, "Letter 'D' werd niet getrokken");
  ExpectJudgedAfresh(evening, state_, settings_);
  EXPECT_FALSE(evening.Follow(state_, settings_));  // nothing changed since

  // Other letter values (the settings' letter table) rescore every turn.
  for (auto& value : state_.letterTable.values) value += 1;
  StandardRefresh(state_, settings_);
  // Read after the refresh and before Follow, while the evening still holds the scores of the old
  // letter values.
  const int before = evening.Results().answers[0][0].score;
  EXPECT_TRUE(evening.Follow(state_, settings_));
  EXPECT_NE(evening.Results().answers[0][0].score, before);
  ExpectJudgedAfresh(evening, state_, settings_);
}

TEST_F(EveningTest, DeleteAndInsertInTheTurnListMoveTheAnswersWithTheirTurns) {
  platform_.answers = {MessageAnswer::Yes};  // a turn in the middle of the game
  Window().TurnList()->SelectRow(1);
  QTest::keyClick(Window().TurnList(), Qt::Key_Delete);
  ASSERT_EQ(state_.turns[1].word, "DOORZEND");
  const Evening& evening = Window().Players();
  // Bert's KGM C7 belonged to the deleted turn and goes with it. The later answers move up one
  // place, so =50 is now at index 1 and still answers DOORZEND.
  EXPECT_EQ(evening.Players()[1].answers, (std::vector<std::string>{"=20", "=50", "", "HUBS A2h"}));
  ExpectJudgedAfresh(evening, state_, settings_);

  Window().TurnList()->SelectRow(0);
  // Insert opens a modal dialog that holds up the key click, so the reject is armed beforehand.
  // Rejecting the entry leaves the inserted empty turn in place, which is why RONDT 8D is expected
  // at index 1.
  WhenModalOpens<QDialog> cancel([](QDialog& dialog) { dialog.reject(); });  // the new turn's entry
  QTest::keyClick(Window().TurnList(), Qt::Key_Insert);
  EXPECT_TRUE(cancel.opened());
  EXPECT_EQ(evening.Players()[0].answers[0], "");
  EXPECT_EQ(evening.Players()[0].answers[1], "RONDT 8D");
  ExpectJudgedAfresh(evening, state_, settings_);
}

TEST_F(EveningTest, ThePlayersDialogRefusesBadNamesAndAsksBeforeRemovingAnswers) {
  WhenModalOpens<PlayersDialog> edit([this](PlayersDialog& dialog) {
    QLineEdit* name = dialog.NameField();
    QTest::keyClick(name, Qt::Key_Return);  // empty
    dialog.PlayerList()->setCurrentRow(1);   // Bert, into the name field
    EXPECT_EQ(name->text(), QStringLiteral("Bert"));
    name->setText(QStringLiteral("ANNA"));
    dialog.RenamePlayer();  // taken, case ignored
    name->setText(QStringLiteral("Berend"));
    dialog.RenamePlayer();
    dialog.MovePlayer(-1);
    EXPECT_EQ(dialog.PlayerList()->item(0)->text(), QStringLiteral("Berend"));
    platform_.answers = {MessageAnswer::No, MessageAnswer::Yes};
    QTest::keyClick(dialog.PlayerList(), Qt::Key_Delete);  // Nee: stays
    EXPECT_EQ(dialog.PlayerList()->count(), 2);
    QTest::keyClick(dialog.PlayerList(), Qt::Key_Delete);
    EXPECT_EQ(dialog.PlayerList()->count(), 1);
    dialog.accept();
  });
  Window().Command(CommandPlayers, false);
  ASSERT_TRUE(edit.opened());
  const Evening& evening = Window().Players();
  ASSERT_EQ(evening.Players().size(), 1u);
  EXPECT_EQ(evening.Players()[0].name, "Anna");
  EXPECT_EQ(evening.Ranking().size(), 1u);
  ASSERT_EQ(platform_.messages.size(), 4u);
  EXPECT_EQ(platform_.messages[0].text, "Geef een naam voor de speler.");
  EXPECT_EQ(platform_.messages[1].text, "Er is al een speler Anna.");
  EXPECT_EQ(platform_.messages[2], platform_.messages[3]);
  EXPECT_EQ(platform_.messages[3], (MessageRequest{"Wenst U Berend met al de antwoorden te verwijderen?", "Rasterbok",
                                                   MessageIcon::Question, MessageButtons::YesNoDefaultNo, true}));
}

TEST_F(EveningTest, TheAnswersDialogOpensOnTheSelectedTurnAndShiftEnterGoesBack) {
  EXPECT_EQ(AnswersTurn(state_, 2), 2);
  EXPECT_EQ(AnswersTurn(state_, 12), 4);  // no rack there: the last turn with one
  EXPECT_EQ(AnswersTurn(state_, -1), 4);
  // Row 3 is the turn Bert left empty, so Bert's field starts blank; the title counts from one and
  // says 4.
  Window().TurnList()->SelectRow(3);
  WhenModalOpens<AnswersDialog> type([](AnswersDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Antwoorden beurt 4 (top 104)"));  // TALUDS laid 45
    EXPECT_EQ(dialog.AnswerField(1)->text(), QString());
    EXPECT_EQ(dialog.focusWidget(), dialog.AnswerField(0));
    QTest::keyClick(dialog.AnswerField(0), Qt::Key_Return);
    EXPECT_EQ(dialog.focusWidget(), dialog.AnswerField(1));
    QTest::keyClicks(dialog.AnswerField(1), QStringLiteral("taluds c1"));  // a blank T and direction by order
    QTest::keyClick(dialog.AnswerField(1), Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(dialog.focusWidget(), dialog.AnswerField(0));
    // Enter already stored the text in the evening, so rejecting the dialog does not take it back,
    // as the AnswerCell check below shows.
    dialog.reject();
  });
  Window().Command(CommandAnswers, false);
  ASSERT_TRUE(type.opened());
  const Evening& evening = Window().Players();
  EXPECT_EQ(AnswerCell(evening.Players()[1], 3), "taluds c1");
  ExpectJudgedAfresh(evening, state_, settings_);
}

// An answer typed and left without Enter is judged all the same: by Tab, by a click in another
// field, by Esc and by closing the dialog.
TEST_F(EveningTest, AnAnswerTypedAndLeftIsJudgedAsEnterWould) {
  Window().Players().ReplacePlayers({{"Anna", {}}, {"Bert", {}}, {"Cas", {}}, {"Dirk", {}}});
  Window().EveningChanged();
  Window().TurnList()->SelectRow(3);
  WhenModalOpens<AnswersDialog> type([](AnswersDialog& dialog) {
    QApplication::setActiveWindow(&dialog);  // focus moves, and is lost, only in the active window
    dialog.AnswerField(0)->setFocus();
    QTest::keyClicks(dialog.AnswerField(0), QStringLiteral("TALUDS 1C"));
    QTest::keyClick(dialog.AnswerField(0), Qt::Key_Tab);
    EXPECT_EQ(dialog.ScoreLabel(0)->text(), QStringLiteral("45"));
    QTest::keyClicks(dialog.AnswerField(1), QStringLiteral("=17"));
    QTest::mouseClick(dialog.AnswerField(2), Qt::LeftButton);  // a click elsewhere
    EXPECT_EQ(dialog.ScoreLabel(1)->text(), QStringLiteral("17"));
    QTest::keyClicks(dialog.AnswerField(2), QStringLiteral("=9"));
    dialog.AnswerField(3)->setText(QStringLiteral("=4"));  // typed into a field without focus
    QTest::keyClick(dialog.AnswerField(2), Qt::Key_Escape);
  });
  Window().Command(CommandAnswers, false);
  ASSERT_TRUE(type.opened());
  const std::vector<Player>& players = Window().Players().Players();
  EXPECT_EQ(AnswerCell(players[0], 3), "TALUDS 1C");
  EXPECT_EQ(AnswerCell(players[1], 3), "=17");
  EXPECT_EQ(AnswerCell(players[2], 3), "=9");
  EXPECT_EQ(AnswerCell(players[3], 3), "=4");
  EXPECT_EQ(Window().Players().Results().answers[2][3].score, 9);

  WhenModalOpens<AnswersDialog> closeBox([](AnswersDialog& dialog) {
    dialog.AnswerField(0)->setText(QStringLiteral("=3"));
    dialog.close();  // the title bar's close box
  });
  Window().Command(CommandAnswers, false);
  ASSERT_TRUE(closeBox.opened());
  EXPECT_EQ(AnswerCell(Window().Players().Players()[0], 3), "=3");
}

// The rack at the top, a long refusal shown whole, and the hint for a word typed in lower case.
TEST_F(EveningTest, TheAnswersDialogShowsTheRackAndWholeReasons) {
  EXPECT_EQ(ShownRefusal("taluds c1", "HUTLASW", '?', "Blanco (t) werd niet getrokken"), LowerCaseAnswerHint);
  EXPECT_EQ(ShownRefusal("taluds c1", "HUTL??W", '?', "Blanco (t) werd niet getrokken"), LowerCaseAnswerHint);
  // Enough blanks, or a capital among them: the blank's own message.
  EXPECT_EQ(ShownRefusal("ka H8h", "??TLASW", '?', "Blanco (k) werd niet getrokken"), "Blanco (k) werd niet getrokken");
  EXPECT_EQ(ShownRefusal("Taluds c1", "HUTLASW", '?', "Blanco (a) werd niet getrokken"), "Blanco (a) werd niet getrokken");
  EXPECT_EQ(ShownRefusal("taluds c1", "HUTLASW", '?', "Woord bestaat niet"), "Woord bestaat niet");

  Window().TurnList()->SelectRow(3);
  WhenModalOpens<AnswersDialog> look([](AnswersDialog& dialog) {
    EXPECT_EQ(dialog.RackLabel()->text(), QStringLiteral("Rek: HUTLASW"));
    TypeAnswer(dialog, 0, "taluds c1");
    EXPECT_EQ(dialog.MessageLabel(0)->text().toStdString(), LowerCaseAnswerHint);
    TypeAnswer(dialog, 1, "TALUDS A12h");
    const QLabel* reason = dialog.MessageLabel(1);
    ASSERT_FALSE(reason->text().isEmpty());
    EXPECT_TRUE(reason->wordWrap());
    // Whole: the label is as wide as the text, or wraps it over more lines than one.
    QApplication::processEvents();
    const QFontMetrics metrics(reason->font());
    const bool fits = metrics.horizontalAdvance(reason->text()) <= reason->width();
    EXPECT_TRUE(fits || reason->height() >= 2 * metrics.height()) << reason->text().toStdString();
    const auto* area = dialog.findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    dialog.reject();
  });
  Window().Command(CommandAnswers, false);
  ASSERT_TRUE(look.opened());
}

// The players file is found beside the game by its name, avond.spelers for avond.txt. Its single
// player is not taken over: the two players at hand stay with their answers emptied, and the file
// keeps its bytes.
TEST_F(EveningTest, ADamagedPlayersFileIsToldAndTheGameLoadsAllTheSame) {
  TempFolder folder;
  folder.Write("avond.txt", "KEESAAP KEES       8  G\r\n");
  folder.Write("avond.spelers", "Rasterbok spelers 1\r\nAnna\t=5\r\n");  // cut before "einde"
  Window().LoadGameFile((folder / "avond.txt").string());
  EXPECT_EQ(state_.turns[0].word, "KEES");
  ASSERT_EQ(platform_.messages.size(), 1u);
  EXPECT_EQ(platform_.messages[0].caption, "Rasterbok probleem");
  EXPECT_NE(platform_.messages[0].text.find("afgebroken"), std::string::npos) << platform_.messages[0].text;
  const Evening& evening = Window().Players();
  ASSERT_EQ(evening.Players().size(), 2u);  // the players of the evening, without the other game's answers
  EXPECT_TRUE(evening.Players()[0].answers.empty());
  EXPECT_EQ(TempFolder::Read(folder / "avond.spelers"), "Rasterbok spelers 1\r\nAnna\t=5\r\n");
}

}  // namespace
}  // namespace rasterbok
