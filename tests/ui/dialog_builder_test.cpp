/*
 * Checks dialogs built from templates against the data they come from: template lookup, geometry,
 * focus, keys and text. Most tests find a DialogTemplate by name, build a TemplateDialog from it,
 * then reach its controls by numeric id. What the dialog reports arrives through the commandIssued
 * signal, which Record collects in a CommandLog. Tests that depend on keyboard focus show the
 * dialog and wait for its window to become active before they send keys.
 */
#include "ui/dialog_builder.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "resources/dialog_templates.h"
#include "tests/ui/dialog_test_support.h"
#include "ui/font_spec.h"

namespace rasterbok {
namespace {

// The negative row keeps rounding symmetrical: -294 / 4 is -73.5 and must give -74, where adding
// half the divisor and truncating would give -73. A zero divisor yields 0. In the last row the
// product 4294836225 does not fit an int, so the result stops at the largest int.
TEST(MulDivTest, RoundsHalvesAwayFromZero) {
  const struct {
    int a, b, c, expected;
  } cases[] = {
      {49, 6, 4, 74},     // 73.5
      {13, 13, 8, 21},    // 21.125
      {7, 13, 8, 11},     // 11.375
      {-49, 6, 4, -74},
      {5, 3, 2, 8},       // 7.5
      {1, 1, 0, 0},
      {65535, 65535, 1, 2147483647},  // clamps instead of overflowing
  };
  for (const auto& c : cases) EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST(DialogTemplatesTest, FoundByNameWithoutRegardToCaseOrByNumber) {
  for (const char* name : {"BeurtIngave", "CHECK", "CellPossibilities", "FontConfig", "LetterConfig"}) {
    EXPECT_NE(FindDialogTemplate(name), nullptr) << name;
  }
  // A failed lookup is a null pointer, so this must stop the test before the next line
  // dereferences the result.
  ASSERT_NE(FindDialogTemplate(121), nullptr);
  EXPECT_EQ(FindDialogTemplate(121)->fontFace, "MS Shell Dlg");
  EXPECT_EQ(FindDialogTemplate("nothing"), nullptr);
  EXPECT_EQ(FindDialogTemplate(""), nullptr);
  EXPECT_EQ(FindDialogTemplate(122), nullptr);

  // Every id of a template is there once; several statics share IdNone.
  for (const DialogTemplate& t : DialogTemplates()) {
    // The list starts afresh for each template, because an id has to be unique only within its own
    // dialog, where Find and Control look it up.
    std::vector<int> ids;
    for (const ControlTemplate& control : t.controls) {
      if (control.id == IdNone) continue;
      EXPECT_EQ(std::count(ids.begin(), ids.end(), control.id), 0) << t.name << " " << control.id;
      ids.push_back(control.id);
    }
  }
}

TEST(DialogTemplatesTest, TurnEntryTemplateAsListed) {
  const DialogTemplate& t = *FindDialogTemplate("beurtingave");
  EXPECT_EQ(t.caption, "Details van beurt");
  EXPECT_EQ(std::make_pair(t.width, t.height), std::make_pair(328, 126));
  EXPECT_EQ(t.fontFace, "MS Sans Serif");
  EXPECT_EQ(t.fontPoints, 8);
  std::vector<int> ids;
  for (const ControlTemplate& control : t.controls) ids.push_back(control.id);
  // The order matters as much as the ids: Tab follows it and it decides which of two overlapping
  // controls lies on top. Moving an entry changes both.
  EXPECT_EQ(ids, (std::vector<int>{1000, 1001, 1005, 1006, 1008, 1, 2, -1, -1, -1, -1, -1, 1032, 1034, 1033}));
  EXPECT_EQ(t.Find(1006)->rect, (DialogRect{49, 69, 23, 17}));
  EXPECT_EQ(t.Find(1034)->text, "&Woordenlijstcontrole overslaan");
  EXPECT_EQ(t.Find(1033)->rect, (DialogRect{202, 104, 119, 15}));
  EXPECT_TRUE(t.Find(1000)->Has(StyleAutoHorizontalScroll));
  // Without a default push button in the template, DefaultButton() is null and Enter in an edit
  // falls back on IdOk; later tests rely on both.
  for (const ControlTemplate& control : t.controls) EXPECT_NE(control.kind, ControlKind::DefaultPushButton);
}

// The template-builder check: every template, built, places its controls at its rectangles
// converted with the base units of its own font.
TEST(TemplateDialogTest, ControlsSitAtTheirRectanglesInTheFontsBaseUnits) {
  for (const DialogTemplate& t : DialogTemplates()) {
    SCOPED_TRACE(t.name.empty() ? std::to_string(t.number) : t.name);
    TemplateDialog dialog(t, nullptr);
    const QFont font = FontFromSpec(TemplateFontSpec(t));
    const QFontMetrics metrics(font);
    // Adding 26, half of the 52 letters, rounds the average to the nearest pixel: a total advance
    // of 338 (6.5 each) gives 364 / 52 = 7, while 337 gives 6.
    const int avg = (metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") + 26) / 52;
    const int height = metrics.height();
    ASSERT_GT(avg, 0);
    EXPECT_EQ(dialog.BaseUnits(), (DialogBaseUnits{avg, height}));
    // Template sizes count quarters of the average character width and eighths of the font height.
    // With base units 6 by 13, a template of 328 by 126 becomes 492 by 205 pixels (204.75
    // rounded).
    EXPECT_EQ(dialog.size(), QSize(MulDiv(t.width, avg, 4), MulDiv(t.height, height, 8)));
    EXPECT_EQ(dialog.windowTitle().toStdString(), t.caption);

    // The loop walks both lists with one index, so unequal lengths must stop the test before it
    // reads past the end of one.
    ASSERT_EQ(dialog.Controls().size(), t.controls.size());
    for (std::size_t i = 0; i < t.controls.size(); ++i) {
      const DialogRect& r = t.controls[i].rect;
      // Position and size are rounded separately, not the far edge. With an average width of 6, x
      // 49 and width 23 become 74 and 35, so the right side lies at 109, although converting 49 +
      // 23 = 72 at once would give 108.
      const QRect expected(MulDiv(r.x, avg, 4), MulDiv(r.y, height, 8), MulDiv(r.width, avg, 4), MulDiv(r.height, height, 8));
      const QRect actual = dialog.Controls()[i]->geometry();
      SCOPED_TRACE(t.controls[i].id);
      if (t.controls[i].kind == ControlKind::DropDownList) {
        // The rectangle holds the field and its list: the field keeps the font's own height.
        EXPECT_EQ(actual.topLeft(), expected.topLeft());
        EXPECT_EQ(actual.width(), expected.width());
        EXPECT_EQ(actual.height(), dialog.Controls()[i]->sizeHint().height());
      } else {
        EXPECT_EQ(actual, expected);
      }
      // Controls that share IdNone cannot be told apart by id and are compared by position only.
      if (t.controls[i].id != IdNone) {
        EXPECT_EQ(dialog.Control(t.controls[i].id), dialog.Controls()[i]);
      }
    }
  }
}

// The object names of the focused controls as Tab is pressed steps times.
std::vector<std::string> FocusWalk(int steps) {
  std::vector<std::string> names;
  for (int i = 0; i < steps; ++i) {
    // The name is taken before the key press, so the first entry is the control that already had
    // the focus. Eleven steps over nine tab stops therefore end with the first two names again.
    names.push_back(QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  return names;
}

TEST(TemplateDialogTest, TabWalksTheTabStopsInTemplateOrder) {
  TemplateDialog dialog(*FindDialogTemplate("BeurtIngave"), nullptr);
  dialog.show();
  // Key presses are sent to the application's focus widget, which is there only once the window is
  // active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  // Statics are skipped; after the last stop Tab comes back to the first.
  EXPECT_EQ(FocusWalk(11),
            (std::vector<std::string>{"control1000", "control1001", "control1005", "control1006", "control1008",
                                      "control1", "control2", "control1034", "control1033", "control1000",
                                      "control1001"}));
}

TEST(TemplateDialogTest, EarlierControlsLieOnTopAndLabelsLetClicksThrough) {
  // The message line overlaps the lower part of "&Alle controles overslaan".
  TemplateDialog entry(*FindDialogTemplate("BeurtIngave"), nullptr);
  const QRect overlap = entry.Control(1032)->geometry() & entry.Control(1033)->geometry();
  // An empty intersection has no meaningful centre, so the hit test below would prove nothing.
  ASSERT_FALSE(overlap.isEmpty());
  // 1032 comes before 1033 in the template and so lies above it, yet the hit test finds 1033: the
  // message line lets the mouse through.
  EXPECT_EQ(entry.childAt(overlap.center()), entry.Control(1033));

#ifdef _WIN32
  // The skip returns from the test here, so the checks above still count and only the part with
  // the fitted edit is left out.
  GTEST_SKIP() << "the word check's edit is fitted to a font that Qt's offscreen platform under Wine has not";
#endif
  // The word check's edit, fitted to its big font, runs under the buttons.
  TemplateDialog check(*FindDialogTemplate("Check"), nullptr);
  FitControlToFont(check, 1043, FontFromSpec(FontSpec{-49, 0, 0, 0, 700}), 15, false);
  const QRect under = check.Control(1043)->geometry() & check.Control(IdCancel)->geometry();
  ASSERT_FALSE(under.isEmpty());
  // Both controls take the mouse here, so stacking alone decides which one is found.
  EXPECT_EQ(check.childAt(under.center()), check.Control(IdCancel));
}

TEST(TemplateDialogTest, DefaultButtonIsTheTemplates) {
  TemplateDialog check(*FindDialogTemplate("Check"), nullptr);
  ASSERT_NE(check.DefaultButton(), nullptr);
  EXPECT_EQ(check.DefaultButton(), check.Control(IdOk));
  EXPECT_TRUE(check.DefaultButton()->isDefault());
  EXPECT_FALSE(check.ControlAs<QPushButton>(IdCancel)->isDefault());

  TemplateDialog entry(*FindDialogTemplate("BeurtIngave"), nullptr);
  EXPECT_EQ(entry.DefaultButton(), nullptr);
}

// Keeps the notifications in the order they were issued, so a test can compare the whole sequence;
// Clicks() narrows it to the ids of clicks, leaving out edit and focus notifications.
struct CommandLog {
  std::vector<std::pair<int, Notification>> commands;
  std::vector<int> Clicks() const {
    std::vector<int> ids;
    for (const auto& [id, notification] : commands) {
      if (notification == Notification::Clicked) ids.push_back(id);
    }
    return ids;
  }
};

// Appends to the caller's log by reference, so a test can read or clear it between steps while the
// connection stays in place.
void Record(TemplateDialog& dialog, CommandLog& log) {
  QObject::connect(&dialog, &TemplateDialog::commandIssued,
                   [&log](int id, Notification notification) { log.commands.emplace_back(id, notification); });
}

TEST(TemplateDialogTest, EnterAndEscAsTheDialogManagerSendsThem) {
  // Without a default button: Enter in an edit is IdOk, Enter on a button is that button.
  TemplateDialog entry(*FindDialogTemplate("BeurtIngave"), nullptr);
  CommandLog log;
  Record(entry, log);
  entry.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&entry));
  // The five expected clicks come in this order: Return in edit 1001 (IdOk), Return on 1034 (1034
  // itself), the keypad's Enter in 1005 (IdOk), Escape (IdCancel) and close() (IdCancel).
  QTest::keyClick(entry.Control(1001), Qt::Key_Return);
  entry.Control(1034)->setFocus();
  QTest::keyClick(entry.Control(1034), Qt::Key_Return);
  entry.Control(1005)->setFocus();
  QTest::keyClick(entry.Control(1005), Qt::Key_Enter, Qt::KeypadModifier);
  QTest::keyClick(entry.Control(1000), Qt::Key_Escape);
  entry.close();
  EXPECT_EQ(log.Clicks(), (std::vector<int>{IdOk, 1034, IdOk, IdCancel, IdCancel}));
  // Nothing ended the dialog: the close box only asked for IdCancel.
  EXPECT_TRUE(entry.isVisible());

  // With one: Enter in the edit presses it.
  TemplateDialog check(*FindDialogTemplate("Check"), nullptr);
  CommandLog checkLog;
  Record(check, checkLog);
  // The dialog does not end by itself on IdCancel, so this handler does what its owner would do.
  // It is connected after Record, and Qt calls slots in connection order, so the click is logged
  // before the dialog ends.
  QObject::connect(&check, &TemplateDialog::commandIssued, [&check](int id, Notification) {
    if (id == IdCancel) check.EndDialog(IdCancel);
  });
  check.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&check));
  QTest::keyClick(check.Control(1043), Qt::Key_Return);
  QTest::keyClick(check.Control(1043), Qt::Key_Escape);
  EXPECT_EQ(checkLog.Clicks(), (std::vector<int>{IdOk, IdCancel}));
  EXPECT_FALSE(check.isVisible());
  // The value passed to EndDialog comes back as the dialog's result.
  EXPECT_EQ(check.result(), IdCancel);
}

TEST(TemplateDialogTest, EditsReportChangesAndFocus) {
  TemplateDialog dialog(*FindDialogTemplate("Check"), nullptr);
  CommandLog log;
  Record(dialog, log);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  dialog.Control(1043)->setFocus();
  // Showing the dialog and moving the focus may already have issued notifications; clearing them
  // leaves just those of the typing and the focus change below.
  log.commands.clear();
  QTest::keyClicks(dialog.Control(1043), "ab");
  dialog.Control(IdOk)->setFocus();
  // One Changed for each letter typed, then KillFocus as the focus moves to the OK button, which
  // adds no entry of its own.
  EXPECT_EQ(log.commands, (std::vector<std::pair<int, Notification>>{{1043, Notification::Changed},
                                                                      {1043, Notification::Changed},
                                                                      {1043, Notification::KillFocus}}));
}

TEST(FitControlToFontTest, KeepsTheCornerAndSizesForTheFont) {
  TemplateDialog dialog(*FindDialogTemplate("BeurtIngave"), nullptr);
  const QFont font = FontFromSpec(DefaultGuiFont());
  const QFontMetrics metrics(font);
  const QPoint rackCorner = dialog.Control(1000)->pos();
  // The width is seven times the font's widest character, the height one and a half lines in whole
  // pixels: a font height of 13 gives 39 / 2 = 19.
  FitControlToFont(dialog, 1000, font, 7, false);
  EXPECT_EQ(dialog.Control(1000)->geometry(),
            QRect(rackCorner, QSize(metrics.maxWidth() * 7, (metrics.height() * 3) / 2)));
  EXPECT_EQ(dialog.Control(1000)->font(), font);

  // Tall: the drop-down list gets room for 20 lines, of which the field takes its own height.
  auto* rows = dialog.ControlAs<QComboBox>(1006);
  const QPoint rowsCorner = rows->pos();
  FitControlToFont(dialog, 1006, font, 4, true);
  EXPECT_EQ(rows->pos(), rowsCorner);
  EXPECT_EQ(rows->width(), metrics.maxWidth() * 4);
  EXPECT_EQ(rows->height(), rows->sizeHint().height());
  // The field's own height comes off the 20 lines and only whole lines count: with a line of 13
  // and a field of 22 pixels, (260 - 22) / 13 gives 18. The lower bound of 15 below holds as long
  // as the field is no taller than five lines.
  EXPECT_EQ(rows->maxVisibleItems(), (metrics.height() * 20 - rows->height()) / metrics.height());
  EXPECT_GE(rows->maxVisibleItems(), 15);

  FitControlToFont(dialog, 4711, font, 4, true);  // no such control: nothing happens
}

TEST(LimitTextTest, StopsTypingButKeepsLongerTextOfTheProgram) {
  TemplateDialog dialog(*FindDialogTemplate("BeurtIngave"), nullptr);
  auto* rack = dialog.ControlAs<QLineEdit>(1000);
  LimitText(rack, 7);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  rack->setFocus();
  QTest::keyClicks(rack, "ABCDEFGHIJ");
  EXPECT_EQ(rack->text(), "ABCDEFG");

  // The limit of 7 binds typing only: nine characters set by the program stay whole, and
  // ControlText returns them because its own maximum here is 15.
  SetControlText(rack, "ABCDEFGHI");
  EXPECT_EQ(ControlText(rack, 15), "ABCDEFGHI");
  rack->end(false);
  QTest::keyClicks(rack, "X");
  EXPECT_EQ(rack->text(), "ABCDEFGHI");
  // Backspace leaves eight characters, still over the limit, so both X and Y are refused. Room for
  // typing would come only below seven.
  QTest::keyClick(rack, Qt::Key_Backspace);
  QTest::keyClicks(rack, "XY");
  EXPECT_EQ(rack->text(), "ABCDEFGH");
  // The second argument cuts the returned text, not the text in the edit.
  EXPECT_EQ(ControlText(rack, 5), "ABCDE");
}

TEST(LimitTextTest, DigitsOnlyEditsRefuseOtherCharacters) {
  TemplateDialog dialog(*FindDialogTemplate("FontConfig"), nullptr);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  auto* loops = dialog.ControlAs<QLineEdit>(1027);
  auto* duration = dialog.ControlAs<QLineEdit>(1059);
  loops->setFocus();
  QTest::keyClicks(loops, "1a2-3");
  EXPECT_EQ(loops->text(), "123");
  // The counterpart without the digits-only style: the same kind of typing keeps its letter, so
  // the filter belongs to the control and not to edits in general.
  duration->setFocus();
  QTest::keyClicks(duration, "1a2");
  EXPECT_EQ(duration->text(), "1a2");
}

TEST(AddStringTest, SortedListsInsertInOrderIgnoringCaseOthersAppend) {
  TemplateDialog settings(*FindDialogTemplate("FontConfig"), nullptr);
  auto* blanks = settings.ControlAs<QComboBox>(1031);
  EXPECT_EQ(AddString(blanks, "+"), 0);
  // AddString returns the index where the text landed. An asterisk sorts before a plus sign, so
  // the second call also gives 0 and pushes the first entry down.
  EXPECT_EQ(AddString(blanks, "*"), 0);
  EXPECT_EQ(blanks->itemText(0), "*");
  EXPECT_EQ(blanks->itemText(1), "+");

  TemplateDialog possibilities(*FindDialogTemplate("CellPossibilities"), nullptr);
  auto* list = possibilities.ControlAs<QListWidget>(1030);
  // "ab" tells the two orders apart: compared by character code, lower case would come after
  // "ZOEN", but ignoring case it falls between "AAP" and "KAT".
  for (const char* text : {"ZOEN", "ab", "AAP", "KAT"}) AddString(list, text);
  std::vector<std::string> items;
  for (int i = 0; i < list->count(); ++i) items.push_back(list->item(i)->text().toStdString());
  EXPECT_EQ(items, (std::vector<std::string>{"AAP", "ab", "KAT", "ZOEN"}));

  TemplateDialog entry(*FindDialogTemplate("BeurtIngave"), nullptr);
  auto* directions = entry.ControlAs<QComboBox>(1008);
  AddString(directions, "V");
  AddString(directions, "H");
  // This list is not sorted: V stays first because it was added first, where sorting would have
  // put H before it.
  EXPECT_EQ(directions->itemText(0), "V");
}

TEST(ControlTextTest, AnsiTextsCrossTheBoundary) {
  TemplateDialog dialog(*FindDialogTemplate("Check"), nullptr);
  // Byte E9 becomes é and byte 80 the euro sign, as in Windows-1252; Latin-1 would make a control
  // character of 80. Reading the text back must give the same six bytes.
  SetControlText(dialog.Control(1043), "caf\xE9 \x80");
  EXPECT_EQ(dialog.ControlAs<QLineEdit>(1043)->text(), QString::fromUtf8("caf\u00e9 \u20ac"));
  EXPECT_EQ(ControlText(dialog.Control(1043), 15), "caf\xE9 \x80");
}

}  // namespace
}  // namespace rasterbok
