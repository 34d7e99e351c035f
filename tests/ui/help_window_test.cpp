/*
 * Runs the help window, its host, the key hook and the shortcut tables on a scripted platform, and
 * checks the program's own help texts. The fixture puts its own functions in the host's places for
 * loading a text, ending the process and choosing a printer, so a test can read what was asked and
 * decide what is answered. A test opens a window through the host, drives it by keys, commands or
 * scroll bar actions, and then looks at the scroll position, the recorded calls, the painted
 * pixels or the PDF. After a close, deferred deletions must be run before the host is asked
 * whether the window is gone.
 */
#include "ui/help_window.h"

#include <QApplication>
#include <QDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/support/scripted_platform.h"
#include "tests/support/temp_folder.h"
#include "ui/main_layout.h"

namespace rasterbok {
namespace {

// The text of a PDF file as pdftotext reads it, pages separated by form feeds.
std::string PdfText(const std::filesystem::path& pdf) {
  // The ending is added to the full name, so "help.pdf" is read back from "help.pdf.txt" beside
  // it.
  const std::filesystem::path text = pdf.string() + ".txt";
  // The single quotes keep a path with spaces together as one argument for the shell.
  const std::string command = "pdftotext '" + pdf.string() + "' '" + text.string() + "'";
  // A tool that is absent or fails gives an empty text; the print test asserts that the text is
  // not empty before it compares lines.
  if (std::system(command.c_str()) != 0) return {};
  return TempFolder::Read(text);
}

// pdftotext ends a page with a form feed, which getline then finds at the start of the next page's
// first line. It is erased before the test for blanks, so that line compares equal to its source,
// and a line holding nothing but the form feed is dropped.
std::vector<std::string> NonEmptyLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::erase(line, '\f');
    if (line.find_first_not_of(' ') != std::string::npos) lines.push_back(line);
  }
  return lines;
}

// Runs the deletions that Qt has put off until an event loop comes round. The tests run no such
// loop themselves, so without this call a closed window could still be there at the next check.
void DeletePostedWindows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

class HelpWindowTest : public ::testing::Test {
 protected:
  HelpWindowTest() {
    // The id is recorded before the lookup, so a request for an unknown text counts as a load too.
    // An unknown id gives nullopt, which the host must treat as a missing text.
    host_.loadText = [this](int id) -> std::optional<std::string> {
      loads_.push_back(id);
      const auto found = texts_.find(id);
      if (found == texts_.end()) return std::nullopt;
      return found->second;
    };
    // Recording the code instead of ending the process lets a test go on and look at the host
    // afterwards; the death test below covers the real exit.
    host_.exitProcess = [this](int code) { exitCodes_.push_back(code); };
    // The number makes every line unique, so a lost, doubled or misplaced line shows in the
    // printed text. The last line gets no line feed: 149 feeds separate exactly 150 lines, the
    // count from which the scroll test derives its maximum.
    for (int i = 1; i <= 150; ++i) {
      char line[64];
      std::snprintf(line, sizeof line, "Regel %03d van de lange tekst", i);
      longText_ += std::string(line) + (i < 150 ? "\n" : "");
    }
    texts_ = {{MainHelpTextId, "Druk F9 om deze tekst af te drukken\n\nHoofdtekst"},
              {SettingsHelpTextId, "Druk F9 om deze tekst af te drukken\n\nInstellingen"},
              {500, longText_}};
  }
  ~HelpWindowTest() override {
    // The window is closed and deleted here, while the host and the members its functions use
    // still exist; members are destroyed after this body.
    if (HelpWindow* window = host_.Window()) window->close();
    DeletePostedWindows();
  }

  // Prints to a PDF file in the test's folder.
  void PrintTo(const std::filesystem::path& pdf) {
    // The path is captured by value because the host calls this function later, when PrintTo has
    // long returned. It answers in place of a printer dialog, so no test waits for a user.
    host_.choosePrinter = [pdf](QPrinter& printer, QWidget*) {
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(QString::fromStdString(pdf.string()));
      return PrinterChoice::Chosen;
    };
  }

  // Must stay declared before host_, which is constructed from it.
  ScriptedPlatform platform_;
  HelpWindowHost host_{platform_};
  std::map<int, std::string> texts_;
  std::string longText_;
  std::vector<int> loads_;
  std::vector<int> exitCodes_;
  TempFolder folder_;
};

TEST(HelpResourceTest, BothTextsAreCarriedWithThePrintHintFirst) {
  for (int id : {MainHelpTextId, SettingsHelpTextId}) {
    const std::optional<std::string> text = LoadHelpResource(id);
    ASSERT_TRUE(text.has_value()) << id;
    EXPECT_EQ(text->substr(0, text->find('\n')), "Druk F9 om deze tekst af te drukken");
    EXPECT_EQ(text->find('\r'), std::string::npos);
    EXPECT_NE(text->back(), '\n');
    // Besides line feeds, just the printable ASCII characters from space (32) to tilde (126) may
    // occur.
    for (char c : *text) EXPECT_TRUE(c == '\n' || (c >= ' ' && c <= '~')) << id << " holds " << int(c);
  }
  EXPECT_FALSE(LoadHelpResource(115).has_value());
}

// The subjects of each text, in the order the texts must give them.
TEST(HelpResourceTest, SubjectsComeInTheirOrder) {
  const std::vector<std::pair<int, std::vector<std::string>>> subjects = {
      {MainHelpTextId,
       {"F1:", "F2:", "F3:", "F4:", "F5:", "Ctrl+F5:", "F7:", "linkermuisknop", "rechtermuisknop", "Ctrl ingedrukt",
        "Dubbelklik", "F10", "hoofdletters", "kleine letter", "Alt+I", "Alt+N", "Alt+B", "Alt+A", "Alt+T", "Alt+K",
        "DEL", "LETTERTYPES EN KOLOMMEN", "BEWAREN", "EEN PARTIJ LEIDEN", "F4", "sterretjes", "F7", "Ctrl+klik",
        "ALLEEN OEFENEN", "PUBLICEREN", ".html", ".htm", "NAKIJKEN", ".max", "IDNXAET TAXIEND   8  B",
        "KWEEZBJ BEZWIJKE  E  4", "IDNXAET   B8 H TAXIEND", "KWEEZBJ   E4 V BEZWIJKE", "ECHTE ZAK", "Ctrl+F5",
        "WOORDENLIJST", "comp.trie"}},
      {SettingsHelpTextId,
       {"Rij/kolom font", "Woorden font", "Letterwaarde font", "Toon letterwaarde", "Beurten font",
        "Letterzakje font", "Optimalisatielussen", "9999", "Beperk blanco's in optimalisatie",
        "Stop bij eerste zevenzet", "Trekking alfabetisch tonen", "Blanco voorstellen door", "Denktijd", "999",
        "180", "Elke trekking minstens 1 blanco", "Q enkel met U of blanco", "1e blanco vervangen", "Geluidsduur",
        "Letteraantallen en -waarden", "BEWAREN", "TIJDELIJK"}},
  };
  for (const auto& [id, words] : subjects) {
    const std::string text = LoadHelpResource(id).value_or("");
    std::size_t at = 0;
    for (const std::string& word : words) {
      // The search goes on from the end of the previous subject, so a word that stands just
      // earlier in the text does not count. That is how "F4" can follow "F4:" in the list: it must
      // be found again, after "EEN PARTIJ LEIDEN".
      const std::size_t found = text.find(word, at);
      ASSERT_NE(found, std::string::npos) << id << ": \"" << word << "\" missing or out of order";
      at = found + word.size();
    }
  }
}

TEST_F(HelpWindowTest, OpeningTwiceKeepsOneWindowAndItsText) {
  host_.OpenHelpWindow(SettingsHelpTextId);
  HelpWindow* first = host_.Window();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(first->windowTitle(), "Rasterbok Help");
  // Without a parent the help window is a top-level window of its own.
  EXPECT_EQ(first->parentWidget(), nullptr);

  host_.OpenHelpWindow(MainHelpTextId);
  EXPECT_EQ(host_.Window(), first);
  EXPECT_EQ(first->Text(), texts_[SettingsHelpTextId]);
  EXPECT_EQ(host_.TextId(), SettingsHelpTextId);
  // One load for two requests: the second opening neither fetched nor showed the main text.
  EXPECT_EQ(loads_, std::vector<int>{SettingsHelpTextId});

  // Closing forgets the window; the next opening loads its text anew and starts at the top.
  first->Scroll(HelpScroll::LineDown);
  first->close();
  DeletePostedWindows();
  EXPECT_EQ(host_.Window(), nullptr);
  host_.OpenHelpWindow(MainHelpTextId);
  ASSERT_NE(host_.Window(), nullptr);
  EXPECT_EQ(host_.Window()->Text(), texts_[MainHelpTextId]);
  // The closed window had been scrolled one line down; the new one must not take that position
  // over.
  EXPECT_EQ(host_.Window()->ScrollPosition(), 0);
  EXPECT_EQ(loads_, (std::vector<int>{SettingsHelpTextId, MainHelpTextId}));
}

TEST_F(HelpWindowTest, EscClosesTheWindowAndOtherKeysDoNot) {
  host_.OpenHelpWindow(SettingsHelpTextId);
  ASSERT_NE(host_.Window(), nullptr);
  // Escape counts only without a modifier, so Shift+Escape has to leave the window open.
  QTest::keyClick(host_.Window(), Qt::Key_Escape, Qt::ShiftModifier);
  QTest::keyClick(host_.Window(), Qt::Key_Q);
  // Had one of these keys closed the window, its deletion would be carried out here, so the check
  // that follows is not passed merely because a deletion was still waiting.
  DeletePostedWindows();
  ASSERT_NE(host_.Window(), nullptr);
  EXPECT_TRUE(host_.Window()->isVisible());
  QTest::keyClick(host_.Window(), Qt::Key_Escape);
  DeletePostedWindows();
  EXPECT_EQ(host_.Window(), nullptr);
}

TEST_F(HelpWindowTest, AMissingTextEndsTheProgramWithExitCode1) {
  host_.OpenHelpWindow(777);
  // The replaced exit function returns, so the host comes back from a failed load and must be left
  // without a window.
  EXPECT_EQ(exitCodes_, std::vector<int>{1});
  EXPECT_EQ(host_.Window(), nullptr);
}

TEST(HelpWindowDeathTest, AMissingResourceEndsTheProcess) {
  // The threadsafe style starts the test program afresh for the dying process, instead of going on
  // in a fork of a process in which Qt is already running.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ScriptedPlatform platform;
  HelpWindowHost host(platform);
  EXPECT_EXIT(host.OpenHelpWindow(115), ::testing::ExitedWithCode(1), "");
}

TEST_F(HelpWindowTest, KeysScrollAndHomeAndEndGoToTheTopAndTheBottom) {
  host_.OpenHelpWindow(500);
  HelpWindow& window = *host_.Window();
  window.resize(500, 300);
  window.grab();  // a paint: the line count and the line height
  const int lines = 150;
  EXPECT_EQ(window.ScrollMax(), lines + 1);
  EXPECT_EQ(window.ScrollBar()->maximum(), lines + 1);
  // A page is the number of whole lines in the window's height: with lines of 16 pixels, 300 / 16
  // gives 18, and Page Down goes from 1 to 19.
  const int page = 300 / window.LineHeight();

  QTest::keyClick(&window, Qt::Key_Down);
  EXPECT_EQ(window.ScrollPosition(), 1);
  QTest::keyClick(&window, Qt::Key_PageDown);
  EXPECT_EQ(window.ScrollPosition(), 1 + page);
  QTest::keyClick(&window, Qt::Key_Up);
  EXPECT_EQ(window.ScrollPosition(), page);
  QTest::keyClick(&window, Qt::Key_End);
  EXPECT_EQ(window.ScrollPosition(), lines + 1);
  EXPECT_EQ(window.ScrollBar()->value(), lines + 1);
  // Already at the maximum of 151, a further page must not move past it.
  QTest::keyClick(&window, Qt::Key_PageDown);
  EXPECT_EQ(window.ScrollPosition(), lines + 1);
  QTest::keyClick(&window, Qt::Key_Home);
  EXPECT_EQ(window.ScrollPosition(), 0);
  EXPECT_EQ(window.ScrollBar()->value(), 0);

  // The scroll bar's arrows and its page area ask for the same moves.
  window.ScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(window.ScrollPosition(), 1);
  // The bar's value is compared as well as the window's position: both must end at 1 + page, so
  // the bar's own step may not be added to the window's move.
  window.ScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(window.ScrollPosition(), 1 + page);
  EXPECT_EQ(window.ScrollBar()->value(), 1 + page);
}

TEST_F(HelpWindowTest, TheFirstLineStandsOneLineBelowTheTop) {
  texts_[501] = "EERSTE\nTWEEDE";
  host_.OpenHelpWindow(501);
  HelpWindow& window = *host_.Window();
  window.resize(400, 200);
  const QImage image = window.grab().toImage();
  const int lineHeight = window.LineHeight();
  // Tells whether the rows from "from" up to but not including "to" hold a pixel darker than
  // middle grey. It looks at the left 300 pixels of the 400 wide window.
  auto inkInRows = [&](int from, int to) {
    for (int y = from; y < to; ++y) {
      for (int x = 0; x < 300; ++x) {
        if (qGray(image.pixel(x, y)) < 128) return true;
      }
    }
    return false;
  };
  EXPECT_FALSE(inkInRows(0, lineHeight));
  EXPECT_TRUE(inkInRows(lineHeight, 2 * lineHeight));
  EXPECT_TRUE(inkInRows(2 * lineHeight, 3 * lineHeight + 2));
}

TEST_F(HelpWindowTest, PrintsEveryLineOnceOverSeveralPagesWithoutThePrintHint) {
#ifdef _WIN32
  GTEST_SKIP() << "the printed PDF is read back with Linux's pdftotext";
#endif
  const std::filesystem::path pdf = folder_ / "help.pdf";
  PrintTo(pdf);
  host_.OpenHelpWindow(500);
  host_.Window()->Command(CommandPrintHelp);
  EXPECT_TRUE(platform_.messages.empty());
  // No override cursor may be left behind once printing is done.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  const std::string text = PdfText(pdf);
  ASSERT_FALSE(text.empty());
  const std::size_t pages = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\f'));
  // With three pages or more, the text crosses at least two page breaks, where a line could be
  // lost or printed twice.
  EXPECT_GE(pages, 3u);
  std::vector<std::string> expected;
  // Starts at 2 because the text's first line, where the help texts carry their print hint, is not
  // printed.
  for (int i = 2; i <= 150; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "Regel %03d van de lange tekst", i);
    expected.emplace_back(line);
  }
  EXPECT_EQ(NonEmptyLines(text), expected);
}

TEST_F(HelpWindowTest, PrintingFailuresAreReportedAndCancellingDoesNothing) {
  host_.OpenHelpWindow(MainHelpTextId);
  HelpWindow& window = *host_.Window();

  host_.choosePrinter = [](QPrinter&, QWidget*) { return PrinterChoice::Cancelled; };
  window.Command(CommandPrintHelp);
  EXPECT_TRUE(platform_.messages.empty());

  host_.choosePrinter = [](QPrinter&, QWidget*) { return PrinterChoice::NoPrinter; };
  window.Command(CommandPrintHelp);
  // Asserted rather than expected, since the next lines index into the list.
  ASSERT_EQ(platform_.messages.size(), 1u);
  EXPECT_EQ(platform_.messages[0].text, "Cannot obtain Printer DC");
  EXPECT_EQ(platform_.messages[0].caption, "Rasterbok probleem");
  EXPECT_EQ(platform_.messages[0].icon, MessageIcon::Exclamation);

  // A document that cannot be started: the file cannot be created.
  PrintTo(folder_ / "no-such-folder" / "help.pdf");
  window.Command(CommandPrintHelp);
  ASSERT_EQ(platform_.messages.size(), 2u);
  EXPECT_EQ(platform_.messages[1].text, "Could not print text");
  EXPECT_EQ(platform_.messages[1].caption, "Rasterbok probleem");
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(HelpWindowTest, F9ReachesTheHelpWindowWhileAModalDialogRunsOnlyThroughTheHook) {
  const std::filesystem::path pdf = folder_ / "hook.pdf";
  PrintTo(pdf);
  host_.OpenHelpWindow(MainHelpTextId);
  QWidget owner;
  owner.show();
  QDialog dialog(&owner);
  dialog.setWindowModality(Qt::WindowModal);
  // show() returns at once where exec() would block, so the test can go on typing while the dialog
  // is modal.
  dialog.show();
  ASSERT_EQ(QApplication::activeModalWidget(), &dialog);

  QTest::keyClick(host_.Window(), Qt::Key_F9);
  // Gives a print command that was posted for later the chance to run, so a missing file means
  // that nothing was printed.
  QCoreApplication::processEvents();
  EXPECT_FALSE(std::filesystem::exists(pdf));

  {
    // The hook works for as long as this object lives; the end of the block takes it away again.
    HelpKeyHook hook(host_);
    QTest::keyClick(&dialog, Qt::Key_F9);  // not in the help window
    QCoreApplication::processEvents();
    EXPECT_FALSE(std::filesystem::exists(pdf));
    QTest::keyClick(host_.Window(), Qt::Key_F9);
    QCoreApplication::processEvents();
    EXPECT_TRUE(std::filesystem::exists(pdf));
  }
  // With the first file removed, a PDF found below could come only from a new print.
  std::filesystem::remove(pdf);
  QTest::keyClick(host_.Window(), Qt::Key_F9);
  QCoreApplication::processEvents();
  EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST_F(HelpWindowTest, TheHelpKeysActWhileTheWindowIsOpenWhereverTheFocusIs) {
  const std::filesystem::path pdf = folder_ / "keys.pdf";
  PrintTo(pdf);
  ApplicationShortcuts shortcuts;
  std::vector<int> mainCommands;
  host_.AddShortcuts(shortcuts, 0);
  // The main window's commands are merely recorded, which shows where a key went without a real
  // main window.
  shortcuts.AddTable(100, MainAccelerators(), [&](int command, Qt::KeyboardModifiers) { mainCommands.push_back(command); });
  shortcuts.Install();
  QWidget mainWindow;
  mainWindow.show();

  QTest::keyClick(&mainWindow, Qt::Key_F9);  // no help window: nothing
  EXPECT_FALSE(std::filesystem::exists(pdf));
  host_.OpenHelpWindow(MainHelpTextId);
  // The key goes to the other window, yet it is the open help window that prints.
  QTest::keyClick(&mainWindow, Qt::Key_F9);
  EXPECT_TRUE(std::filesystem::exists(pdf));
  // The main window's keys act in the help window.
  QTest::keyClick(host_.Window(), Qt::Key_F5);
  QTest::keyClick(host_.Window(), Qt::Key_1);
  // The digit key 1 gives the help command, just as F1 does.
  EXPECT_EQ(mainCommands, (std::vector<int>{CommandDraw, CommandHelp}));
}

}  // namespace
}  // namespace rasterbok
