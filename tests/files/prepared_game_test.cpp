/*
 * Checks two texts that are written and read back: a prepared game, closed by a SHA-256 line over
 * all that stands before it, and the result of a club's room that played such a game. A small game
 * is loaded from text, prepared and written; the tests then read that text back as it is, in other
 * forms and with one thing changed. The parsers return an empty message on success and otherwise
 * the text for the user, and on a refusal what the caller held must stay as it was. A prepared
 * game is also laid out again as a played game, with its own letter values.
 */
#include "files/prepared_game.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/sha256.h"
#include "files/game_file.h"
#include "files/room_result.h"
#include "tests/support/wordlists.h"

namespace rasterbok {
namespace {

// Four moves and a last rack without one. A position with the row first runs across and one with
// the letter first runs down: "8 D" is written back as "D8 H" and "C 7" as "C7 V". The small s of
// sHAKY is the blank, the * of its rack.
constexpr char Game[] = "RONRCDT RONDT 8 D\nJNMGNEK KGM C 7\nOZENRDO DOORZEND G 1\nK*EYEAN sHAKY A 1\nDNHBSZU\n";

PreparedGame Prepared() {
  const Settings settings;
  GameState state;
  InitGameState(state, DutchWordList());
  LoadGameText(state, settings, Game);
  return PrepareGame(state, "Avond in \xC3\xA9\xC3\xA9n zaal", {2027, 1, 4}, std::string(64, 'a'));
}

// The text with its last line sealed anew, as if the maker had written the change.
std::string Resealed(std::string text) {
  // The text must hold a seal: without one rfind gives npos and erase throws. The search runs from
  // the end, so only the closing line goes; the line end before it stays and is part of what is
  // hashed.
  text.erase(text.rfind("sha256 "));
  return text + "sha256 " +
         Sha256Hex({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}) + "\n";
}

TEST(PreparedGame, ReadsBackWhatItWroteWithCrLfOrLf) {
  PreparedGame made = Prepared();
  const std::string text = PreparedGameText(made);
  EXPECT_EQ(made.turns.size(), 5u);
  EXPECT_EQ(made.turns[4].word, "");  // a rack without a move
  EXPECT_NE(text.find("\nbeurt 4 K*EYEAN sHAKY A1 V\nbeurt 5 DNHBSZU\nsha256 "), std::string::npos);
  // The second form starts with the UTF-8 byte order mark, which must disturb neither the first
  // line nor the seal.
  for (const std::string& form : {text, std::string("\xEF\xBB\xBF") + text}) {
    PreparedGame read;
    ASSERT_EQ(ParsePreparedGameText(form, "a.simultaan", read), "");
    EXPECT_EQ(read.title, made.title);
    EXPECT_EQ(read.date, made.date);
    EXPECT_EQ(read.wordListSha256, made.wordListSha256);
    EXPECT_EQ(read.letters, made.letters);
    EXPECT_EQ(read.turns, made.turns);
    EXPECT_EQ(read.sha256, made.sha256);
  }
  std::string crlf;
  // Every byte of the text differs in place after the first line end, yet the same seal must hold:
  // line ends do not count in it.
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  PreparedGame read;
  EXPECT_EQ(ParsePreparedGameText(crlf, "a.simultaan", read), "");  // a copy that changed line ends
  EXPECT_EQ(read.sha256, made.sha256);
}

TEST(PreparedGame, RefusesAChangedOrDamagedFileAndKeepsWhatItHeld) {
  PreparedGame made = Prepared();
  const std::string text = PreparedGameText(made);
  // Changes the first place where the text is found, in a copy. If it is not found, replace throws
  // on npos, so a case can't quietly test the unchanged text after the format has changed.
  auto replaced = [&text](const std::string& from, const std::string& to) {
    std::string changed = text;
    changed.replace(changed.find(from), from.size(), to);
    return changed;
  };
  struct Case {
    std::string text;
    std::string message;
  };
  const std::vector<Case> cases = {
      {replaced("RONDT D8 H", "RONDT D8 V"), "a.simultaan is gewijzigd na het maken"},
      {replaced("titel Avond", "titel avond"), "a.simultaan is gewijzigd na het maken"},
      {text.substr(0, text.rfind("sha256")), "a.simultaan is beschadigd: de laatste regel \"sha256\" ontbreekt (afgebroken?)"},
      {"", "a.simultaan is beschadigd: geen simultaanpartij van dit programma"},
      {"RONRCDT RONDT 8 D\n", "a.simultaan is beschadigd: geen simultaanpartij van dit programma"},
      {Resealed(replaced("beurten 5", "beurten 6")), "a.simultaan is beschadigd: regel 53: \"beurt\" verwacht"},
      {Resealed(replaced("beurten 5", "beurten 4")), "a.simultaan is beschadigd: regel 52: meer beurten dan \"beurten\" zegt"},
      {Resealed(replaced("beurt 2 ", "beurt 3 ")), "a.simultaan is beschadigd: regel 49: beurt 2 verwacht"},
      {Resealed(replaced("KGM C7 V", "KGM P7 V")), "a.simultaan is beschadigd: regel 49: een vakje A1..O15 en H of V verwacht"},
      {Resealed(replaced("premies -3 1 1 2", "premies -2 1 1 2")),
       "a.simultaan is beschadigd: regel 33: de premievakjes wijken af van die van het programma"},
      {Resealed(replaced("letter A 6 1", "letter B 6 1")),
       "a.simultaan is beschadigd: regel 7: de letter A met aantal en waarde (0..99) verwacht"},
      {Resealed(replaced("datum 2027-01-04", "datum 2027-13-04")),
       "a.simultaan is beschadigd: regel 3: een datum JJJJ-MM-DD verwacht"},
  };
  for (const Case& c : cases) {
    PreparedGame kept = made;
    EXPECT_EQ(ParsePreparedGameText(c.text, "a.simultaan", kept), c.message);
    EXPECT_EQ(kept.turns, made.turns) << c.message;
  }
}

TEST(PreparedGame, LaysEveryTurnInItsOwnLetterTable) {
  PreparedGame made = Prepared();
  PreparedGameText(made);
  // Only this game's K is worth 9, so a score reckoned with the usual table would differ.
  made.letters.values[LetterCode('K')] = 9;
  Settings settings;
  settings.blankSymbol = '+';
  // This state has not been through InitGameState, unlike the one in Prepared().
  GameState state;
  LayPreparedGame(made, settings, DutchWordList(), state);
  EXPECT_EQ(state.turnCount, 5);
  // The game holds the blank as *; laid out, it takes the symbol of the settings.
  EXPECT_EQ(state.turns[3].rack, "K+EYEAN");
  // The K rises by 6 and is doubled, so 26 becomes 38.
  EXPECT_EQ(state.turns[1].score, 26 + 2 * (9 - 3));  // KGM on C7 down: its K of 3 on a double letter
  EXPECT_EQ(state.letterTable, made.letters);
}

TEST(RoomResult, ReadsBackWhatItWroteAndRefusesADamagedFile) {
  const RoomResult room{"De \xC3\x89\xC3\xA9n", std::string(64, 'b'),
                        {{"Anna", {"RONDT 8D", "=10"}}, {"Bert", {"", "KGM C7v"}}}};
  // Each line is filled up to five answers: Anna's two are followed by three empty ones. Read back
  // she has two again, while Bert's empty first answer stays, as it holds the place of turn 1.
  const std::string text = RoomResultText(room, 5);
  EXPECT_EQ(text, "Rasterbok uitslag 1\nclub De \xC3\x89\xC3\xA9n\npartij " + std::string(64, 'b') +
                      "\nRasterbok spelers 1\nAnna\tRONDT 8D\t=10\t\t\t\nBert\t\tKGM C7v\t\t\t\neinde 2\n");
  RoomResult read;
  ASSERT_EQ(ParseRoomResultText(text, "z.uitslag", read), "");
  EXPECT_EQ(read, room);

  struct Case {
    std::string text;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"Rasterbok spelers 1\neinde 0\n", "z.uitslag is beschadigd: geen uitslag van een zaal van dit programma"},
      {"Rasterbok uitslag 1\nclub \npartij x\n", "z.uitslag is beschadigd: regel 2: \"club\" en de naam van de club verwacht"},
      {"Rasterbok uitslag 1\nclub A\npartij ABC\n",
       "z.uitslag is beschadigd: regel 3: \"partij\" en 64 hexadecimale cijfers verwacht"},
      {"Rasterbok uitslag 1\nclub A\npartij " + std::string(64, 'b') + "\nRasterbok spelers 1\nAnna\t=1\nAnna\t=2\neinde 2\n",
       "z.uitslag is beschadigd: regel 6: de naam Anna staat er al"},  // counted in the whole file
      {text.substr(0, text.find("einde")),
       "z.uitslag is beschadigd: het bestand is afgebroken (de regel \"einde\" ontbreekt)"},
  };
  for (const Case& c : cases) {
    RoomResult kept = room;
    EXPECT_EQ(ParseRoomResultText(c.text, "z.uitslag", kept), c.message);
    EXPECT_EQ(kept, room);
  }
}

TEST(RoomResult, ItsNameJoinsTheGameAndAClubThatNoFileNameSpoils) {
  EXPECT_EQ(RoomResultPath("map/avond.simultaan", "Noord"), std::filesystem::path("map/avond_Noord.uitslag"));
  // The slash, the colon and both quotes each become an underscore; the space may stay.
  EXPECT_EQ(RoomResultPath("avond.simultaan", "A/B: \"C\""), std::filesystem::path("avond_A_B_ _C_.uitslag"));
}

}  // namespace
}  // namespace rasterbok
