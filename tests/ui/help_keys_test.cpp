// The help window's keys in the running program: F1 in the main window, the help window's F9,
// and the main window's keys typed in the help window.
#include <QApplication>
#include <QPrinter>
#include <QTest>

#include <gtest/gtest.h>

#include "tests/support/scripted_platform.h"
#include "tests/support/temp_folder.h"
#include "tools/trie_builder.h"
#include "ui/help_window.h"
#include "ui/main_window.h"
#include "ui/program.h"

namespace rasterbok {
namespace {

int HelpWindowCount() {
  int count = 0;
  for (QWidget* widget : QApplication::topLevelWidgets()) count += qobject_cast<HelpWindow*>(widget) != nullptr ? 1 : 0;
  return count;
}

class HelpKeysTest : public ::testing::Test {
 protected:
  HelpKeysTest() : workingDirectory_(std::filesystem::current_path()) {
    const std::vector<std::uint8_t> trie = BuildTrieFile({"aap", "kaas", "kees"});
    folder_.Write("comp.trie", std::string(trie.begin(), trie.end()));
    platform_.programPath = ScriptedPlatform::ProgramIn(folder_.Path());
    program_ = std::make_unique<Program>(platform_, ProgramSetup{{}, folder_.Path(), "http://127.0.0.1:9/comp.trie"});
  }
  ~HelpKeysTest() override {
    program_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::filesystem::current_path(workingDirectory_);
  }

  MainWindow& Window() { return *program_->Window(); }
  HelpWindowHost& Help() { return Window().Help(); }

  std::filesystem::path workingDirectory_;
  TempFolder folder_;
  ScriptedPlatform platform_;
  std::unique_ptr<Program> program_;
};

TEST_F(HelpKeysTest, F1TwiceGivesOneWindowAndKeepsTheSettingsHelp) {
  ASSERT_EQ(program_->Start(), std::nullopt);
  QTest::keyClick(&Window(), Qt::Key_F1);
  HelpWindow* help = Help().Window();
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->Text(), LoadHelpResource(MainHelpTextId));
  QTest::keyClick(&Window(), Qt::Key_F1);
  EXPECT_EQ(Help().Window(), help);
  EXPECT_EQ(HelpWindowCount(), 1);

  help->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(HelpWindowCount(), 0);
  Help().OpenHelpWindow(SettingsHelpTextId);
  QTest::keyClick(&Window(), Qt::Key_1);  // the digit key 1 is F1 too
  EXPECT_EQ(HelpWindowCount(), 1);
  EXPECT_EQ(Help().Window()->Text(), LoadHelpResource(SettingsHelpTextId));
}

TEST_F(HelpKeysTest, F9PrintsTheOpenHelpWindowAndTheMainKeysActInIt) {
  const std::filesystem::path pdf = folder_ / "help.pdf";
  ASSERT_EQ(program_->Start(), std::nullopt);
  Help().choosePrinter = [pdf](QPrinter& printer, QWidget*) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    return PrinterChoice::Chosen;
  };
  QTest::keyClick(&Window(), Qt::Key_F9);  // no help window yet: F9 does nothing
  EXPECT_FALSE(std::filesystem::exists(pdf));

  QTest::keyClick(&Window(), Qt::Key_F1);
  HelpWindow* help = Help().Window();
  ASSERT_NE(help, nullptr);
  QTest::keyClick(help, Qt::Key_F9);
  EXPECT_TRUE(std::filesystem::exists(pdf));

  // F5 in the help window draws in the main window, which starts with its two beeps.
  QTest::keyClick(help, Qt::Key_F5);
  EXPECT_EQ(platform_.beeps, (std::vector<SystemSound>{SystemSound::Simple, SystemSound::Asterisk}));
}

}  // namespace
}  // namespace rasterbok
