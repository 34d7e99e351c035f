/*
 * Drives the settings dialog through its controls and commands, and checks the effect on the
 * objects it was opened over. Two free functions are tested alone first: one reads a number field,
 * the other moves a text offset by a button's id. The other tests share a fixture whose settings,
 * game state, interface state and recording platform are handed to each dialog by pointer, so a
 * test reads the result straight from those objects. Some controls act at once (offsets, letter
 * values, fonts, letter table), while fields and tick boxes wait for the save button. Nested
 * dialogs need their handler set up before the command that opens them.
 */
#include "ui/settings_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <limits>

#include "engine/analysis.h"
#include "files/settings_file.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/dialog_test_support.h"
#include "tests/ui/window_fixture.h"
#include "ui/help_window.h"
#include "ui/letter_table_dialog.h"
#include "ui/turn_list.h"

namespace rasterbok {
namespace {

using testing::WhenDialogOpens;

// No value means "leave the setting alone" and comes from a wholly empty text. A text without
// leading digits, even a single space, gives 0 instead. Leading blanks and a sign are accepted and
// reading stops at the first other character, so "12 34" gives 12. Numbers too large for 32 bits
// stop at the nearest limit rather than wrapping round.
TEST(NumberFieldTest, EmptyKeepsTheValueElseTheLeadingDigitsCount) {
  const std::vector<std::pair<std::string, std::optional<std::int32_t>>> cases = {
      {"", std::nullopt}, {"90", 90},     {"0", 0},        {"007", 7},  {"  12abc", 12},
      {"-5", -5},         {"+7", 7},      {"abc", 0},      {" ", 0},    {"12 34", 12},
      {"99999999999", std::numeric_limits<std::int32_t>::max()},
      {"-99999999999", std::numeric_limits<std::int32_t>::min()},
  };
  // The quotes in the failure message make the empty and the blank text tell apart.
  for (const auto& [text, value] : cases) EXPECT_EQ(NumberFieldValue(text), value) << '"' << text << '"';
}

// Each case ties a control id to one offset, through a pointer to member, and to a step on one
// axis. The x steps are negative for left, the y steps negative for up.
TEST(PositionButtonTest, EachButtonMovesItsOffsetByAHundredth) {
  struct Case {
    int id;
    TextOffset Settings::*offset;
    double dx;
    double dy;
  };
  const std::vector<Case> cases = {
      {1022, &Settings::coordinateOffset, -0.01, 0}, {1023, &Settings::coordinateOffset, 0.01, 0},
      {1024, &Settings::coordinateOffset, 0, -0.01}, {1025, &Settings::coordinateOffset, 0, 0.01},
      {1013, &Settings::wordOffset, -0.01, 0},       {1014, &Settings::wordOffset, 0.01, 0},
      {1015, &Settings::wordOffset, 0, -0.01},       {1016, &Settings::wordOffset, 0, 0.01},
      {1017, &Settings::letterValueOffset, -0.01, 0}, {1018, &Settings::letterValueOffset, 0.01, 0},
      {1019, &Settings::letterValueOffset, 0, -0.01}, {1020, &Settings::letterValueOffset, 0, 0.01},
  };
  for (const Case& test : cases) {
    // Fresh settings for each id keep the steps from adding up, and the copy makes the check
    // independent of the default offsets.
    Settings settings;
    const Settings before = settings;
    ASSERT_TRUE(ApplyPositionButton(settings, test.id)) << test.id;
    EXPECT_DOUBLE_EQ((settings.*test.offset).x, (before.*test.offset).x + test.dx) << test.id;
    EXPECT_DOUBLE_EQ((settings.*test.offset).y, (before.*test.offset).y + test.dy) << test.id;
    // A button must leave the two other offsets exactly as they were, which catches an id tied to
    // the wrong text.
    for (auto other : {&Settings::coordinateOffset, &Settings::wordOffset, &Settings::letterValueOffset}) {
      if (other != test.offset) {
        EXPECT_EQ(settings.*other, before.*other) << test.id;
      }
    }
  }
  Settings settings;
  // 1021 lies between the ids of two groups and belongs to neither, so it is refused by returning
  // false.
  EXPECT_FALSE(ApplyPositionButton(settings, 1021));
}

// The main window over a small game with turn 1 laid (PEES from H8, which scores 14 with the
// Nieuw values and 12 with the Oud ones), the settings file and sounds in a fresh folder.
class SettingsDialogTest : public WindowTest {
 protected:
  // Both folder settings point at the temporary folder, so the settings file and the sound file of
  // these tests are looked for there. The word is put in turns[0], which is row 0 of the turn
  // list, and the refresh gives it the score the tests start from.
  SettingsDialogTest() {
    ui_.programFolder = folder_.Path();
    ui_.settingsEnvironment.programFolder = folder_.Path();
    Turn& first = state_.turns[0];
    first.rack = "PEESKAA";
    first.word = "PEES";
    first.row = 8;
    first.column = 8;
    first.horizontal = true;
    StandardRefresh(state_, settings_);
    Window();
    StandardRefresh(state_, settings_);
  }

  // Hands out addresses of the fixture's own objects, so a second dialog in the same test starts
  // from what the first one left behind.
  SettingsDialogContext Context() { return {&Window(), &state_, &settings_, &ui_, &platform_, &Window().Help()}; }
  std::filesystem::path SettingsFile() const { return folder_ / SettingsFileName; }
  // Reads the score as the list shows it, in column 5, so a test can tell a recomputed score from
  // a list that was not redrawn.
  std::string TurnScore(int row) { return Window().TurnList()->CellText(row, 5); }

  TempFolder folder_;
};

// The settings are changed before the dialog is built, because the fields are filled from them at
// that point. The letter value box shows the opposite of its setting: hideLetterValues true gives
// an unticked box.
TEST_F(SettingsDialogTest, OpensWithTheSettingsInItsFields) {
  settings_.hideLetterValues = true;
  settings_.qNeedsU = true;
  settings_.blankSymbol = '+';
  settings_.thinkTime = 240;
  settings_.signalFrequency = 880;
  SettingsDialog dialog(Context());
  EXPECT_EQ(dialog.windowTitle(), "Instellingen");
  EXPECT_FALSE(dialog.ControlAs<QCheckBox>(SettingsShowLetterValues)->isChecked());
  EXPECT_TRUE(dialog.ControlAs<QCheckBox>(SettingsQNeedsU)->isChecked());
  EXPECT_TRUE(dialog.ControlAs<QCheckBox>(SettingsReplaceFirstBlank)->isChecked());
  EXPECT_FALSE(dialog.ControlAs<QCheckBox>(SettingsLimitBlanks)->isChecked());
  auto* blank = dialog.ControlAs<QComboBox>(SettingsBlankSymbol);
  ASSERT_EQ(blank->count(), 2);
  EXPECT_EQ(blank->itemText(0), "*");
  EXPECT_EQ(blank->itemText(1), "+");
  EXPECT_EQ(blank->currentIndex(), 1);
  // Id, expected text and maximum length. Three characters limit the think time to 999, four limit
  // the others to 9999. The signal duration is not set here and shows as an empty field, which a
  // save would read as "keep the value".
  const std::vector<std::tuple<int, const char*, int>> fields = {
      {SettingsOptimisationLoops, "1", 4}, {SettingsThinkTime, "240", 3},
      {SettingsSignalDuration, "", 4},      {SettingsSignalFrequency, "880", 4}};
  for (const auto& [id, text, limit] : fields) {
    auto* edit = dialog.ControlAs<QLineEdit>(id);
    EXPECT_EQ(edit->text(), text) << id;
    EXPECT_EQ(edit->maxLength(), limit) << id;
  }
}

TEST_F(SettingsDialogTest, PositionButtonsActAtOnceAndTemporaryKeepsThemWithoutSaving) {
  const TextOffset before = settings_.wordOffset;
  SettingsDialog dialog(Context());
  // Each click writes to the settings directly, without waiting for a closing button: three steps
  // of 0.01 make 0.03.
  for (int i = 0; i < 3; ++i) dialog.ControlAs<QPushButton>(SettingsWordRight)->click();
  // The tolerance is needed because 0.01 has no exact binary form and repeated adding rounds; y is
  // not touched and can be compared exactly.
  EXPECT_NEAR(settings_.wordOffset.x, before.x + 0.03, 1e-12);
  EXPECT_EQ(settings_.wordOffset.y, before.y);

  // A ticked box is not taken over by "TIJDELIJK".
  dialog.ControlAs<QCheckBox>(SettingsQNeedsU)->click();
  EXPECT_TRUE(dialog.ControlAs<QCheckBox>(SettingsQNeedsU)->isChecked());
  EXPECT_FALSE(settings_.qNeedsU);
  dialog.ControlAs<QLineEdit>(SettingsThinkTime)->setText("90");
  dialog.ControlAs<QPushButton>(SettingsTemporary)->click();
  // The dialog's result is the id of the button that closed it.
  EXPECT_EQ(dialog.result(), SettingsTemporary);
  EXPECT_FALSE(settings_.qNeedsU);
  // The typed 90 is dropped and the old 180 stays, while the moved offset below survives.
  EXPECT_EQ(settings_.thinkTime, 180);
  EXPECT_NEAR(settings_.wordOffset.x, before.x + 0.03, 1e-12);
  // The folder started empty, so a file here would mean that a position button or this way of
  // closing had saved.
  EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
}

// Box and setting are each other's opposite, so both are checked after each click; no closing
// button is pressed.
TEST_F(SettingsDialogTest, ShowLetterValuesFlipsAtOnce) {
  SettingsDialog dialog(Context());
  auto* box = dialog.ControlAs<QCheckBox>(SettingsShowLetterValues);
  box->click();
  EXPECT_TRUE(settings_.hideLetterValues);
  EXPECT_FALSE(box->isChecked());
  box->click();
  EXPECT_FALSE(settings_.hideLetterValues);
  EXPECT_TRUE(box->isChecked());
}

TEST_F(SettingsDialogTest, SaveTakesTheFieldsOverAndWritesAFileTheLoaderReadsBack) {
  SettingsDialog dialog(Context());
  dialog.ControlAs<QLineEdit>(SettingsThinkTime)->clear();  // an empty field keeps its value
  dialog.ControlAs<QLineEdit>(SettingsOptimisationLoops)->setText("25");
  // Index 1 is the "+" entry, after "*" at index 0.
  dialog.ControlAs<QComboBox>(SettingsBlankSymbol)->setCurrentIndex(1);
  dialog.ControlAs<QCheckBox>(SettingsAlphabeticDraw)->click();
  dialog.ControlAs<QCheckBox>(SettingsQNeedsU)->click();
  dialog.ControlAs<QCheckBox>(SettingsReplaceFirstBlank)->click();
  // This box and the position button after it have already changed the settings before the save;
  // the reloaded file must hold them together with the fields taken over by the save.
  dialog.ControlAs<QCheckBox>(SettingsShowLetterValues)->click();
  dialog.ControlAs<QPushButton>(SettingsValueDown)->click();
  dialog.ControlAs<QLineEdit>(SettingsSignalDuration)->setText("abc");
  dialog.ControlAs<QPushButton>(SettingsSave)->click();

  EXPECT_EQ(dialog.result(), SettingsSave);
  EXPECT_EQ(settings_.thinkTime, 180);
  EXPECT_EQ(settings_.optimisationLoops, 25);
  EXPECT_EQ(settings_.blankSymbol, '+');
  EXPECT_TRUE(settings_.alphabeticDraw);
  EXPECT_TRUE(settings_.qNeedsU);
  EXPECT_FALSE(settings_.replaceFirstBlank);
  EXPECT_EQ(settings_.signalDuration, 0);  // no leading digits
  // A duration of 0 keeps the save silent: neither a tone nor a system sound stands in for it.
  EXPECT_TRUE(platform_.tones.empty());
  EXPECT_EQ(platform_.beeps, std::vector<SystemSound>{});

  ASSERT_TRUE(std::filesystem::exists(SettingsFile()));
  Settings loaded;
  LetterTable letters;
  // Loading into fresh objects shows what the file itself holds, including the letter table, which
  // is compared with the game's own.
  ASSERT_TRUE(LoadSettings(loaded, letters, ui_.settingsEnvironment));
  EXPECT_EQ(loaded.blankSymbol, '+');
  EXPECT_TRUE(loaded.alphabeticDraw);
  EXPECT_TRUE(loaded.hideLetterValues);
  EXPECT_EQ(loaded.letterValueOffset, settings_.letterValueOffset);
  EXPECT_EQ(loaded.wordFont, settings_.wordFont);
  EXPECT_EQ(letters, state_.letterTable);

  // With "90" the think time becomes 90.
  SettingsDialog again(Context());
  again.ControlAs<QLineEdit>(SettingsThinkTime)->setText("90");
  again.ControlAs<QPushButton>(SettingsSave)->click();
  EXPECT_EQ(settings_.thinkTime, 90);
}

TEST_F(SettingsDialogTest, SaveSoundsTheNewBeepOnceBeforeClosing) {
  SettingsDialog dialog(Context());
  dialog.ControlAs<QLineEdit>(SettingsSignalFrequency)->setText("880");
  dialog.ControlAs<QLineEdit>(SettingsSignalDuration)->setText("300");
  dialog.ControlAs<QPushButton>(SettingsSave)->click();
  // Recorded as frequency, then duration; exactly one entry means the signal sounded once, with
  // the values just typed.
  EXPECT_EQ(platform_.tones, (std::vector<std::pair<int, int>>{{880, 300}}));
  EXPECT_TRUE(platform_.playedFiles.empty());
  Settings loaded;
  LetterTable letters;
  ASSERT_TRUE(LoadSettings(loaded, letters, ui_.settingsEnvironment));
  EXPECT_EQ(loaded.signalFrequency, 880);
  EXPECT_EQ(loaded.signalDuration, 300);

  // With the sound file present, the file is played instead.
  folder_.Write("asterisk.wav", "RIFF");
  SettingsDialog again(Context());
  again.ControlAs<QPushButton>(SettingsSave)->click();
  // Still the one tone of the first save, so the file replaced the tone instead of sounding along
  // with it.
  EXPECT_EQ(platform_.tones.size(), 1u);
  EXPECT_EQ(platform_.playedFiles, std::vector<std::filesystem::path>{folder_ / "asterisk.wav"});

  // With either value 0, nothing sounds.
  platform_.playedFiles.clear();
  SettingsDialog silent(Context());
  silent.ControlAs<QLineEdit>(SettingsSignalDuration)->setText("0");
  silent.ControlAs<QPushButton>(SettingsSave)->click();
  EXPECT_TRUE(platform_.playedFiles.empty());
  EXPECT_EQ(platform_.tones.size(), 1u);
}

TEST_F(SettingsDialogTest, FontButtonsReplaceTheFontAndItsControlsFollow) {
  Paint();  // laid out at 1200 × 800
  SettingsDialog dialog(Context());
  QFont chosenFont(QStringLiteral("DejaVu Serif"));
  chosenFont.setPixelSize(30);
  chosenFont.setBold(true);
  std::vector<QFont> offered;
  bool cancel = false;
  // Stands in for the font dialog. It records the font it was offered, and reads cancel by
  // reference, so the test can switch to cancelling later on; no value means cancelled.
  dialog.chooseFont = [&](const QFont& current, QWidget* owner) -> std::optional<QFont> {
    offered.push_back(current);
    EXPECT_EQ(owner, &Window());
    if (cancel) return std::nullopt;
    return chosenFont;
  };

  const FontSpec oldWord = settings_.wordFont;
  dialog.IssueCommand(SettingsWordFont);
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_EQ(offered[0].pixelSize(), FontFromSpec(oldWord).pixelSize());
  // The stored height is negative because in a Windows font description that sign means character
  // height, here 30 pixels; bold is weight 700.
  EXPECT_EQ(settings_.wordFont.lfHeight, -30);
  EXPECT_EQ(settings_.wordFont.lfWeight, 700);
  EXPECT_EQ(FaceName(settings_.wordFont), "DejaVu Serif");
  EXPECT_EQ(Window().TotalField()->font().pixelSize(), 30);

  // Counted after the word font change, so that the bag font and the turn list font can each be
  // seen to cause exactly one new layout.
  const int layouts = Window().LayoutCount();
  dialog.IssueCommand(SettingsBagFont);
  EXPECT_EQ(settings_.bagFont.lfHeight, -30);
  // The line height is stored apart from the font and has to follow it, or the larger text would
  // not fit its line.
  EXPECT_EQ(settings_.bagLineHeight, 45);
  EXPECT_EQ(Window().BagLine()->font().pixelSize(), 30);
  EXPECT_EQ(Window().LayoutCount(), layouts + 1);

  dialog.IssueCommand(SettingsTurnListFont);
  EXPECT_EQ(settings_.turnListFont.lfHeight, -30);
  EXPECT_EQ(Window().BestMoveList()->font().pixelSize(), 30);
  EXPECT_EQ(Window().LayoutCount(), layouts + 2);

  // Cancelling the font dialog leaves the font as it was.
  cancel = true;
  const FontSpec coordinates = settings_.coordinateFont;
  dialog.IssueCommand(SettingsCoordinateFont);
  // Also cancelled; the same command is repeated below with a chosen font to show that it still
  // works afterwards.
  dialog.IssueCommand(SettingsLetterValueFont);
  EXPECT_EQ(settings_.coordinateFont, coordinates);
  cancel = false;
  dialog.IssueCommand(SettingsLetterValueFont);
  EXPECT_EQ(settings_.letterValueFont.lfHeight, -30);
}

TEST_F(SettingsDialogTest, LetterTableCancelRestoresAndOkKeepsWithTheScoresRecomputed) {
  SettingsDialog dialog(Context());
  EXPECT_EQ(TurnScore(0), "14");
  // Set up before the command, since the table dialog opens and closes within that call and the
  // results are read right after it.
  WhenDialogOpens oudThenCancel([](TemplateDialog& table) {
    EXPECT_EQ(table.windowTitle(), "Dialog");
    table.ControlAs<QPushButton>(LetterTableOud)->click();
    auto* list = table.ControlAs<QTableWidget>(LetterTableList);
    EXPECT_EQ(list->item(19, 1)->text(), "3");  // S: 3 tiles of 1 point in the Oud set
    EXPECT_EQ(list->item(19, 2)->text(), "1");
    table.ControlAs<QPushButton>(IdCancel)->click();
  });
  dialog.IssueCommand(SettingsLetterTable);
  // Without this check a dialog that did not open would skip the expectations inside the handler
  // unnoticed.
  EXPECT_TRUE(oudThenCancel.opened());
  EXPECT_EQ(state_.letterTable, LetterPresetTable(LetterPreset::Nieuw));
  EXPECT_EQ(TurnScore(0), "14");

  WhenDialogOpens oudThenOk([](TemplateDialog& table) {
    table.ControlAs<QPushButton>(LetterTableOud)->click();
    table.ControlAs<QPushButton>(IdOk)->click();
  });
  dialog.IssueCommand(SettingsLetterTable);
  EXPECT_TRUE(oudThenOk.opened());
  EXPECT_EQ(state_.letterTable, LetterPresetTable(LetterPreset::Oud));
  // The score is checked in the game state and in the list, so both the recomputing and the
  // redrawing are covered.
  EXPECT_EQ(state_.turns[0].score, 12);
  EXPECT_EQ(TurnScore(0), "12");
}

TEST_F(SettingsDialogTest, HelpButtonAndF1OpenTheSettingsHelpWhichTheMainHelpKeyKeeps) {
  SettingsDialog dialog(Context());
  dialog.ControlAs<QPushButton>(SettingsHelp)->click();
  HelpWindow* help = Window().Help().Window();
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(Window().Help().TextId(), SettingsHelpTextId);
  EXPECT_EQ(help->Text(), LoadHelpResource(SettingsHelpTextId));
  help->close();
  // Closing leaves the deletion as a posted event, and no event loop is running here to handle it.
  // Sending it by hand makes the window really go, so that F1 below has to open a new one.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(Window().Help().Window(), nullptr);

  // The key goes to an edit field rather than to the dialog, because that is where the focus is
  // while someone types.
  QTest::keyClick(dialog.Control(SettingsThinkTime), Qt::Key_F1);
  help = Window().Help().Window();
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->Text(), LoadHelpResource(SettingsHelpTextId));
  Window().Command(CommandHelp, false);  // F1 in the main window
  // The same window and the same text: the main window's help command must not replace the
  // settings help that is already open.
  EXPECT_EQ(Window().Help().Window(), help);
  EXPECT_EQ(help->Text(), LoadHelpResource(SettingsHelpTextId));
}

TEST_F(SettingsDialogTest, F2RunsTheDialogAndF9StillPrintsTheHelpWindowMeanwhile) {
  const std::filesystem::path pdf = folder_ / "help.pdf";
  // Replaces the printer choice with a PDF file in the temporary folder, so the test needs no
  // printer and can check for the output.
  Window().Help().choosePrinter = [pdf](QPrinter& printer, QWidget*) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    return PrinterChoice::Chosen;
  };
  Window().show();
  Window().Command(CommandHelp, false);
  HelpWindow* help = Window().Help().Window();
  ASSERT_NE(help, nullptr);
  WhenDialogOpens act([&](TemplateDialog& dialog) {
    EXPECT_EQ(dialog.windowTitle(), "Instellingen");
    // Window modality blocks the dialog's parent windows but not unrelated ones, which is what
    // leaves the help window able to receive F9.
    EXPECT_EQ(dialog.windowModality(), Qt::WindowModal);
    QTest::keyClick(help, Qt::Key_F9);
    QCoreApplication::processEvents();
    // Closes the dialog from within the handler; the settings command below does not return before
    // that.
    dialog.ControlAs<QPushButton>(SettingsTemporary)->click();
  });
  Window().Command(CommandSettings, false);
  EXPECT_TRUE(act.opened());
  EXPECT_TRUE(std::filesystem::exists(pdf));
}

}  // namespace
}  // namespace rasterbok
