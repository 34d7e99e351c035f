// "&Bewaren" and "&Inladen": the dialogs' filters and flags, the shared path, the output chosen
// by the name, the working directory.
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTest>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <iostream>
#include <set>

#include "engine/analysis.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/window_fixture.h"
#include "ui/turn_list.h"

namespace rasterbok {
namespace {

// Runs the window's save and open commands with file names queued beforehand and compares what
// reaches the disk, the messages and the game state. Each dialog takes the next path from
// fileAnswers_ and leaves its request in fileDialogs_; problems told to the user collect in
// platform_.messages. Saving can move the working directory, which belongs to the whole process,
// so the fixture remembers the one it started in. The last two tests need no window: they build
// the Qt file dialog itself and look at its settings and the files it offers.
class GameFilesTest : public WindowTest {
 protected:
  GameFilesTest() : startFolder_(std::filesystem::current_path()) {
    // The first turn has a word laid and the second a rack alone, so both kinds of line get saved.
    state_.turns[0] = {"AAPKESS", "KAAS", 8, 8, -1, true};
    state_.turns[1].rack = "AEKPSSA";
    Window();
    StandardRefresh(state_, settings_);
  }
  // This body runs before folder_ is destroyed, so the process has left the temporary folder by
  // then and the next test starts from the usual directory.
  ~GameFilesTest() override { std::filesystem::current_path(startFolder_); }
  static QString Q(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

  std::filesystem::path startFolder_;
  TempFolder folder_;
};

TEST_F(GameFilesTest, SaveAsChoosesTheOutputByTheNameAndMovesTheWorkingDirectory) {
  // The folder has to exist beforehand: a save into a missing one is refused, as the next test
  // shows with "weg".
  std::filesystem::create_directories(folder_ / "sub");
  // The order matters: the first save goes into "sub" and the last into folder_ itself, so the
  // directory checked at the end shows that it follows later saves too.
  fileAnswers_ = {Q(folder_ / "sub" / "partij.htm"), Q(folder_ / "a.max"), Q(folder_ / "b.HTML"), Q(folder_ / "c.asc")};
  for (int i = 0; i < 4; ++i) Window().Command(CommandSave, false);

  ASSERT_EQ(fileDialogs_.size(), 4u);
  EXPECT_TRUE(fileDialogs_[0].save);
  EXPECT_EQ(fileDialogs_[0].filters,
            (QStringList{"Text Files (*.TXT)", "ASCII Files (*.ASC)", "HTML Files (*.HTML)", "HTM Files (*.HTM)",
                         "MAX Files (*.MAX)", "All Files (*.*)"}));
  EXPECT_TRUE(fileDialogs_[0].path.isEmpty());
  EXPECT_EQ(fileDialogs_[1].path, Q(folder_ / "sub" / "partij.htm"));  // the name last saved
  EXPECT_TRUE(std::filesystem::exists(folder_ / "sub" / "partij.htm"));
  // One HTML save writes a second page, with a 1 put after the name's stem.
  EXPECT_TRUE(std::filesystem::exists(folder_ / "sub" / "partij1.htm"));
  EXPECT_NE(TempFolder::Read(folder_ / "a.max").find("KAAS"), std::string::npos);
  EXPECT_NE(TempFolder::Read(folder_ / "b.HTML").find("<"), std::string::npos);
  // The rack's seven letters are followed by three spaces, ten characters in all.
  EXPECT_EQ(TempFolder::Read(folder_ / "c.asc").substr(0, 10), "AAPKESS   ");
  // The system may report the directory with symbolic links resolved, so the expected path is
  // resolved as well.
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(folder_.Path()));
  EXPECT_EQ(state_.turns[1].rack, "AEKPSSA");  // saving leaves the game as it was
}

// A save that fails says so, names the reason, and changes neither the game nor any file.
TEST_F(GameFilesTest, AFailedSaveIsReportedAndReplacesNothing) {
  // A folder bearing the file's name makes the save fail for every user, root included, which
  // permission bits would not.
  std::filesystem::create_directories(folder_ / "bezet.txt");
  // This blocks only the second page of the HTML save; reeks.htm itself could be written, so its
  // old text shows whether a half-finished save replaces anything.
  std::filesystem::create_directories(folder_ / "reeks1.htm");
  folder_.Write("reeks.htm", "oud");
  fileAnswers_ = {Q(folder_ / "bezet.txt"), Q(folder_ / "reeks.htm"), Q(folder_ / "weg" / "spel.txt")};
  const GameState before = state_;
  for (int i = 0; i < 3; ++i) Window().Command(CommandSave, false);

  // The second message names reeks.htm, the file chosen, although the folder in the way is
  // reeks1.htm.
  const std::vector<std::string> expected{"Kan bezet.txt niet bewaren: is een map",
                                          "Kan reeks.htm niet bewaren: is een map",
                                          "Kan spel.txt niet bewaren: bestand of map bestaat niet"};
  ASSERT_EQ(platform_.messages.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(platform_.messages[i].text, expected[i]);
    EXPECT_EQ(platform_.messages[i].caption, "Rasterbok probleem");
    EXPECT_EQ(platform_.messages[i].icon, MessageIcon::Exclamation);
  }
  EXPECT_EQ(TempFolder::Read(folder_ / "reeks.htm"), "oud");
  EXPECT_EQ(state_.turns, before.turns);
  EXPECT_EQ(state_.bestMoves, before.bestMoves);
}

TEST_F(GameFilesTest, OpenLoadsTheChosenGameAndOffersTheLastName) {
  const std::filesystem::path game = folder_.Write("spel.txt", "EEKPSSA KEES   H  8\r\nAAPKESS\r\n");
  // The save takes the first name and the open the second, so the path offered by the open dialog
  // can only come from the save.
  fileAnswers_ = {Q(folder_ / "gespeeld.max"), Q(game)};
  Window().Command(CommandSave, false);
  Window().Command(CommandOpen, false);
  ASSERT_EQ(fileDialogs_.size(), 2u);
  EXPECT_FALSE(fileDialogs_[1].save);
  EXPECT_EQ(fileDialogs_[1].filters, (QStringList{"Text Files (*.TXT)", "ASCII Files (*.ASC)", "All Files (*.*)"}));
  EXPECT_EQ(fileDialogs_[1].path, Q(folder_ / "gespeeld.max"));  // one path for both dialogs
  EXPECT_EQ(state_.turns[0].word, "KEES");
  // The column letter stands before the row in "H  8", which makes the word vertical.
  EXPECT_FALSE(state_.turns[0].horizontal);
  EXPECT_EQ(Window().TurnList()->CellText(0, 2), "KEES");
  EXPECT_EQ(Window().TurnList()->CellText(1, 1), "AAPKESS");
  EXPECT_GT(Window().BestMoveList()->count(), 0);  // the best moves of the drawn turn

  // Both queued names are used up, and a dialog without an answer counts as cancelled.
  Window().Command(CommandOpen, false);  // cancelled: nothing changes
  EXPECT_EQ(state_.turns[0].word, "KEES");
}

// A file that cannot be read as a game, through "&Inladen" (and "/laad=", which loads the same
// way): "Kan <naam> niet lezen: <reden>", and the game in memory stays as it was.
TEST_F(GameFilesTest, AGameThatCannotBeReadIsToldAndChangesNothing) {
  struct Case {
    std::filesystem::path path;
    std::string message;
  };
  std::vector<Case> cases;
  std::filesystem::create_directories(folder_ / "map.txt");
  cases.push_back({folder_ / "map.txt", "Kan map.txt niet lezen: is een map"});
#ifndef _WIN32  // Windows has no dangling links a user can make, no pipes in a folder, no devices
  // The target weg.txt is never made; the message names the link, not the target.
  std::filesystem::create_symlink(folder_ / "weg.txt", folder_ / "los.txt");
  cases.push_back({folder_ / "los.txt", "Kan los.txt niet lezen: bestand of map bestaat niet"});
  // Opening a pipe for reading normally waits for a writer, and none comes here, so a loader that
  // simply opened it would hang the test.
  ASSERT_EQ(mkfifo((folder_ / "pijp.txt").c_str(), 0600), 0);
  cases.push_back({folder_ / "pijp.txt", "Kan pijp.txt niet lezen: geen gewoon bestand"});
  // This device never reaches an end, so reading it whole would not finish.
  cases.push_back({"/dev/zero", "Kan zero niet lezen: geen gewoon bestand"});
#endif
  std::string randomBytes;
  // The bytes look random but are the same in every run: 13, 151, 38 and so on, passing through
  // all values from 0 to 250.
  for (int i = 0; i < 4000; ++i) randomBytes.push_back(static_cast<char>((i * 7919 + 13) % 251));
  folder_.Write("ruis.txt", randomBytes);
  cases.push_back({folder_ / "ruis.txt", "Kan ruis.txt niet lezen: geen beurten gelezen"});
  // A single line of over 100 million letters, which must be refused for its length.
  folder_.Write("lang.txt", "AAPKESS " + std::string(100u << 20, 'A') + "\n");
  cases.push_back({folder_ / "lang.txt", "Kan lang.txt niet lezen: regel te lang"});
#ifdef _WIN32
  std::cout << "skipped: a file without read permission (Windows has no such mode bits)\n";
#else
  // Root can read a file whatever its mode bits say, so the case would fail there.
  if (geteuid() != 0) {
    folder_.Write("dicht.txt", "AAPKESS\r\n");
    std::filesystem::permissions(folder_ / "dicht.txt", std::filesystem::perms::none);
    cases.push_back({folder_ / "dicht.txt", "Kan dicht.txt niet lezen: geen toegang"});
  } else {
    std::cout << "skipped: a file without read permission (root reads it all the same)\n";
  }
#endif
  const GameState before = state_;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    // Emptied for each case, so that the count of one below belongs to this file alone.
    platform_.messages.clear();
    fileAnswers_ = {Q(c.path)};
    Window().Command(CommandOpen, false);
    ASSERT_EQ(platform_.messages.size(), 1u);
    EXPECT_EQ(platform_.messages[0].text, c.message);
    EXPECT_EQ(platform_.messages[0].caption, "Rasterbok probleem");
    EXPECT_EQ(state_.turns, before.turns);
    EXPECT_EQ(state_.bestMoves, before.bestMoves);
  }
}

// Lines not read whole (cut after the word, a word of other characters) are named in one message
// after loading; every turn that was read is loaded, the unread ones with their rack alone.
TEST_F(GameFilesTest, LinesNotReadWholeAreNamedInOneMessage) {
  const std::filesystem::path game = folder_.Write(
      "spel.txt", "EEKPSSA KEES   H  8\r\nAAPKESS\r\nAAPKESS AAP\r\nAAPKESS\r\nAAPKESS\r\nAAPKESS\r\nAAPKESS S\xFFP 9 H\r\n"
                  "AAPKESS\r\n");
  fileAnswers_ = {Q(game)};
  Window().Command(CommandOpen, false);
  ASSERT_EQ(platform_.messages.size(), 1u);
  // The message counts turns from 1, so 3 and 7 are the indexes 2 and 6 below.
  EXPECT_EQ(platform_.messages[0].text, "Beurt 3, 7: regel niet gelezen");
  EXPECT_EQ(platform_.messages[0].caption, "Rasterbok probleem");
  EXPECT_EQ(state_.turns[0].word, "KEES");
  EXPECT_EQ(state_.turns[2].rack.size(), 7u);
  EXPECT_EQ(state_.turns[2].word, "");
  EXPECT_EQ(state_.turns[6].word, "");
  EXPECT_EQ(state_.turns[7].rack.size(), 7u);
}

TEST_F(GameFilesTest, APathThatDoesNotFitTheSharedPathIsNotUsed) {
  // A name of 250 characters is still allowed for one folder on common file systems, so creating
  // it works and only the full path is too long.
  const std::filesystem::path deep = folder_ / std::string(250, 'd');
  std::filesystem::create_directories(deep);
  fileAnswers_ = {Q(deep / "partij.txt")};
  Window().Command(CommandSave, false);
  EXPECT_FALSE(std::filesystem::exists(deep / "partij.txt"));
  EXPECT_EQ(std::filesystem::current_path(), startFolder_);
}

TEST(GameFileDialog, FiltersDefaultExtensionAndFlags) {
  const GameFileDialogRequest save{true, {"Text Files (*.TXT)", "All Files (*.*)"}, "/tmp/partij.txt"};
  // Made without a parent, so the test owns the dialog and must delete it.
  std::unique_ptr<QFileDialog> dialog(MakeGameFileDialog(save, nullptr));
  EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
  EXPECT_EQ(dialog->nameFilters(), save.filters);
  EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("txt"));
  EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
  EXPECT_FALSE(dialog->filter().testFlag(QDir::CaseSensitive));  // *.TXT shows a.txt

  std::unique_ptr<QFileDialog> open(MakeGameFileDialog({false, save.filters, {}}, nullptr));
  EXPECT_EQ(open->acceptMode(), QFileDialog::AcceptOpen);
  EXPECT_EQ(open->fileMode(), QFileDialog::ExistingFile);
  EXPECT_EQ(open->defaultSuffix(), QStringLiteral("txt"));
}

TEST(GameFileDialog, TheCapitalPatternsMatchFilesOfAnyCase) {
  TempFolder folder;
  folder.Write("partij.txt", "");
  folder.Write("PARTIJ2.TXT", "");
  folder.Write("partij.doc", "");
  std::unique_ptr<QFileDialog> dialog(
      MakeGameFileDialog({false, {"Text Files (*.TXT)", "All Files (*.*)"}, {}}, nullptr));
  dialog->setDirectory(QString::fromStdString(folder.Path().string()));
  // The model is a child of Qt's own dialog, and through it the test sees the files without
  // showing the dialog.
  auto* files = dialog->findChild<QFileSystemModel*>();
  ASSERT_NE(files, nullptr);
  // The files the dialog offers (shown and enabled), once the model has read the folder.
  const auto offered = [&] {
    std::set<std::string> names;
    const QModelIndex parent = files->index(QString::fromStdString(folder.Path().string()));
    for (int row = 0; row < files->rowCount(parent); ++row) {
      const QModelIndex index = files->index(row, 0, parent);
      // The model can keep files that miss the filter in its list and merely disable them, so
      // being listed is not enough.
      if (index.flags().testFlag(Qt::ItemIsEnabled)) names.insert(index.data().toString().toStdString());
    }
    return names;
  };
  // The model reads the folder in the background and needs the event loop to run; this waits about
  // two seconds at most and stops at the first name offered.
  for (int i = 0; i < 200 && offered().empty(); ++i) QTest::qWait(10);
  EXPECT_EQ(offered(), (std::set<std::string>{"PARTIJ2.TXT", "partij.txt"}));
}

}  // namespace
}  // namespace rasterbok
