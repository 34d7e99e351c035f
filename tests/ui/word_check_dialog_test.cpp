/*
 * Tests the word check at two levels. The first tests call the functions that look up a word and
 * choose the answer's text, tones, background and font; the others open the dialog, type into it
 * and read back its result, its controls and the pixels it paints. All of them share one small
 * word list, and a scripted platform records the tones. The background stays coloured only until
 * the next keystroke, so a test has to read it straight after the check.
 */
#include "ui/word_check_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "tests/support/scripted_platform.h"
#include "tests/support/wordlists.h"
#include "tests/ui/dialog_test_support.h"
#include "ui/font_spec.h"

namespace rasterbok {
namespace {

using testing::PixelAt;
using testing::Render;

// The static pointer keeps the list alive for the whole run. The dialog is given *Words(), a plain
// reference, and the pointer returned here is gone at the end of that statement.
std::shared_ptr<const WordList> Words() {
  static const std::shared_ptr<const WordList> list = MakeWordList({"kat", "kater", "qat", "zoen"});
  return list;
}

// KA is only the beginning of kat and KATTEN runs on past it, so neither a prefix nor a longer
// word may pass. An empty word gives None, which is no answer at all, rather than NotInList.
TEST(WordCheckLogicTest, LettersAreLookedUpWhateverTheirCase) {
  EXPECT_EQ(CheckWord(*Words(), "KAT"), CheckResult::InList);
  EXPECT_EQ(CheckWord(*Words(), "kat"), CheckResult::InList);
  EXPECT_EQ(CheckWord(*Words(), "kAtEr"), CheckResult::InList);
  EXPECT_EQ(CheckWord(*Words(), "KA"), CheckResult::NotInList);
  EXPECT_EQ(CheckWord(*Words(), "KATTEN"), CheckResult::NotInList);
  EXPECT_EQ(CheckWord(*Words(), ""), CheckResult::None);
  // '1' has the letter code of Q and '!' that of A: neither passes for a letter.
  EXPECT_EQ(CheckWord(*Words(), "1AT"), CheckResult::NotInList);
  // By their low five bits '!' (33) and A (65) both give 1, so K!T would be found as KAT, just as
  // 1AT would be found as QAT.
  EXPECT_EQ(CheckWord(*Words(), "K!T"), CheckResult::NotInList);
  // A blank at the end is not trimmed away; it makes the word unknown.
  EXPECT_EQ(CheckWord(*Words(), "KAT "), CheckResult::NotInList);
}

TEST(WordCheckLogicTest, AnswersTonesAndBackgrounds) {
  EXPECT_EQ(AnswerText(CheckResult::InList), "Woord staat in de woordenlijst");
  EXPECT_EQ(AnswerText(CheckResult::NotInList), "Woord staat NIET in de woordenlijst");
  // Both answers use 550 and 1000 as first values, in opposite order, while the second values stay
  // 500 and then 1000.
  EXPECT_EQ(AnswerTones(CheckResult::InList), (std::array<Tone, 2>{Tone{550, 500}, Tone{1000, 1000}}));
  EXPECT_EQ(AnswerTones(CheckResult::NotInList), (std::array<Tone, 2>{Tone{1000, 500}, Tone{550, 1000}}));

  // Options without colours fall back on green for a found word and red for one that is not. None
  // has no colour, with or without options, and leaves the dialog its default background.
  const WordCheckOptions plain;
  EXPECT_EQ(WordCheckBackground(CheckResult::None, plain), std::nullopt);
  EXPECT_EQ(WordCheckBackground(CheckResult::InList, plain), (Rgb{144, 255, 144}));
  EXPECT_EQ(WordCheckBackground(CheckResult::NotInList, plain), (Rgb{255, 0, 0}));
  WordCheckOptions coloured;
  coloured.notFoundColour = Rgb{0, 0, 255};
  coloured.foundColour = Rgb{255, 255, 0};
  EXPECT_EQ(WordCheckBackground(CheckResult::None, coloured), std::nullopt);
  EXPECT_EQ(WordCheckBackground(CheckResult::InList, coloured), (Rgb{255, 255, 0}));
  EXPECT_EQ(WordCheckBackground(CheckResult::NotInList, coloured), (Rgb{0, 0, 255}));
}

TEST(WordCheckLogicTest, TheBigFont) {
  const FontSpec font = WordCheckFontSpec();
  // The product is -49.5, so rounding down or away from zero would give -50.
  EXPECT_EQ(font.lfHeight, -49);  // -11 × 4.5, truncated toward zero
  EXPECT_EQ(font.lfWidth, 0);
  EXPECT_EQ(font.lfWeight, 700);
  EXPECT_EQ(FaceName(font), "MS Shell Dlg");
}

class WordCheckDialogTest : public ::testing::Test {
 protected:
  // Each test holds the dialog in a local variable, so it is destroyed before the fixture's
  // platform, which it was given.
  std::unique_ptr<WordCheckDialog> Open(WordCheckOptions options = {}) {
    auto dialog = std::make_unique<WordCheckDialog>(nullptr, *Words(), std::move(options), platform);
    dialog->show();
    // An ASSERT cannot stand here, since it returns without a value and this function has to
    // return the dialog.
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    QApplication::processEvents();
    return dialog;
  }
  static QLineEdit* Edit(WordCheckDialog& dialog) { return dialog.ControlAs<QLineEdit>(WordCheckEdit); }
  // Clears the edit first, since keyClicks would add the new word to the one left by the last
  // check. Return then starts the check.
  static void CheckTyped(WordCheckDialog& dialog, const char* word) {
    Edit(dialog)->clear();
    QTest::keyClicks(Edit(dialog), word);
    QTest::keyClick(Edit(dialog), Qt::Key_Return);
  }
  // The dialog's own background, left of the answer line.
  static QColor Background(WordCheckDialog& dialog) { return PixelAt(Render(dialog), QPoint(3, dialog.height() - 4)); }
  // The answer line beyond its text.
  static QColor AnswerBackground(WordCheckDialog& dialog) {
    const QRect line = dialog.Control(WordCheckAnswer)->geometry();
    return PixelAt(Render(dialog), QPoint(line.right() - 3, line.center().y()));
  }
  static std::string Answer(WordCheckDialog& dialog) { return ControlText(dialog.Control(WordCheckAnswer), 100); }

  ScriptedPlatform platform;
};

TEST_F(WordCheckDialogTest, TheThreeBackgroundsWithoutAColourFile) {
  auto dialog = Open();
  EXPECT_EQ(dialog->windowTitle(), "Check woord");
  // The default background depends on the style and palette, so it is measured before the first
  // check instead of being written as a fixed colour.
  const QColor normal = Background(*dialog);
  EXPECT_EQ(AnswerBackground(*dialog), normal);

  CheckTyped(*dialog, "kater");
  EXPECT_EQ(dialog->Result(), CheckResult::InList);
  EXPECT_EQ(Answer(*dialog), "Woord staat in de woordenlijst");
  EXPECT_EQ(Background(*dialog), QColor(144, 255, 144));
  // The colour is for the dialog around the answer line; the line itself turns white once it holds
  // an answer.
  EXPECT_EQ(AnswerBackground(*dialog), QColor(Qt::white));
  EXPECT_TRUE(dialog->isVisible());  // open for the next word

  CheckTyped(*dialog, "katter");
  EXPECT_EQ(Answer(*dialog), "Woord staat NIET in de woordenlijst");
  EXPECT_EQ(Background(*dialog), QColor(255, 0, 0));
  EXPECT_EQ(AnswerBackground(*dialog), QColor(Qt::white));

  // Any keystroke in the edit brings the default back before the next check.
  QTest::keyClick(Edit(*dialog), Qt::Key_Backspace);
  EXPECT_EQ(dialog->Result(), CheckResult::None);
  EXPECT_EQ(Background(*dialog), normal);
  // Two words were checked by now, and without checkSound neither may sound.
  EXPECT_TRUE(platform.tones.empty());
}

TEST_F(WordCheckDialogTest, TheColoursOfTheColourFile) {
  WordCheckOptions options;
  options.notFoundColour = Rgb{0, 0, 255};
  options.foundColour = Rgb{255, 255, 0};
  auto dialog = Open(options);
  const QColor normal = Background(*dialog);
  CheckTyped(*dialog, "zoen");
  EXPECT_EQ(Background(*dialog), QColor(255, 255, 0));
  // Typed without clearing, so the edit now holds "zoens", which is not in the list: the key
  // restores the default and the Return after it gives the colour for a word not found.
  QTest::keyClicks(Edit(*dialog), "s");
  EXPECT_EQ(Background(*dialog), normal);
  QTest::keyClick(Edit(*dialog), Qt::Key_Return);
  EXPECT_EQ(Background(*dialog), QColor(0, 0, 255));
}

TEST_F(WordCheckDialogTest, AnEmptyEditOnlyResetsTheBackground) {
  auto dialog = Open();
  CheckTyped(*dialog, "kat");
  const std::string answer = Answer(*dialog);
  Edit(*dialog)->clear();
  // Checking the empty edit gives None, which takes the green away but brings no text of its own,
  // so the sentence about "kat" stays.
  QTest::mouseClick(dialog->ControlAs<QPushButton>(IdOk), Qt::LeftButton);
  EXPECT_EQ(dialog->Result(), CheckResult::None);
  EXPECT_EQ(Answer(*dialog), answer);
  EXPECT_NE(Background(*dialog), QColor(144, 255, 144));
}

TEST_F(WordCheckDialogTest, SixteenCharactersCannotBeTyped) {
  auto dialog = Open();
  QTest::keyClicks(Edit(*dialog), "ABCDEFGHIJKLMNOP");
  // The limit is 15 characters: the P, the sixteenth, is dropped and the text before it stays as
  // typed.
  EXPECT_EQ(Edit(*dialog)->text(), "ABCDEFGHIJKLMNO");
}

TEST_F(WordCheckDialogTest, TheEditIsFittedToTheBigFont) {
  auto dialog = Open();
  const QFont font = FontFromSpec(WordCheckFontSpec());
  const QFontMetrics metrics(font);
  // Only the corner comes from the template, converted with the dialog's own base units. The size
  // follows the big font: 15 of its widest characters across and one and a half times its height,
  // halves rounded down, so a height of 61 gives 91.
  const QRect templateRect = DialogRectToPixels(FindDialogTemplate("Check")->Find(WordCheckEdit)->rect, dialog->BaseUnits());
  EXPECT_EQ(Edit(*dialog)->geometry(),
            QRect(templateRect.topLeft(), QSize(metrics.maxWidth() * 15, (metrics.height() * 3) / 2)));
  EXPECT_TRUE(Edit(*dialog)->font().bold());
  EXPECT_EQ(dialog->focusWidget(), Edit(*dialog));
}

TEST_F(WordCheckDialogTest, CheckSoundPlaysTheTwoTonesOfTheAnswer) {
  WordCheckOptions options;
  options.checkSound = true;
  auto dialog = Open(options);
  CheckTyped(*dialog, "KAT");
  CheckTyped(*dialog, "KATTEN");
  // The tones of both checks pile up in one list: the first two belong to KAT, the last two to
  // KATTEN.
  EXPECT_EQ(platform.tones,
            (std::vector<std::pair<int, int>>{{550, 500}, {1000, 1000}, {1000, 500}, {550, 1000}}));
}

TEST_F(WordCheckDialogTest, EscEndsTheDialog) {
  auto dialog = Open();
  QTest::keyClick(Edit(*dialog), Qt::Key_Escape);
  EXPECT_FALSE(dialog->isVisible());
  // This result(), with a small letter, is QDialog's closing code; Result() elsewhere in these
  // tests is the answer of the word check.
  EXPECT_EQ(dialog->result(), IdCancel);
}

}  // namespace
}  // namespace rasterbok
