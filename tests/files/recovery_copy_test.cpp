// The recovery copy: its record text, the start-up question, and the reading of a copy that
// cannot be read whole, which is moved aside unchanged before anything is written over it.
#include "files/recovery_copy.h"

#include <gtest/gtest.h>

#include <functional>

#include "files/file_output.h"
#include "tests/files/files_test_util.h"

namespace rasterbok {
namespace {

using files_test::GameFromLines;
using files_test::ReadBytes;
using files_test::WriteBytes;

// Makes a copy in memory, without files, for the question alone. Without a path there is no record
// at all, and the number of players then has no effect. The recorded turns are apart from the
// turns of the game, since the two can differ.
RecoveryCopyRead Offer(std::optional<std::string> gamePath, int turns, int players, int recordedTurns = 22) {
  RecoveryCopyRead copy;
  // Empty but present: an absent text would stand for a game file that could not be read.
  copy.gameText = "";
  copy.gameTurns = turns;
  if (gamePath) copy.record = RecoveryRecord{*gamePath, recordedTurns, std::vector<Player>(players, Player{})};
  return copy;
}

TEST(RecoveryQuestionText, NamesTheGameItsTurnsAndPlayers) {
  // The name is that of the file without its folder and extension. 22 recorded turns fit in the 22
  // shown, so no warning precedes the question.
  EXPECT_EQ(RecoveryQuestion(Offer("/home/club/avond 3.txt", 10, 5), 22),
            "De vorige partij (avond 3, 10 beurten, 5 spelers) werd niet afgesloten. Wenst U ze terug te halen?");
  // An empty path stands for a game never saved under a name, and a count of one takes the
  // singular.
  EXPECT_EQ(RecoveryQuestion(Offer("", 1, 1), 22),
            "De vorige partij (nieuwe partij, 1 beurt, 1 speler) werd niet afgesloten. Wenst U ze terug te halen?");
  // Without its record the copy is offered as a game without name or players.
  EXPECT_EQ(RecoveryQuestion(Offer(std::nullopt, 0, 0), 22),
            "De vorige partij (nieuwe partij, 0 beurten, 0 spelers) werd niet afgesloten. Wenst U ze terug te halen?");
  // The warning goes by the record's 30 turns, while the question itself names the 25 that the
  // game holds. Both counts lie above the 22 shown.
  EXPECT_EQ(RecoveryQuestion(Offer("avond.txt", 25, 2, 30), 22),
            "De vorige partij telt 30 beurten; dit programma toont er 22. Start het met /beurt30 om ze alle te zien.\n\n"
            "De vorige partij (avond, 25 beurten, 2 spelers) werd niet afgesloten. Wenst U ze terug te halen?");
  // With no record to go by, the warning takes its 30 from the game.
  EXPECT_EQ(RecoveryQuestion(Offer(std::nullopt, 30, 0), 22),
            "De vorige partij telt 30 beurten; dit programma toont er 22. Start het met /beurt30 om ze alle te zien.\n\n"
            "De vorige partij (nieuwe partij, 30 beurten, 0 spelers) werd niet afgesloten. Wenst U ze terug te halen?");
}

TEST(RecoveryRecordText, RoundTripAndForeignText) {
  // Names outside ASCII and an empty first answer must come back unchanged; dropping that empty
  // answer would move "=12" from turn 2 to turn 1.
  const RecoveryRecord record{"/home/club/avond 3.txt", 24, {{"Zoë", {"", "=12"}}, {"Юрий", {"HEERSTEN A8v"}}}};
  const std::optional<RecoveryRecord> read = ParseRecoveryPlayersText(RecoveryPlayersText(record));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->gamePath, record.gamePath);
  EXPECT_EQ(read->turnCount, 24);
  EXPECT_EQ(read->players, record.players);
  // Three texts that give no record: a list of players without the heading of a recovery copy, a
  // negative number of turns, and a list that ends before its "einde" line.
  EXPECT_FALSE(ParseRecoveryPlayersText("Rasterbok spelers 1\neinde 0\n"));
  EXPECT_FALSE(ParseRecoveryPlayersText("Rasterbok herstel 1\npartij\t\nbeurten\t-3\nRasterbok spelers 1\neinde 0\n"));
  EXPECT_FALSE(ParseRecoveryPlayersText("Rasterbok herstel 1\npartij\t\nbeurten\t22\nRasterbok spelers 1\nAnna\n"));
}

// 4 January 2027, 21:04:05.
const std::tm Stamp = [] {
  std::tm time{};
  // tm_year counts from 1900 and tm_mon from 0, so 127 and 0 become 2027 and 01 in the names
  // below.
  time.tm_year = 127;
  time.tm_mon = 0;
  time.tm_mday = 4;
  time.tm_hour = 21;
  time.tm_min = 4;
  time.tm_sec = 5;
  return time;
}();
// Both names carry the same time, so the two files of one copy can be found together.
constexpr char KeptGame[] = "herstel-20270104-210405.txt";
constexpr char KeptPlayers[] = "herstel-20270104-210405.spelers";

// A copy as the window writes it: four turns of a played game, three players with answers.
class DamagedRecoveryCopy : public ::testing::Test {
 protected:
  DamagedRecoveryCopy() {
    const GameState game = GameFromLines({"RONRCDT   RONDT           8  D", "JNMGNEK   KGM             C  7",
                                          "OZENRDO   DOORZEND        G  1", "HUTLASW"},
                                         DutchWordList());
    // The record says 22 turns and the game has four; the questions below must name the four.
    // Carla's empty first answer means that she gave none on turn 1.
    const RecoveryRecord record{"/home/club/avond.txt", 22,
                                {{"Anna", {"=20", "KGM C7"}}, {"Bert", {"RONDT 8D"}}, {"Carla", {"", "=12", "=66"}}}};
    for (const FileSetItem& item : RecoveryCopyFiles(folder_.Path(), game, Settings{}, record)) {
      WriteBytes(item.target, item.bytes);
    }
    // Read back from disk, so the tests cut and compare the very bytes that a reader meets, line
    // ends included.
    gameBytes_ = ReadBytes(folder_ / RecoveryGameFile);
    playersBytes_ = ReadBytes(folder_ / RecoveryPlayersFile);
  }

  TempFolder folder_;
  std::string gameBytes_;
  std::string playersBytes_;
};

TEST_F(DamagedRecoveryCopy, AWholeCopyIsReadWhole) {
  // The reading gets only the folder and the settings: everything the question names must come
  // from the two files.
  const RecoveryCopyRead copy = ReadRecoveryCopy(folder_.Path(), Settings{});
  EXPECT_TRUE(copy.damage.empty());
  EXPECT_EQ(copy.gameText, gameBytes_);
  EXPECT_EQ(RecoveryQuestion(copy, 22),
            "De vorige partij (avond, 4 beurten, 3 spelers) werd niet afgesloten. Wenst U ze terug te halen?");
}

// Each damage: what is read, why the rest is not, and what the question offers then.
TEST_F(DamagedRecoveryCopy, WhatCannotBeReadIsNamedAndTheRestIsOffered) {
  const auto halfOf = [](const std::string& bytes) { return bytes.substr(0, bytes.size() / 2); };
  // Cuts just after the first empty line: all turn lines are kept and the board is gone. The
  // search needs CRLF line ends, as the files have them.
  const std::string boardless = gameBytes_.substr(0, gameBytes_.find("\r\n\r\n") + 4);
  // One damage and all that must follow from it. The function gets the folder with a whole copy in
  // it and spoils that; the other fields are compared with what is read afterwards.
  struct Case {
    const char* what;
    std::function<void(const TempFolder&)> damage;
    std::vector<RecoveryDamage> damageRead;
    int gameTurns;
    std::vector<std::string> players;  // their names, in order
    const char* question;              // nothing: no question
  };
  // The two files are judged apart: damage to one must not cost what the other still holds. A file
  // that is cut off gives its whole lines, and the line in which the cut falls is dropped. The
  // closing part of each file, "einde" for the players and the board for the game, is what shows
  // that it was cut, even when every turn is still there.
  const std::vector<Case> cases = {
      {"herstel.spelers cut in half, in the first player's line",
       [&](const TempFolder& f) { WriteBytes(f / RecoveryPlayersFile, halfOf(playersBytes_)); },
       {{RecoveryPlayersFile, "het bestand is afgebroken (de regel \"einde\" ontbreekt)"}},
       4,
       {},
       "De vorige partij (avond, 4 beurten, 0 spelers) werd niet afgesloten. Wenst U ze terug te halen?"},
      {"herstel.spelers cut in the second player's line",
       [&](const TempFolder& f) {
         // Keeps Bert's name and four bytes after it, so the cut falls within his first answer. He
         // is left out altogether rather than offered with half an answer.
         WriteBytes(f / RecoveryPlayersFile, playersBytes_.substr(0, playersBytes_.find("Bert") + 8));
       },
       {{RecoveryPlayersFile, "het bestand is afgebroken (de regel \"einde\" ontbreekt)"}},
       4,
       {"Anna"},
       "De vorige partij (avond, 4 beurten, 1 speler) werd niet afgesloten. Wenst U ze terug te halen?"},
      {"herstel.spelers cut in its first lines",
       [&](const TempFolder& f) { WriteBytes(f / RecoveryPlayersFile, "Rasterbok herstel 1\r\npartij\t/home/cl"); },
       {{RecoveryPlayersFile, "het bestand is afgebroken (de regel \"einde\" ontbreekt)"}},
       4,
       {},
       "De vorige partij (nieuwe partij, 4 beurten, 0 spelers) werd niet afgesloten. Wenst U ze terug te halen?"},
      {"herstel.spelers with a line that is no player's",
       [&](const TempFolder& f) {
         // Gives the second player the name of the first. Reading stops at that line: Carla, on
         // the line after it, is not offered either, though her own line is sound.
         std::string bytes = playersBytes_;
         bytes.replace(bytes.find("Bert"), 4, "Anna");
         WriteBytes(f / RecoveryPlayersFile, bytes);
       },
       {{RecoveryPlayersFile, "regel 6: de naam Anna staat er al"}},
       4,
       {"Anna"},
       "De vorige partij (avond, 4 beurten, 1 speler) werd niet afgesloten. Wenst U ze terug te halen?"},
      {"herstel.spelers without its first line",
       [&](const TempFolder& f) { WriteBytes(f / RecoveryPlayersFile, playersBytes_.substr(playersBytes_.find('\n') + 1)); },
       {{RecoveryPlayersFile, "geen herstelkopie (de eerste regel is niet \"Rasterbok herstel 1\")"}},
       4,
       {},
       "De vorige partij (nieuwe partij, 4 beurten, 0 spelers) werd niet afgesloten. Wenst U ze terug te halen?"},
      {"herstel.txt cut in half", [&](const TempFolder& f) { WriteBytes(f / RecoveryGameFile, halfOf(gameBytes_)); },
       {{RecoveryGameFile, "het bestand is afgebroken (het bord aan het einde ontbreekt)"}},
       4,  // its turn lines are all in the first half
       {"Anna", "Bert", "Carla"},
       "De vorige partij (avond, 4 beurten, 3 spelers) werd niet afgesloten. Wenst U ze terug te halen?"},
      {"herstel.txt cut in a turn line",
       [&](const TempFolder& f) { WriteBytes(f / RecoveryGameFile, gameBytes_.substr(0, gameBytes_.find("OZENRDO") + 12)); },
       {{RecoveryGameFile, "het bestand is afgebroken (het bord aan het einde ontbreekt)"}},
       2,  // the cut line is left out, not read as a rack alone
       {"Anna", "Bert", "Carla"},
       "De vorige partij (avond, 2 beurten, 3 spelers) werd niet afgesloten. Wenst U ze terug te halen?"},
      {"herstel.txt cut where its board begins",
       [&](const TempFolder& f) { WriteBytes(f / RecoveryGameFile, boardless); },
       {{RecoveryGameFile, "het bestand is afgebroken (het bord aan het einde ontbreekt)"}},
       4,
       {"Anna", "Bert", "Carla"},
       "De vorige partij (avond, 4 beurten, 3 spelers) werd niet afgesloten. Wenst U ze terug te halen?"},
      {"herstel.txt with a word that is no word",
       [&](const TempFolder& f) {
         std::string bytes = gameBytes_;
         // Four bytes replace four, so the columns behind the word stay where they were. The byte
         // FF occurs nowhere in valid UTF-8. Unlike a cut, this costs only the word: the turns
         // after it are still read.
         bytes.replace(bytes.find("KGM "), 4, "K\xFFM ");
         WriteBytes(f / RecoveryGameFile, bytes);
       },
       {{RecoveryGameFile, "beurt 2: regel niet gelezen"}},
       4,  // the turn keeps its rack
       {"Anna", "Bert", "Carla"},
       "De vorige partij (avond, 4 beurten, 3 spelers) werd niet afgesloten. Wenst U ze terug te halen?"},
      {"a folder in place of herstel.txt",
       [&](const TempFolder& f) {
         // The file has to go first, as a folder can't be made under a name that a file holds.
         std::filesystem::remove(f / RecoveryGameFile);
         std::filesystem::create_directory(f / RecoveryGameFile);
       },
       {{RecoveryGameFile, "is een map"}},
       0,
       {"Anna", "Bert", "Carla"},
       "De vorige partij (avond, 0 beurten, 3 spelers) werd niet afgesloten. Wenst U ze terug te halen?"},
      {"both cut in half",
       [&](const TempFolder& f) {
         // Each file gets its own entry, the game's first. The path stands before the cut in the
         // players' file, so the question can still name the game.
         WriteBytes(f / RecoveryGameFile, halfOf(gameBytes_));
         WriteBytes(f / RecoveryPlayersFile, halfOf(playersBytes_));
       },
       {{RecoveryGameFile, "het bestand is afgebroken (het bord aan het einde ontbreekt)"},
        {RecoveryPlayersFile, "het bestand is afgebroken (de regel \"einde\" ontbreekt)"}},
       4,
       {},
       "De vorige partij (avond, 4 beurten, 0 spelers) werd niet afgesloten. Wenst U ze terug te halen?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A folder of its own for each case, filled with the whole copy first: no damage carries over
    // to the next case, and the fixture's own files stay whole.
    TempFolder folder;
    WriteBytes(folder / RecoveryGameFile, gameBytes_);
    WriteBytes(folder / RecoveryPlayersFile, playersBytes_);
    c.damage(folder);
    // False only where a folder has taken the name; there are no bytes to compare then. It also
    // tells whether a game text is to be expected at all, since even a file that is cut gives what
    // is left of it.
    const bool gameIsFile = std::filesystem::is_regular_file(folder / RecoveryGameFile);
    // Taken after the damage and before the reading, so the comparison at the end shows that
    // neither the reading nor the moving changed a byte.
    const std::string damagedGame = gameIsFile ? ReadBytes(folder / RecoveryGameFile) : std::string();
    const std::string damagedPlayers = ReadBytes(folder / RecoveryPlayersFile);

    // A damaged copy counts as present, even with a folder in place of its game; otherwise it
    // would be passed over at start-up without a word.
    ASSERT_TRUE(RecoveryCopyExists(folder.Path()));
    const RecoveryCopyRead copy = ReadRecoveryCopy(folder.Path(), Settings{});
    EXPECT_EQ(copy.damage, c.damageRead);
    EXPECT_EQ(copy.gameTurns, c.gameTurns);
    EXPECT_EQ(copy.gameText.has_value(), gameIsFile);
    std::vector<std::string> names;
    // The record may be absent; the list of names then stays empty, as the case expects.
    if (copy.record) {
      for (const Player& player : copy.record->players) names.push_back(player.name);
    }
    EXPECT_EQ(names, c.players);
    if (copy.record && !names.empty()) {
      // A player who is offered must have all answers: Anna's line is whole in every case where
      // she is named.
      EXPECT_EQ(copy.record->players[0].answers, (std::vector<std::string>{"=20", "KGM C7"}));
    }
    EXPECT_EQ(RecoveryQuestion(copy, 22), c.question);

    // Moved aside as it was, both files under one time; the names are free for a new copy.
    const KeptAside kept = KeepRecoveryCopyAside(folder.Path(), Stamp);
    ASSERT_EQ(kept.error, 0);
    EXPECT_EQ(kept.gameFile, folder / KeptGame);
    EXPECT_EQ(kept.playersFile, folder / KeptPlayers);
    EXPECT_FALSE(RecoveryCopyExists(folder.Path()));
    // What stood under the name is moved as it is, so a folder arrives as a folder.
    EXPECT_EQ(std::filesystem::is_directory(folder / KeptGame), !gameIsFile);
    if (gameIsFile) {
      EXPECT_EQ(ReadBytes(folder / KeptGame), damagedGame);
    }
    EXPECT_EQ(ReadBytes(folder / KeptPlayers), damagedPlayers);
  }
}

TEST_F(DamagedRecoveryCopy, TheMessageSaysWhyAndWhereTheCopyIs) {
  WriteBytes(folder_ / RecoveryPlayersFile, playersBytes_.substr(0, playersBytes_.size() / 2));
  const RecoveryCopyRead copy = ReadRecoveryCopy(folder_.Path(), Settings{});
  // The moving comes before the message, which needs the new paths and the error.
  const KeptAside kept = KeepRecoveryCopyAside(folder_.Path(), Stamp);
  EXPECT_EQ(RecoveryDamageText(copy, kept),
            "Kan herstel.spelers niet lezen: het bestand is afgebroken (de regel \"einde\" ontbreekt). De kopie staat in " +
                (folder_ / KeptPlayers).string() + ".");

  // A second damage is added by hand, in front, since the message follows the order of the list.
  // The paths in kept serve for both, because the two files were moved together even though only
  // one was damaged. copy itself keeps its single damage for the last check.
  RecoveryCopyRead both = copy;
  both.damage.insert(both.damage.begin(), {RecoveryGameFile, "geen toegang"});
  EXPECT_EQ(RecoveryDamageText(both, kept),
            "Kan herstel.txt niet lezen: geen toegang. De kopie staat in " + (folder_ / KeptGame).string() +
                ".\n\nKan herstel.spelers niet lezen: het bestand is afgebroken (de regel \"einde\" ontbreekt). De kopie "
                "staat in " + (folder_ / KeptPlayers).string() + ".");
  // A failed move has an error number and no paths. The message then gives the reason in place of
  // a path, and says that the old copy stays and that this session keeps none of its own.
  EXPECT_EQ(RecoveryDamageText(copy, KeptAside{EACCES, {}, {}}),
            "Kan herstel.spelers niet lezen: het bestand is afgebroken (de regel \"einde\" ontbreekt).\n\n"
            "Kan de kopie niet opzij zetten: geen toegang. Ze blijft staan; in deze sessie wordt geen herstelkopie "
            "bewaard.");
}

TEST_F(DamagedRecoveryCopy, ACopyKeptAsideBeforeIsNeverWrittenOver) {
  // Only the name of the game file is taken. The players' file could have had its plain name, but
  // it must get the same "-2", or the pair would no longer belong together by name.
  WriteBytes(folder_ / KeptGame, "ouder");
  const KeptAside kept = KeepRecoveryCopyAside(folder_.Path(), Stamp);
  ASSERT_EQ(kept.error, 0);
  EXPECT_EQ(kept.gameFile, folder_ / "herstel-20270104-210405-2.txt");
  EXPECT_EQ(kept.playersFile, folder_ / "herstel-20270104-210405-2.spelers");
  EXPECT_EQ(ReadBytes(folder_ / KeptGame), "ouder");
  EXPECT_EQ(ReadBytes(kept.gameFile), gameBytes_);
  EXPECT_EQ(ReadBytes(kept.playersFile), playersBytes_);
}

// Run as an unprivileged user (root reads a file of mode 000); the copy is written here as the
// window writes it, without a word list, so that the test needs nothing of the build's folders.
TEST(RecoveryCopyAsUser, AnUnreadableGameFileIsNamedAndMovedAsItIs) {
  TempFolder folder;
  // One turn, then empty lines and an empty board of BoardSize rows. The board is needed: without
  // it the file would count as cut off, and the damage found below would not be that of the
  // permissions alone.
  std::string game = "RONRCDT   RONDT           8  D     20 -    20\n\n\n";
  for (int row = 0; row < BoardSize; ++row) game += std::string(3 * BoardSize, ' ') + "\n";
  const std::string gameBytes = TextModeBytes(game);
  // No path, so the question speaks of a new game. Bert has no answers and still counts as a
  // player.
  const std::string playersBytes =
      TextModeBytes(RecoveryPlayersText({"", 22, {{"Anna", {"=20"}}, {"Bert", {}}}}));
  WriteBytes(folder / RecoveryGameFile, gameBytes);
  WriteBytes(folder / RecoveryPlayersFile, playersBytes);
  // Shows first that the copy can be read, so that the failure further on comes from the
  // permissions and not from the text made by hand.
  ASSERT_EQ(ReadRecoveryCopy(folder.Path(), Settings{}).gameTurns, 1);
  std::filesystem::permissions(folder / RecoveryGameFile, std::filesystem::perms::none);
  // Tries the file itself instead of asking who runs the test: root opens it in spite of its mode.
  // GTEST_SKIP also leaves the test, so nothing after it runs then.
  if (std::ifstream(folder / RecoveryGameFile).is_open()) {
    GTEST_SKIP() << "a file of mode 000 can be read here (run as root); the suite runs this as a user";
  }
  const RecoveryCopyRead copy = ReadRecoveryCopy(folder.Path(), Settings{});
  // Only the game is named: the players' file is still readable, which is why the question has two
  // players and 0 turns.
  EXPECT_EQ(copy.damage, (std::vector<RecoveryDamage>{{RecoveryGameFile, "geen toegang"}}));
  EXPECT_FALSE(copy.gameText.has_value());
  EXPECT_EQ(RecoveryQuestion(copy, 22),
            "De vorige partij (nieuwe partij, 0 beurten, 2 spelers) werd niet afgesloten. Wenst U ze terug te halen?");

  // On POSIX a rename asks for rights on the folder and not on the file, so a file that can't be
  // read can still be moved.
  const KeptAside kept = KeepRecoveryCopyAside(folder.Path(), Stamp);
  ASSERT_EQ(kept.error, 0);
  EXPECT_EQ(RecoveryDamageText(copy, kept),
            "Kan herstel.txt niet lezen: geen toegang. De kopie staat in " + (folder / KeptGame).string() + ".");
  EXPECT_FALSE(RecoveryCopyExists(folder.Path()));
  // The mode moved along with the file, so reading must be allowed again before its bytes can be
  // compared.
  std::filesystem::permissions(kept.gameFile, std::filesystem::perms::owner_read);
  EXPECT_EQ(ReadBytes(kept.gameFile), gameBytes);
  EXPECT_EQ(ReadBytes(kept.playersFile), playersBytes);
}

}  // namespace
}  // namespace rasterbok
