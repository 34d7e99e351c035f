/*
 * Opens the Qt platform's real message boxes and checks their text, icon, buttons and the answer
 * returned. ShowMessage returns only once the box is answered, so a test first queues a zero-delay
 * timer; the box's event loop then runs it, and the callback reads the box and clicks a button.
 * The timer must be queued before the call, one for each box. What the callback read goes into
 * locals of the test, which are checked after ShowMessage returns.
 */
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

#include "platform/qt_platform.h"

namespace rasterbok {
namespace {

// Answers the message box that is about to open by pressing the button with that text, after
// reading it.
void PressWhenShown(const QString& buttonText, std::function<void(QMessageBox&)> look) {
  // Both captures are copies, because the callback runs after this function has returned.
  QTimer::singleShot(0, [buttonText, look] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // A fatal assertion leaves only this callback, not the test that queued it.
    ASSERT_NE(box, nullptr);
    look(*box);
    for (QAbstractButton* button : box->buttons()) {
      if (button->text() == buttonText) button->click();
    }
  });
}

TEST(QtMessageBox, YesNoShowsJaAndNee) {
  QtPlatform platform;
  QStringList buttons;
  QString caption, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  const auto look = [&](QMessageBox& box) {
    // One look serves several boxes; without the clear, the OK box's list would still hold Ja and
    // Nee.
    buttons.clear();
    for (QAbstractButton* button : box.buttons()) buttons << button->text();
    caption = box.windowTitle();
    text = box.text();
    icon = box.icon();
  };
  const MessageRequest question{"Wenst U het programma te verlaten?", "Rasterbok", MessageIcon::Question,
                                MessageButtons::YesNo, false};
  PressWhenShown("Nee", look);
  EXPECT_EQ(platform.ShowMessage(question), MessageAnswer::No);
  // Sorted so that the order in which Qt lists the buttons does not matter.
  buttons.sort();
  EXPECT_EQ(buttons, (QStringList{"Ja", "Nee"}));
  EXPECT_EQ(caption, QStringLiteral("Rasterbok"));
  EXPECT_EQ(text, QStringLiteral("Wenst U het programma te verlaten?"));
  EXPECT_EQ(icon, QMessageBox::Question);

  PressWhenShown("Ja", look);
  EXPECT_EQ(platform.ShowMessage(question), MessageAnswer::Yes);

  // ANSI text, the stop icon, one button.
  PressWhenShown("OK", look);
  // In Windows-1252 the byte E9 is é and 80 is the euro sign; in Latin-1 80 is a control
  // character, so the euro sign tells the two decodings apart.
  EXPECT_EQ(platform.ShowMessage({"Caf\xE9 \x80", "Rasterbok probleem", MessageIcon::Stop, MessageButtons::Ok, false}),
            MessageAnswer::Ok);
  EXPECT_EQ(text, QString::fromUtf8("Caf\u00E9 \u20AC"));
  EXPECT_EQ(icon, QMessageBox::Critical);
  EXPECT_EQ(buttons, QStringList{"OK"});
}

// The default button and the escape button of each kind of question, and what Esc answers.
TEST(QtMessageBox, DefaultAndEscapeButtons) {
  QtPlatform platform;
  struct Case {
    MessageButtons buttons;
    QStringList shown;
    QString defaultButton;
    MessageAnswer onEscape;
  };
  const Case cases[] = {
      {MessageButtons::YesNo, {"Ja", "Nee"}, "Ja", MessageAnswer::No},
      {MessageButtons::YesNoDefaultNo, {"Ja", "Nee"}, "Nee", MessageAnswer::No},
      {MessageButtons::YesNoCancel, {"Ja", "Nee", "Annuleren"}, "Ja", MessageAnswer::Cancel},
  };
  for (const Case& c : cases) {
    QStringList shown;
    QString defaultButton;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      for (QAbstractButton* button : box->buttons()) shown << button->text();
      if (box->defaultButton() != nullptr) defaultButton = box->defaultButton()->text();
      // Clicks the button that Esc is bound to instead of sending a key press.
      box->escapeButton()->click();
    });
    EXPECT_EQ(platform.ShowMessage({"Eerst bewaren?", "Rasterbok", MessageIcon::Question, c.buttons, false}), c.onEscape);
    shown.sort();
    QStringList expected = c.shown;
    expected.sort();
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(defaultButton, c.defaultButton);
  }
  // For three buttons the loop only saw Cancel come back; this shows that Nee still gives its own
  // answer there.
  PressWhenShown("Nee", [](QMessageBox&) {});
  EXPECT_EQ(platform.ShowMessage({"?", "Rasterbok", MessageIcon::Question, MessageButtons::YesNoCancel, false}),
            MessageAnswer::No);
}

}  // namespace
}  // namespace rasterbok
