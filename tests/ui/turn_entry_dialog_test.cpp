/*
 * Tests the entry of a turn, from the text helpers through the dialog to the opener that analyses
 * the game afterwards. In the dialog tests Run opens the dialog on the fixture's game and a lambda
 * types, chooses and presses in it. An accepted entry is written to state.turns, while a refused
 * or cancelled one leaves the turn alone. The opener tests add the selected row, the title and the
 * callbacks, and check which of them change after OK, after Cancel and for a row outside the game.
 */
#include "ui/turn_entry_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/game_state.h"
#include "engine/settings.h"
#include "tests/support/wordlists.h"
#include "tests/ui/dialog_test_support.h"

namespace rasterbok {
namespace {

using testing::PixelAt;
using testing::Render;
using testing::WhenDialogOpens;

// Letters become upper case, and both * and + become the blank sign asked for. Other characters
// stay as they are, including the non-ASCII byte E9.
TEST(TurnEntryLogicTest, TypedRacksAreConverted) {
  EXPECT_EQ(ConvertTypedRack("ek*a+rt", '*'), "EK*A*RT");
  EXPECT_EQ(ConvertTypedRack("ek*a+rt", '+'), "EK+A+RT");
  EXPECT_EQ(ConvertTypedRack("a1?Z\xE9", '*'), "A1?Z\xE9");
  EXPECT_EQ(ConvertTypedRack("", '*'), "");
}

TEST(TurnEntryLogicTest, Titles) {
  EXPECT_EQ(TurnEntryTitle(0), "Ingave van beurt 1");
  BestMoveList best{Move{"KATER", 8, 'H', true, 42}, Move{"KAT", 8, 'H', true, 20}};
  // Turns count from 0, so turn 2 is shown as 3. The score is that of the first best move; it is
  // left out when the flag is set or the list is empty.
  EXPECT_EQ(BoardClickTitle(2, best, false), "Ingave van beurt 3 (hoogst mogelijke score=42)");
  EXPECT_EQ(BoardClickTitle(2, best, true), "Ingave van beurt 3");
  EXPECT_EQ(BoardClickTitle(2, {}, false), "Ingave van beurt 3");
}

// Stored positions run from 1 to 15 and list items from 0 to 14. A value outside that range, such
// as the -1 of a turn without a word, selects the first item.
TEST(TurnEntryLogicTest, ListItemsOfStoredPositions) {
  EXPECT_EQ(ListItemOf(1), 0);
  EXPECT_EQ(ListItemOf(15), 14);
  EXPECT_EQ(ListItemOf(-1), 0);
  EXPECT_EQ(ListItemOf(0), 0);
  EXPECT_EQ(ListItemOf(16), 0);
}

// Holds what Run hands to the dialog. GoogleTest builds a new fixture for each test, so state and
// position carry over just between Run calls within one test.
class TurnEntryDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { InitGameState(state, MakeWordList({"kat", "kater", "rat", "tak"})); }

  // Opens the dialog for a turn, lets act work in it and returns what the dialog returned.
  int Run(int turn, const std::function<void(TurnEntryDialog&)>& act) {
    // RunTurnEntryDialog returns only when the dialog has ended, so the work has to be handed to
    // the watcher before the call.
    WhenDialogOpens watcher([&act](TemplateDialog& dialog) {
      // Lets pending show, focus and paint events finish, so that act meets a settled dialog.
      QApplication::processEvents();
      act(static_cast<TurnEntryDialog&>(dialog));
      // A test that left the dialog open gives up on it.
      if (dialog.isVisible()) dialog.EndDialog(0);
    });
    const int result = RunTurnEntryDialog(&owner, state, settings, turn, "Ingave van beurt " + std::to_string(turn + 1), position);
    // If the dialog never opened, act and its expectations would be skipped without notice.
    EXPECT_TRUE(watcher.opened());
    return result;
  }

  // Clears the field first, because keyClicks adds to the text already there. An empty text
  // therefore leaves the field empty.
  static void Type(TurnEntryDialog& dialog, int id, const char* text) {
    auto* edit = dialog.ControlAs<QLineEdit>(id);
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, text);
  }
  // Takes the square as the board names it: column H and row 8 both become item 7. A direction
  // other than 'H' selects the vertical item.
  static void Choose(TurnEntryDialog& dialog, char column, int row, char direction) {
    dialog.ControlAs<QComboBox>(TurnEntryColumn)->setCurrentIndex(column - 'A');
    dialog.ControlAs<QComboBox>(TurnEntryRow)->setCurrentIndex(row - 1);
    dialog.ControlAs<QComboBox>(TurnEntryDirection)->setCurrentIndex(direction == 'H' ? 0 : 1);
  }
  static void Press(TurnEntryDialog& dialog, int id) {
    QTest::mouseClick(dialog.ControlAs<QPushButton>(id), Qt::LeftButton);
  }
  static std::string Message(TurnEntryDialog& dialog) { return ControlText(dialog.Control(TurnEntryMessage), 200); }
  static std::string Shown(TurnEntryDialog& dialog, int list) {
    return dialog.ControlAs<QComboBox>(list)->currentText().toStdString();
  }
  // A pixel of the message line beyond its text, left of the button that overlaps its end.
  static QColor MessageBackground(TurnEntryDialog& dialog) {
    const QRect line = dialog.Control(TurnEntryMessage)->geometry();
    const int buttonLeft = dialog.Control(TurnEntrySkipAllChecks)->geometry().left();
    // Reads a rendered pixel and not a palette, so the test sees the colour that is really
    // painted.
    return PixelAt(Render(dialog), QPoint(buttonLeft - 4, line.center().y()));
  }

  GameState state;
  Settings settings;
  // Outlives the separate dialogs, which lets a later opening find where the earlier one was left.
  DialogPosition position;
  QWidget owner;
};

TEST_F(TurnEntryDialogTest, RackIsConvertedAndStored) {
  for (char blank : {'*', '+'}) {
    settings.blankSymbol = blank;
    // Without this, the second round would open with the rack stored by the first.
    ResetTurn(state.turns[0]);
    const int result = Run(0, [](TurnEntryDialog& dialog) {
      Type(dialog, TurnEntryRack, "ek*a+rt");
      Press(dialog, IdOk);
    });
    EXPECT_EQ(result, IdOk);
    EXPECT_EQ(state.turns[0].rack, blank == '*' ? "EK*A*RT" : "EK+A+RT");
    // A rack alone is a complete entry; no word is needed.
    EXPECT_EQ(state.turns[0].word, "");
  }
}

TEST_F(TurnEntryDialogTest, SixLettersAreRefusedByAllThreeButtons) {
  // The whole turn is compared at the end, so a partial store would show as well.
  const Turn before = state.turns[0];
  const int result = Run(0, [](TurnEntryDialog& dialog) {
    const QColor normal = MessageBackground(dialog);
    // If the normal background were white, the check for white after a fault would prove nothing.
    EXPECT_NE(normal, QColor(Qt::white));
    Type(dialog, TurnEntryRack, "KATERS");
    // The rack length is the one rule here that even the button for skipping all checks enforces.
    for (int button : {IdOk, int(TurnEntrySkipWordList), int(TurnEntrySkipAllChecks)}) {
      // Typing the word takes the focus away from the rack, so the focus check below proves that
      // the fault moved it back in every round.
      Type(dialog, TurnEntryWord, "KAT");
      Press(dialog, button);
      EXPECT_TRUE(dialog.isVisible());
      EXPECT_EQ(Message(dialog), RackLengthMessage);
      EXPECT_EQ(MessageBackground(dialog), QColor(Qt::white));
      EXPECT_EQ(dialog.focusWidget(), dialog.Control(TurnEntryRack));
      // Everything stays as typed.
      EXPECT_EQ(ControlText(dialog.Control(TurnEntryRack), 15), "KATERS");
      EXPECT_EQ(ControlText(dialog.Control(TurnEntryWord), 15), "KAT");
    }
    Press(dialog, IdCancel);
  });
  EXPECT_EQ(result, IdCancel);
  EXPECT_EQ(state.turns[0], before);
}

TEST_F(TurnEntryDialogTest, EmptyRackAndWordAreAcceptedByAllThreeButtons) {
  for (int button : {IdOk, int(TurnEntrySkipWordList), int(TurnEntrySkipAllChecks)}) {
    // Starts each round with a filled turn, so that the empty result can come only from the
    // dialog.
    state.turns[0].rack = "ABCDEFG";
    state.turns[0].word = "ABC";
    const int result = Run(0, [button](TurnEntryDialog& dialog) {
      Type(dialog, TurnEntryRack, "");
      Type(dialog, TurnEntryWord, "");
      Press(dialog, button);
    });
    // The two skip buttons also end with IdOk, so the result does not tell which button was used.
    EXPECT_EQ(result, IdOk) << button;
    EXPECT_EQ(state.turns[0].rack, "");
    EXPECT_EQ(state.turns[0].word, "");
  }
}

TEST_F(TurnEntryDialogTest, TheWordIsStoredAsTypedAtTheChosenSquare) {
  const int result = Run(0, [](TurnEntryDialog& dialog) {
    // This rack has no T, so the word needs the blank for it and spells it as a lower-case t. The
    // rack is converted to upper case, but the word must not be, or that mark would be lost.
    Type(dialog, TurnEntryRack, "kap*ers");
    Type(dialog, TurnEntryWord, "KAt");
    Choose(dialog, 'H', 8, 'V');
    Press(dialog, IdOk);
  });
  EXPECT_EQ(result, IdOk);
  const Turn& turn = state.turns[0];
  EXPECT_EQ(turn.rack, "KAP*ERS");
  EXPECT_EQ(turn.word, "KAt");  // the lower-case letter stays a blank
  // Stored rows and columns count from 1, so list item 7 is stored as 8.
  EXPECT_EQ(turn.column, 8);
  EXPECT_EQ(turn.row, 8);
  EXPECT_FALSE(turn.horizontal);
  EXPECT_EQ(turn.score, -1);  // scoring is the analysis' work
}

TEST_F(TurnEntryDialogTest, ValidationFaultsShowOneAtATimeAndTheWordListCanBeSkipped) {
  const int result = Run(0, [this](TurnEntryDialog& dialog) {
    Type(dialog, TurnEntryRack, "KATERSZ");
    Type(dialog, TurnEntryWord, "KATERS");
    // From A1 the word ends at F1 and misses H8. It is missing from the word list too, but the
    // fault of the square is shown first.
    Choose(dialog, 'A', 1, 'H');
    Press(dialog, IdOk);
    EXPECT_EQ(Message(dialog), "Eerste woord moet het centrale vakje bestrijken");
    // From H8 the word covers the centre, which leaves the word list as the next fault.
    Choose(dialog, 'H', 8, 'H');
    Press(dialog, IdOk);
    EXPECT_EQ(Message(dialog), "Gelegd woord werd niet gevonden in woordenlijst");
    // Even the valid rack is not stored while the word is refused.
    EXPECT_EQ(state.turns[0].rack, "");
    Press(dialog, TurnEntrySkipWordList);
  });
  EXPECT_EQ(result, IdOk);
  EXPECT_EQ(state.turns[0].word, "KATERS");

  // Skipping every check stores even a word the checks refuse.
  EXPECT_EQ(Run(1, [](TurnEntryDialog& dialog) {
              Type(dialog, TurnEntryRack, "ABCDEFG");
              // The rack has none of these letters and the word list does not have the word.
              Type(dialog, TurnEntryWord, "XYZ");
              Press(dialog, TurnEntrySkipAllChecks);
            }),
            IdOk);
  EXPECT_EQ(state.turns[1].word, "XYZ");
}

TEST_F(TurnEntryDialogTest, ListsAndFocusFollowTheStoredTurn) {
  Run(0, [](TurnEntryDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Ingave van beurt 1");
    EXPECT_EQ(Shown(dialog, TurnEntryColumn), "A");
    EXPECT_EQ(Shown(dialog, TurnEntryRow), "1");
    EXPECT_EQ(Shown(dialog, TurnEntryDirection), "H");
    EXPECT_EQ(dialog.ControlAs<QComboBox>(TurnEntryColumn)->count(), 15);
    EXPECT_EQ(dialog.ControlAs<QComboBox>(TurnEntryRow)->itemText(14), "15");
    EXPECT_EQ(dialog.ControlAs<QComboBox>(TurnEntryDirection)->count(), 2);
    EXPECT_EQ(dialog.focusWidget(), dialog.Control(TurnEntryRack));  // no rack yet
  });

  // The order is rack, word, row, column, score, horizontal, so 4, 5 means row 4 of column E.
  // Swapping them would show D5 instead of E4.
  state.turns[3] = Turn{"RATKAES", "RAT", 4, 5, -1, false};
  Run(3, [](TurnEntryDialog& dialog) {
    EXPECT_EQ(Shown(dialog, TurnEntryColumn), "E");
    EXPECT_EQ(Shown(dialog, TurnEntryRow), "4");
    EXPECT_EQ(Shown(dialog, TurnEntryDirection), "V");
    EXPECT_EQ(ControlText(dialog.Control(TurnEntryRack), 15), "RATKAES");
    EXPECT_EQ(ControlText(dialog.Control(TurnEntryWord), 15), "RAT");
    // With a rack already stored, the word is the next thing to fill in.
    EXPECT_EQ(dialog.focusWidget(), dialog.Control(TurnEntryWord));
  });
}

TEST_F(TurnEntryDialogTest, ALongerStoredRackIsShownWholeAndRefused) {
  // Nine letters are more than a rack may have, but the field must not cut them off, or opening
  // and accepting the turn could change it unseen.
  state.turns[0].rack = "ABCDEFGHI";
  Run(0, [](TurnEntryDialog& dialog) {
    EXPECT_EQ(ControlText(dialog.Control(TurnEntryRack), 15), "ABCDEFGHI");
    Press(dialog, TurnEntrySkipAllChecks);
    EXPECT_EQ(Message(dialog), RackLengthMessage);
    Press(dialog, IdCancel);
  });
  EXPECT_EQ(state.turns[0].rack, "ABCDEFGHI");
}

TEST_F(TurnEntryDialogTest, ThePositionIsRememberedAfterEveryClose) {
  Run(0, [](TurnEntryDialog& dialog) {
    dialog.move(123, 145);
    Press(dialog, IdCancel);
  });
  // Cancel has to remember the position just as OK does.
  ASSERT_TRUE(position.remembered);
  Run(0, [](TurnEntryDialog& dialog) {
    EXPECT_EQ(dialog.pos(), QPoint(123, 145));
    // Moves the dialog again and closes it with OK, so the next opening shows that the newer
    // position replaces the older one.
    dialog.move(60, 70);
    Type(dialog, TurnEntryRack, "");
    Press(dialog, IdOk);
  });
  Run(0, [](TurnEntryDialog& dialog) {
    EXPECT_EQ(dialog.pos(), QPoint(60, 70));
    QTest::keyClick(dialog.focusWidget(), Qt::Key_Escape);
  });
}

TEST_F(TurnEntryDialogTest, AFaultThenCancelStoresNothingAndTheNextOpeningStartsClean) {
  state.turns[0] = Turn{"KAPTERS", "", -1, -1, -1, true};
  const Turn stored = state.turns[0];
  EXPECT_EQ(Run(0, [](TurnEntryDialog& dialog) {
              Type(dialog, TurnEntryRack, "KAP");
              Type(dialog, TurnEntryWord, "KAT");
              Press(dialog, IdOk);
              EXPECT_TRUE(dialog.FaultShown());
              Press(dialog, IdCancel);
            }),
            IdCancel);
  EXPECT_EQ(state.turns[0], stored);
  // The fault text, its white background and the typed letters belong to the closed dialog. The
  // new one is filled from the stored turn, so none of them may come back.
  Run(0, [](TurnEntryDialog& dialog) {
    EXPECT_EQ(ControlText(dialog.Control(TurnEntryRack), 15), "KAPTERS");
    EXPECT_EQ(ControlText(dialog.Control(TurnEntryWord), 15), "");
    EXPECT_EQ(Message(dialog), "");
    EXPECT_FALSE(dialog.FaultShown());
    EXPECT_NE(MessageBackground(dialog), QColor(Qt::white));
  });
}

TEST_F(TurnEntryDialogTest, EnterActsAsOkAndEscAsCancel) {
  EXPECT_EQ(Run(0, [](TurnEntryDialog& dialog) {
              Type(dialog, TurnEntryRack, "abcdefg");
              // The key goes to the edit field and not to the dialog, as it would while typing.
              QTest::keyClick(dialog.Control(TurnEntryRack), Qt::Key_Return);
            }),
            IdOk);
  EXPECT_EQ(state.turns[0].rack, "ABCDEFG");
  EXPECT_EQ(Run(0, [](TurnEntryDialog& dialog) {
              // An empty rack would be accepted by OK, so if Esc acted as OK the stored rack would
              // be gone.
              Type(dialog, TurnEntryRack, "");
              QTest::keyClick(dialog.Control(TurnEntryRack), Qt::Key_Escape);
            }),
            IdCancel);
  EXPECT_EQ(state.turns[0].rack, "ABCDEFG");
}

// Supplies what the opener gets from its caller, with counters in place of the real list actions.
class OpenTurnEntryTest : public TurnEntryDialogTest {
 protected:
  TurnEntryOpener Opener(int row) {
    // The opener holds pointers into the fixture and callbacks that capture it, so it must not
    // outlive the test.
    TurnEntryOpener opener;
    opener.owner = &owner;
    opener.state = &state;
    opener.settings = &settings;
    opener.selectedTurn = &selectedTurn;
    opener.turnEntryTitle = &title;
    opener.position = &position;
    opener.selectedRow = [row] { return row; };
    opener.fillBestMoveList = [this] { ++fills; };
    opener.focusTurnList = [this] { ++focuses; };
    return opener;
  }

  // Starts at a value that no test selects, so a match proves that the opener wrote it.
  int selectedTurn = 99;
  std::string title;
  int fills = 0;
  int focuses = 0;
};

TEST_F(OpenTurnEntryTest, AStoredMoveIsLaidAndScoredByTheAnalysisThatFollows) {
  WhenDialogOpens watcher([](TemplateDialog& dialog) {
    auto& entry = static_cast<TurnEntryDialog&>(dialog);
    EXPECT_EQ(entry.windowTitle(), "Ingave van beurt 1");
    Type(entry, TurnEntryRack, "katersz");
    Type(entry, TurnEntryWord, "KATER");
    Choose(entry, 'H', 8, 'H');
    Press(entry, IdOk);
  });
  OpenTurnEntry(Opener(0));
  ASSERT_TRUE(watcher.opened());
  EXPECT_EQ(selectedTurn, 0);
  EXPECT_EQ(title, "Ingave van beurt 1");
  // The dialog stores -1 as the score, so a positive one proves that the analysis ran after it
  // closed.
  EXPECT_GT(state.turns[0].score, 0);
  EXPECT_EQ(state.totalScore, state.turns[0].score);
  EXPECT_EQ(state.board[SquareIndex(8, 8)].letter, 'K');
  // Five letters from column 8 end at column 12. The row is the first argument of SquareIndex.
  EXPECT_EQ(state.board[SquareIndex(8, 12)].letter, 'R');
  EXPECT_EQ(fills, 1);
  EXPECT_EQ(focuses, 1);
}

TEST_F(OpenTurnEntryTest, CancelChangesNothingAndNoRowOpensNothing) {
  WhenDialogOpens cancel([](TemplateDialog& dialog) { dialog.IssueCommand(IdCancel); });
  OpenTurnEntry(Opener(2));
  EXPECT_TRUE(cancel.opened());
  // The selected turn and the title change even when the entry is cancelled, but the best-move
  // list is not filled again.
  EXPECT_EQ(selectedTurn, 2);
  EXPECT_EQ(title, "Ingave van beurt 3");
  EXPECT_EQ(fills, 0);
  EXPECT_EQ(focuses, 1);

  // One value lies before the first row and the other just past the last, as rows count from 0.
  for (int row : {-1, DefaultTurnCount}) {
    // Ends a dialog that opens by mistake, so that a failure cannot leave the test waiting.
    WhenDialogOpens none([](TemplateDialog& dialog) { dialog.EndDialog(IdCancel); });
    OpenTurnEntry(Opener(row));
    EXPECT_FALSE(none.opened()) << row;
    // A row outside the game is stored as well, so a reader of selectedTurn cannot take it for a
    // valid index.
    EXPECT_EQ(selectedTurn, row);
  }
  // One for the cancelled entry and one for each of the two rejected rows.
  EXPECT_EQ(focuses, 3);
}

}  // namespace
}  // namespace rasterbok
