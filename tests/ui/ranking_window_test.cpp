// The ranking window: owned by the main window as a tool window, its first place below the turn
// list, F12 bringing it forward or hiding it, its place kept in klassement.txt, and F9 printing
// it (to a PDF file without a printer).
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QPrinter>
#include <QScreen>
#include <QTableWidget>
#include <QTest>

#include "files/game_file.h"
#include "tests/support/run_process.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/window_fixture.h"
#include "ui/help_window.h"
#include "ui/ranking_window.h"
#include "ui/turn_list.h"

namespace rasterbok {
namespace {

constexpr char FiveTurns[] =
    "RONRCDT RONDT 8 D\nJNMGNEK KGM C 7\nOZENRDO DOORZEND G 1\nHUTLASW TALUDS 1 C\nDNHBSZU HUBS 2 A\n";

QRect GlobalRect(const QWidget& widget) { return QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size()); }

class RankingWindowTest : public WindowTest {
 protected:
  RankingWindowTest() : startFolder_(std::filesystem::current_path()) {
    InitGameState(state_, DutchWordList());
    ui_.programFolder = folder_.Path();
    help_.loadText = [](int) { return std::optional<std::string>("Druk F9\nHulp"); };
  }
  ~RankingWindowTest() override { std::filesystem::current_path(startFolder_); }

  // The window with the program's keys and a game of five turns with three players. Again
  // after window_ was reset: a new window, its keys made again.
  void Start() {
    windowKeys_.reset();
    if (!mainKeysInstalled_) {  // they reach whichever window the fixture holds
      ShowWithShortcuts();
      mainKeysInstalled_ = true;
    } else {
      Window().resize(1200, 800);
      Window().show();
      Window().LayoutMainWindow();
    }
    windowKeys_ = std::make_unique<ApplicationShortcuts>();
    Window().AddRankingShortcuts(*windowKeys_, -1);
    Window().Help().loadText = help_.loadText;
    Window().Help().AddShortcuts(*windowKeys_, 0);
    windowKeys_->Install();
    const std::filesystem::path game = folder_.Write("avond.txt", FiveTurns);
    Window().LoadGameFile(game.string());
    Window().Players().ReplacePlayers({{"Anna", {"RONDT 8D", "KGM C7"}}, {"Bert", {"=20"}}, {"Cas", {}}});
    Window().EveningChanged();
  }
  void F12() { QTest::keyClick(Window().TurnList(), Qt::Key_F12); }

  // Restarts with a new main window (the keys of the old one go first).
  void Restart() {
    windowKeys_.reset();
    window_.reset();  // a visible ranking window keeps its place as it goes
  }

  std::filesystem::path startFolder_;
  TempFolder folder_;
  HelpWindowHost help_{platform_};  // only its text seam is used
  std::unique_ptr<ApplicationShortcuts> windowKeys_;  // the keys of the ranking and help windows
  bool mainKeysInstalled_ = false;
};

TEST_F(RankingWindowTest, OwnedByTheMainWindowBelowTheTurnListAndF12BringsItForwardOrHidesIt) {
  Start();
  F12();
  RankingWindow* ranking = Window().Ranking();
  ASSERT_NE(ranking, nullptr);
  EXPECT_TRUE(ranking->isVisible());
  EXPECT_EQ(ranking->parentWidget(), &Window());
  EXPECT_EQ(ranking->windowType(), Qt::Tool);
  EXPECT_EQ(ranking->Table()->rowCount(), 3);
  // Filled and marked, its columns are sized to their contents again, the name's stretching.
  const QHeaderView* header = ranking->Table()->horizontalHeader();
  for (int column = 0; column < ranking->Table()->columnCount(); ++column) {
    EXPECT_EQ(header->sectionResizeMode(column), column == 1 ? QHeaderView::Stretch : QHeaderView::ResizeToContents)
        << column;
  }
  // Below the turn list, inside the main window, never over the list's columns.
  const QRect list = GlobalRect(*Window().TurnList());
  const QRect place = ranking->geometry();
  EXPECT_FALSE(place.intersects(list)) << place.y() << " " << list.bottom();
  EXPECT_GE(place.top(), list.bottom());
  EXPECT_EQ(place.left(), list.left());
  EXPECT_TRUE(GlobalRect(Window()).contains(place));
  EXPECT_FALSE(place.intersects(GlobalRect(*Window().BestMoveList())));  // nor over the best-move list

  // In front (the main window is active, the ranking above it): F12 hides it.
  F12();
  EXPECT_FALSE(ranking->isVisible());
  F12();
  EXPECT_TRUE(ranking->isVisible());
  EXPECT_EQ(ranking->geometry(), place);

  // The help window over it: F12 brings it forward instead of hiding it.
  Window().Command(CommandHelp, false);
  HelpWindow* help = Window().Help().Window();
  ASSERT_NE(help, nullptr);
  help->setGeometry(place.adjusted(-20, -20, 20, 20));
  QApplication::setActiveWindow(help);
  F12();
  EXPECT_TRUE(ranking->isVisible());
  QApplication::setActiveWindow(&Window());
  F12();
  EXPECT_FALSE(ranking->isVisible());
}

TEST(RankingFirstPlace, BelowTheListOrAtLeastTheMinimumAtTheBottom) {
  const QRect window(0, 0, 1200, 800);
  EXPECT_EQ(RankingFirstPlace(QRect(700, 10, 480, 400), window, 20, 240), QRect(QPoint(700, 438), QPoint(1179, 791)));
  // A list down to the bottom gives up its last rows.
  EXPECT_EQ(RankingFirstPlace(QRect(700, 10, 480, 780), window, 20, 240), QRect(QPoint(700, 551), QPoint(1179, 791)));
}

TEST_F(RankingWindowTest, ThePlaceIsKeptInKlassementTxtAsTheRoomDisplaysIs) {
  Start();
  F12();
  Window().Ranking()->setGeometry(60, 70, 400, 300);
  F12();  // hidden: kept
  EXPECT_EQ(TempFolder::Read(folder_ / "klassement.txt"), "60 70 400 300 0 0\n");
  EXPECT_EQ(ReadRankingPlace(folder_.Path()), (RoomDisplayPlace{60, 70, 400, 300, 0, false}));

  // The next run shows it there; a damaged file or a place off the screen fall back.
  struct Case {
    const char* content;
    bool firstPlace;    // at the first place below the turn list
    QPoint topLeft;     // else here; (-1, -1): anywhere on the screen
  };
  const Case cases[] = {{"60 70 400 300 0 0\n", false, {60, 70}},
                        {"60 70 400 300 0\n", true, {}},
                        {"60 70 0 300 0 0\n", true, {}},
                        {"-90000 70 400 300 0 0\n", false, {-1, -1}},  // brought back onto the screen
                        {"", true, {}}};
  for (const Case& c : cases) {
    Restart();
    folder_.Write("klassement.txt", c.content);
    Start();
    F12();
    const QRect place = Window().Ranking()->geometry();
    if (c.firstPlace) {
      EXPECT_GE(place.top(), GlobalRect(*Window().TurnList()).bottom()) << c.content;
    } else if (c.topLeft == QPoint(-1, -1)) {
      EXPECT_TRUE(Window().Ranking()->screen()->availableGeometry().intersects(place)) << c.content;
    } else {
      EXPECT_EQ(place.topLeft(), c.topLeft) << c.content;
      EXPECT_EQ(place.size(), QSize(400, 300)) << c.content;
    }
  }
}

// The printed page's text, as pdftotext reads it.
std::string PdfText(const std::filesystem::path& pdf) {
  const testing::ProcessResult result = testing::RunProcess("/usr/bin/pdftotext", {"-layout", pdf.string(), "-"});
  EXPECT_EQ(result.exitStatus, 0) << result.err;
  return result.out;
}

TEST_F(RankingWindowTest, F9InTheActiveRankingWindowPrintsItAndWithoutAPrinterWritesAPdf) {
#ifdef _WIN32
  GTEST_SKIP() << "the printed PDF is read back with Linux's pdftotext";
#endif
  if (!std::filesystem::exists("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  Start();
  F12();
  RankingWindow* ranking = Window().Ranking();
  int choices = 0;
  Window().SetRankingPrinterChooser([&](QPrinter&, QWidget* owner) {
    ++choices;
    EXPECT_EQ(owner, Window().Ranking());
    return PrinterChoice::NoPrinter;
  });
  int helpPrints = 0;
  Window().Help().choosePrinter = [&](QPrinter&, QWidget*) {
    ++helpPrints;
    return PrinterChoice::Cancelled;
  };
  Window().Command(CommandHelp, false);  // a help window open: F9 still prints the ranking there

  QApplication::setActiveWindow(ranking);
  QTest::keyClick(ranking->Table(), Qt::Key_F9);
  EXPECT_EQ(choices, 1);
  EXPECT_EQ(helpPrints, 0);
  const std::filesystem::path pdf = folder_ / "avond_klassement.pdf";
  ASSERT_TRUE(std::filesystem::exists(pdf));
  ASSERT_FALSE(platform_.messages.empty());
  EXPECT_EQ(platform_.messages.back(),
            (MessageRequest{"Geen printer: het klassement staat in " + pdf.string(), "Rasterbok",
                            MessageIcon::Information, MessageButtons::Ok, true}));
  const std::string text = PdfText(pdf);
  EXPECT_NE(text.find("Klassement avond na beurt 5"), std::string::npos) << text;
  EXPECT_NE(text.find("Plaats"), std::string::npos) << text;
  for (const char* name : {"Anna", "Bert", "Cas"}) EXPECT_NE(text.find(name), std::string::npos) << text;

  // Elsewhere F9 is the help window's, as before.
  QApplication::setActiveWindow(Window().Help().Window());
  QTest::keyClick(Window().Help().Window(), Qt::Key_F9);
  EXPECT_EQ(choices, 1);
  EXPECT_EQ(helpPrints, 1);

  // A printer chosen: the pages go there, nothing is said.
  const std::filesystem::path printed = folder_ / "printer.pdf";
  Window().SetRankingPrinterChooser([&](QPrinter& printer, QWidget*) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(printed.string()));
    return PrinterChoice::Chosen;
  });
  const std::size_t told = platform_.messages.size();
  QApplication::setActiveWindow(ranking);
  QTest::keyClick(ranking->Table(), Qt::Key_F9);
  EXPECT_EQ(platform_.messages.size(), told);
  EXPECT_NE(PdfText(printed).find("Anna"), std::string::npos);

  // A folder in the PDF's place: told, nothing left behind.
  Window().SetRankingPrinterChooser([](QPrinter&, QWidget*) { return PrinterChoice::NoPrinter; });
  std::filesystem::remove(pdf);
  std::filesystem::create_directory(pdf);
  QTest::keyClick(ranking->Table(), Qt::Key_F9);
  EXPECT_EQ(platform_.messages.back(), (MessageRequest{"Kan avond_klassement.pdf niet bewaren", "Rasterbok probleem",
                                                      MessageIcon::Exclamation, MessageButtons::Ok, true}));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "avond_klassement.pdf.part"));

  EXPECT_EQ(RankingPdfPath("", folder_.Path()), folder_ / "partij_klassement.pdf");
  EXPECT_EQ(RankingPdfPath("/a/b/avond 3.txt", folder_.Path()), std::filesystem::path("/a/b/avond 3_klassement.pdf"));
}

}  // namespace
}  // namespace rasterbok
