#include "ui/program.h"

#include <QApplication>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "engine/wordlist.h"
#include "tests/support/scripted_platform.h"
#include "tests/support/temp_folder.h"
#include "tools/trie_builder.h"
#include "ui/main_window.h"
#include "ui/room_display.h"
#include "ui/turn_list.h"

namespace rasterbok {
namespace {

// A program folder with a word list, the program started from it.
class ProgramTest : public ::testing::Test {
 protected:
  ProgramTest() : workingDirectory_(std::filesystem::current_path()) {
    const std::vector<std::uint8_t> trie = BuildTrieFile({"aap", "kaas", "kees"});
    folder_.Write("comp.trie", std::string(trie.begin(), trie.end()));
    platform_.programPath = ScriptedPlatform::ProgramIn(folder_.Path());
  }
  ~ProgramTest() override { std::filesystem::current_path(workingDirectory_); }

  // recordGames: the "/laad=" paths are only recorded, not loaded.
  std::unique_ptr<Program> Make(std::vector<std::string> arguments, bool recordGames = true) {
    auto program = std::make_unique<Program>(
        platform_, ProgramSetup{std::move(arguments), folder_.Path(), "http://127.0.0.1:9/s/KVL/comp.trie"});
    // Replaced before Start, which is where the "/laad=" arguments are handled; the recorder takes
    // the path and leaves the game alone.
    if (recordGames) program->loadGame = [this](Program&, const std::string& path) { loaded_.push_back(path); };
    return program;
  }

  std::filesystem::path workingDirectory_;
  TempFolder folder_;
  ScriptedPlatform platform_;
  std::vector<std::string> loaded_;
};

TEST_F(ProgramTest, CommandLineTurnCountSwitchesAndGames) {
  auto program = Make({"zzzzzz20", "/bestemming", "/laad=first.txt", "/blancoblijft", "/laad=30"});
  ASSERT_EQ(program->Start(), std::nullopt);
  EXPECT_EQ(program->State().turnCount, 30);
  EXPECT_EQ(program->Window()->TurnList()->rowCount(), 30);
  EXPECT_TRUE(program->Ui().bestOnly);
  EXPECT_TRUE(program->State().blankStays);
  EXPECT_FALSE(program->Ui().checkSound);
  EXPECT_EQ(loaded_, (std::vector<std::string>{"first.txt", "30"}));
  EXPECT_TRUE(program->Window()->isVisible());
  EXPECT_TRUE(program->Window()->isMaximized());
  EXPECT_EQ(program->Window()->Room(), nullptr);  // no "/zaal" among the arguments
  EXPECT_TRUE(platform_.messages.empty());
  EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), folder_.Path()));
  // The settings are there: the default fonts for the screen, and the bag line's height.
  EXPECT_NE(program->Options().wordFont.lfHeight, 0);
  EXPECT_GT(program->Options().bagLineHeight, 0);
}

TEST_F(ProgramTest, ZaalOpensTheRoomDisplay) {
  auto program = Make({"/zaal"});
  ASSERT_EQ(program->Start(), std::nullopt);
  ASSERT_NE(program->Window()->Room(), nullptr);
  EXPECT_TRUE(program->Window()->Room()->isVisible());
}

TEST_F(ProgramTest, TheLastOfTwoGamesIsShown) {
  folder_.Write("eerste.txt", "AAPKEES AAP        8  H\r\n");
  folder_.Write("tweede.txt", "KEESAAP KEES       8  G\r\nAAPSSTT\r\n");
  auto program = Make({"/laad=eerste.txt", "/laad=absent.txt", "/laad=" + (folder_ / "tweede.txt").string()}, false);
  ASSERT_EQ(program->Start(), std::nullopt);
  const GameState& state = program->State();
  EXPECT_EQ(state.turns[0].word, "KEES");
  EXPECT_EQ(state.turns[0].column, 7);
  EXPECT_EQ(state.turns[1].rack, "AAPSSTT");
  EXPECT_EQ(program->Window()->TurnList()->CellText(0, 2), "KEES");
  EXPECT_EQ(program->Window()->TurnList()->CellText(0, 3), "G8");
  // The game that cannot be read is told, and changes nothing.
  ASSERT_EQ(platform_.messages.size(), 1u);
  EXPECT_EQ(platform_.messages[0].text, "Kan absent.txt niet lezen: bestand of map bestaat niet");
  EXPECT_EQ(platform_.messages[0].caption, "Rasterbok probleem");
}

// A second program with the program folder of one that runs asks first; "Nee" ends it, "Ja" runs
// it without a recovery copy, so the first one's copy is never written over.
TEST_F(ProgramTest, ASecondProgramWithTheSameFolderAsksAndThenKeepsNoRecoveryCopy) {
  folder_.Write("spel.txt", "AAPKEES AAP        8  H\r\n");
  auto first = Make({}, false);
  ASSERT_EQ(first->Start(), std::nullopt);
  const MessageRequest question{"Rasterbok draait al met deze programmamap. Toch starten zonder herstelkopie?",
                                "Rasterbok", MessageIcon::Question, MessageButtons::YesNo, false};

  platform_.answers = {MessageAnswer::No};
  EXPECT_EQ(Make({}, false)->Start(), 0);
  ASSERT_EQ(platform_.messages, std::vector<MessageRequest>{question});

  platform_.messages.clear();
  platform_.answers = {MessageAnswer::Yes};
  auto second = Make({}, false);
  ASSERT_EQ(second->Start(), std::nullopt);
  EXPECT_EQ(platform_.messages, std::vector<MessageRequest>{question});
  EXPECT_TRUE(second->Ui().withoutRecoveryCopy);
  second->Window()->LoadGameFile((folder_ / "spel.txt").string());
  EXPECT_EQ(second->State().turns[0].word, "AAP");
  EXPECT_FALSE(std::filesystem::exists(folder_ / "herstel.txt"));
  first->Window()->LoadGameFile((folder_ / "spel.txt").string());
  EXPECT_TRUE(std::filesystem::exists(folder_ / "herstel.txt"));  // the first program keeps its copy

  // Once the first has ended (here without closing), the next program with that folder is not
  // asked about it, and offers the first one's copy back.
  first.reset();
  second.reset();
  platform_.messages.clear();
  EXPECT_EQ(Make({}, false)->Start(), std::nullopt);
  ASSERT_EQ(platform_.messages.size(), 1u);
  EXPECT_NE(platform_.messages[0].text, question.text);
  EXPECT_EQ(platform_.messages[0].text,
            "De vorige partij (spel, 1 beurt, 0 spelers) werd niet afgesloten. Wenst U ze terug te halen?");
}

// A pipe as colour file would keep the window from ever appearing: it counts as no colour file.
TEST_F(ProgramTest, APipeAsColourFileIsPassedOver) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no named pipes in a folder";
#else
  ASSERT_EQ(mkfifo((folder_ / "kleur.txt").c_str(), 0600), 0);
  auto program = Make({});
  ASSERT_EQ(program->Start(), std::nullopt);
  EXPECT_NE(program->Window(), nullptr);
  EXPECT_EQ(program->Ui().colours.notFound, UnsetColour);
#endif
}

TEST_F(ProgramTest, ColourFileAndTheInstallersLog) {
  folder_.Write("kleur.txt", "10 20 30\n40 50 60\n");
  folder_.Write("morvo.txt", "an earlier listing");
  auto program = Make({});
  ASSERT_EQ(program->Start(), std::nullopt);
  EXPECT_EQ(program->Ui().colours.notFound, (FileColour{10, 20, 30}));
  // The first three numbers become the notFound colour; the second three leave found unset.
  EXPECT_EQ(program->Ui().colours.found, UnsetColour);
  // Start removes a listing left in the folder from before.
  EXPECT_FALSE(std::filesystem::exists(folder_ / "morvo.txt"));
  EXPECT_EQ(program->State().turnCount, DefaultTurnCount);
}

TEST_F(ProgramTest, WithoutAWordListTheProgramEnds) {
  std::filesystem::remove(folder_ / "comp.trie");
  folder_.Write("kleur.txt", "1 2 3 4 5 6");
  auto program = Make({});
  EXPECT_EQ(program->Start(), 1);
  ASSERT_EQ(platform_.messages.size(), 1u);
  // The address in the message is the word list's own address without its file name.
  EXPECT_EQ(platform_.messages[0],
            (MessageRequest{"Kan woordenlijst niet openen - voer de installatie opnieuw uit vanaf http://127.0.0.1:9/s/KVL",
                            "Rasterbok probleem", MessageIcon::Exclamation, MessageButtons::Ok, false}));
  EXPECT_EQ(program->Window(), nullptr);

  folder_.Write("comp.trie", "damaged");
  // Both programs share this platform, so the first message is cleared before the second start is
  // counted.
  platform_.messages.clear();
  // Seven bytes that form no word list end the program with the same exit code as a missing one.
  EXPECT_EQ(Make({})->Start(), 1);
  EXPECT_EQ(platform_.messages.size(), 1u);
}

// The one message of a word list that cannot be used, and the end of the start.
void ExpectWordListMessage(Program& program, const ScriptedPlatform& platform, const std::string& problem) {
  EXPECT_EQ(program.Start(), 1);
  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_EQ(platform.messages[0].text, problem + " - voer de installatie opnieuw uit vanaf http://127.0.0.1:9/s/KVL");
  EXPECT_EQ(platform.messages[0].caption, "Rasterbok probleem");
  EXPECT_EQ(program.Window(), nullptr);
}

// Damage is named as damage, whatever it is: a list that its checksum file does not describe, one
// without a single word (a file of zeros), one cut off inside a record. A checksum file that
// cannot be read is named with the reason; a list that cannot be opened keeps its own message.
TEST_F(ProgramTest, AWordListThatCannotBeUsedEndsTheProgramWithItsOwnMessage) {
  const std::string whole = TempFolder::Read(folder_ / "comp.trie");
  const std::filesystem::path checksum = folder_ / "comp.trie.sha256";
  struct Case {
    const char* what;
    std::function<void()> make;
    std::string problem;
  };
  const Case cases[] = {
      {"checksum of other bytes", [&] { folder_.Write("comp.trie.sha256", std::string(64, '0') + "  comp.trie\n"); },
       "Woordenlijst is beschadigd: de controlesom ernaast klopt niet"},
      {"zeros", [&] { folder_.Write("comp.trie", std::string(WordListHeaderSize + 4 * 100, '\0')); },
       "Woordenlijst is beschadigd: er staat geen enkel woord in"},
      {"truncated", [&] { folder_.Write("comp.trie", whole.substr(0, whole.size() - 1)); },
       "Woordenlijst is beschadigd: het bestand houdt op midden in een knoop"},
      {"checksum folder", [&] { std::filesystem::create_directory(checksum); },
       "Kan comp.trie.sha256 niet lezen: is een map"},
#ifndef _WIN32  // Windows has no pipes in a folder, and no links a user can make
      {"checksum pipe", [&] { ASSERT_EQ(mkfifo(checksum.c_str(), 0600), 0); },
       "Kan comp.trie.sha256 niet lezen: geen gewoon bestand"},
      {"checksum dangling link", [&] { std::filesystem::create_symlink(folder_ / "gone", checksum); },
       "Kan comp.trie.sha256 niet lezen: koppeling naar iets dat niet bestaat"},
      {"list dangling link",
       [&] {
         std::filesystem::remove(folder_ / "comp.trie");
         std::filesystem::create_symlink(folder_ / "gone", folder_ / "comp.trie");
       },
       "Kan woordenlijst niet openen"},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(folder_ / "comp.trie");
    std::filesystem::remove_all(checksum);
    folder_.Write("comp.trie", whole);
    c.make();
    platform_.messages.clear();
    ExpectWordListMessage(*Make({}), platform_, c.problem);
  }
}

// Root reads a file without permission: run as a user in WordListFilesAsUser_ui_tests.
TEST_F(ProgramTest, AChecksumFileWithoutPermissionIsNamed) {
  const std::filesystem::path checksum = folder_.Write("comp.trie.sha256", std::string(64, '0') + "  comp.trie\n");
  std::filesystem::permissions(checksum, std::filesystem::perms::none);
  if (std::ifstream(checksum)) GTEST_SKIP() << "files without permission are read here (run as root)";
  ExpectWordListMessage(*Make({}), platform_, "Kan comp.trie.sha256 niet lezen: geen toegang");
}

TEST_F(ProgramTest, StartedFromElsewhereTheInstallerRuns) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows' folder rules are tested on their own (FolderCheck) and by the installed program";
#endif
  platform_.programPath = "/usr/local/bin/Tavik2002";
  platform_.answers = {MessageAnswer::No};
  auto program = Make({});
  EXPECT_EQ(program->Start(), 0);
  ASSERT_EQ(platform_.messages.size(), 1u);
  EXPECT_EQ(platform_.messages[0].text, "Wenst U het programma op de harde schijf te installeren?");
  EXPECT_EQ(program->Window(), nullptr);

  // The program folder on a drive that is not fixed: the same.
  platform_.programPath = folder_ / "Tavik2002";
  platform_.fixedDrive = false;
  platform_.answers = {MessageAnswer::Yes};
  EXPECT_EQ(Make({})->Start(), 1);  // the download fails: nothing listens on port 9
  EXPECT_EQ(platform_.messages.back().text, "Kon de woordenlijst niet ophalen van de website");
  EXPECT_FALSE(std::filesystem::exists(folder_ / "Tavik2002"));
}

// A program of the package (here unpacked into a scratch root): no question, the user's program
// folder made with the packaged list (and the long words' letters made with it) in it, the window up.
TEST_F(ProgramTest, APackagedProgramMakesItsFolderWithThePackagedListAndOpensTheWindow) {
#ifdef _WIN32
  GTEST_SKIP() << "the Debian package's program is for Linux";
#endif
  const std::vector<std::uint8_t> trie = BuildTrieFile({"huis", "kaas"});
  std::filesystem::create_directories(folder_ / "root/usr/bin");
  std::filesystem::create_directories(folder_ / "root/usr/share/rasterbok");
  folder_.Write("root/usr/share/rasterbok/comp.trie", std::string(trie.begin(), trie.end()));
  folder_.Write("root/usr/share/rasterbok/comp.trie.letters", "letters of the list");
  platform_.programPath = folder_ / "root/usr/bin/rasterbok";
  const std::filesystem::path home = folder_ / "home/gebruiker/Rasterbok";

  auto program = std::make_unique<Program>(platform_, ProgramSetup{{}, home, "http://127.0.0.1:9/s/KVL/comp.trie"});
  ASSERT_EQ(program->Start(), std::nullopt);
  EXPECT_TRUE(platform_.messages.empty());
  EXPECT_TRUE(platform_.fileCalls.empty());
  EXPECT_EQ(TempFolder::Read(home / "comp.trie"), std::string(trie.begin(), trie.end()));
  EXPECT_EQ(TempFolder::Read(home / "comp.trie.letters"), "letters of the list");  // travels with the list
  EXPECT_FALSE(std::filesystem::exists(home / "comp.trie.part"));
  EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), home));
  ASSERT_NE(program->Window(), nullptr);
  EXPECT_TRUE(program->Window()->isVisible());
  program.reset();

  // The user's own list stays as it is.
  const std::vector<std::uint8_t> own = BuildTrieFile({"eigen", "lijst"});
  folder_.Write("home/gebruiker/Rasterbok/comp.trie", std::string(own.begin(), own.end()));
  program = std::make_unique<Program>(platform_, ProgramSetup{{}, home, "http://127.0.0.1:9/s/KVL/comp.trie"});
  ASSERT_EQ(program->Start(), std::nullopt);
  EXPECT_EQ(TempFolder::Read(home / "comp.trie"), std::string(own.begin(), own.end()));
  EXPECT_TRUE(platform_.messages.empty());
}

}  // namespace
}  // namespace rasterbok
