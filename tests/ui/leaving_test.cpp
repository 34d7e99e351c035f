// Leaving the program with an evening that is not saved: the question before the closing
// question, its three answers, and the recovery copy kept while anything is left unsaved.
#include <QSignalSpy>

#include "files/result_page.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/window_fixture.h"
#include "files/recovery_copy.h"

namespace rasterbok {
namespace {

constexpr char FiveTurns[] =
    "RONRCDT RONDT 8 D\nJNMGNEK KGM C 7\nOZENRDO DOORZEND G 1\nHUTLASW TALUDS 1 C\nDNHBSZU HUBS 2 A\n";

MessageRequest Question(const std::string& text, MessageButtons buttons) {
  return {text, "Rasterbok", MessageIcon::Question, buttons, true};
}

const MessageRequest Closing = Question("Wenst U het programma te verlaten?", MessageButtons::YesNo);

class LeavingTest : public WindowTest {
 protected:
  LeavingTest() : startFolder_(std::filesystem::current_path()) {
    InitGameState(state_, DutchWordList());
    ui_.programFolder = folder_.Path();
    Window().show();
    Window().OfferRecoveryCopy();  // none there: from here on every change is copied
  }
  ~LeavingTest() override { std::filesystem::current_path(startFolder_); }  // saving moved it

  // The next turn drawn and its clock stopped; laid with the best move when lay.
  void PlayTurn(bool lay) {
    Window().Command(CommandDraw, false);
    Window().Command(CommandClock, false);
    if (lay) Window().Command(CommandFirstBestMove, false);
  }
  // Closes with the answers given; true when the window went.
  bool Close(std::deque<MessageAnswer> answers) {
    platform_.messages.clear();
    platform_.answers = std::move(answers);
    QSignalSpy confirmed(&Window(), &MainWindow::closeConfirmed);
    Window().close();
    return confirmed.count() == 1;
  }

  std::filesystem::path startFolder_;
  TempFolder folder_;
};

TEST_F(LeavingTest, NothingChangedAsksOnlyTheClosingQuestion) {
  EXPECT_EQ(Window().UnsavedQuestion(), "");
  EXPECT_TRUE(Close({MessageAnswer::Yes}));
  EXPECT_EQ(platform_.messages, std::vector<MessageRequest>{Closing});
}

TEST_F(LeavingTest, ANeverSavedGameIsAskedForAndAnnulerenStays) {
  PlayTurn(false);
  const MessageRequest unsaved = Question("De partij is nog niet bewaard. Eerst bewaren?", MessageButtons::YesNoCancel);
  EXPECT_FALSE(Close({MessageAnswer::Cancel}));
  EXPECT_EQ(platform_.messages, std::vector<MessageRequest>{unsaved});
  EXPECT_TRUE(Window().isVisible());

  // Nee goes on to the closing question; its Nee stays too.
  EXPECT_FALSE(Close({MessageAnswer::No, MessageAnswer::No}));
  EXPECT_EQ(platform_.messages, (std::vector<MessageRequest>{unsaved, Closing}));

  // Leaving unsaved keeps the copy for the next start.
  ASSERT_TRUE(RecoveryCopyExists(folder_.Path()));
  EXPECT_TRUE(Close({MessageAnswer::No, MessageAnswer::Yes}));
  EXPECT_TRUE(RecoveryCopyExists(folder_.Path()));
}

TEST_F(LeavingTest, JaSavesFirstAndACancelledFileDialogStays) {
  const std::filesystem::path game = folder_.Write("avond.txt", FiveTurns);
  Window().LoadGameFile(game.string());
  EXPECT_EQ(Window().UnsavedQuestion(), "");  // as loaded
  PlayTurn(true);
  ASSERT_FALSE(state_.turns[5].word.empty());
  const MessageRequest unsaved =
      Question("De partij is niet bewaard sinds beurt 5. Eerst bewaren?", MessageButtons::YesNoCancel);

  EXPECT_FALSE(Close({MessageAnswer::Yes}));  // the file dialog answers nothing: cancelled
  EXPECT_EQ(platform_.messages, std::vector<MessageRequest>{unsaved});
  ASSERT_EQ(fileDialogs_.size(), 1u);
  EXPECT_TRUE(fileDialogs_[0].save);

  fileAnswers_ = {QString::fromStdString((folder_ / "avond2.txt").string())};
  EXPECT_TRUE(Close({MessageAnswer::Yes, MessageAnswer::Yes}));
  EXPECT_EQ(platform_.messages, (std::vector<MessageRequest>{unsaved, Closing}));
  EXPECT_TRUE(std::filesystem::exists(folder_ / "avond2.txt"));
  EXPECT_FALSE(RecoveryCopyExists(folder_.Path()));  // nothing was left unsaved
}

TEST_F(LeavingTest, AnswersAloneAreAskedForAndASaveSinceAsksNothing) {
  const std::filesystem::path game = folder_.Write("avond.txt", FiveTurns);
  Window().LoadGameFile(game.string());
  Window().Players().ReplacePlayers({{"Anna", {"RONDT 8D"}}});
  Window().EveningChanged();
  EXPECT_EQ(Window().UnsavedQuestion(), "De antwoorden zijn niet bewaard. Eerst bewaren?");

  fileAnswers_ = {QString::fromStdString(game.string())};
  Window().Command(CommandSave, false);
  EXPECT_EQ(Window().UnsavedQuestion(), "");
  PlayTurn(true);
  EXPECT_EQ(Window().UnsavedQuestion(), "De partij is niet bewaard sinds beurt 5. Eerst bewaren?");
  // A game saved as web pages is still unsaved as a game.
  fileAnswers_ = {QString::fromStdString((folder_ / "web.html").string())};
  Window().Command(CommandSave, false);
  EXPECT_EQ(Window().UnsavedQuestion(), "De partij is niet bewaard sinds beurt 5. Eerst bewaren?");
  // Its result page is headed by the game file's name and date.
  const std::string date = DutchDateText(*FileModificationDate(game));
  EXPECT_NE(TempFolder::Read(folder_ / "web_uitslag.html").find("<h1>Uitslag avond</h1>\r\n<p class=\"datum\">" + date),
            std::string::npos);
}

}  // namespace
}  // namespace rasterbok
